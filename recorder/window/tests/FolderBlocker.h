#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

// What another user, or a careless one, may have left where the socket folder goes.
struct FolderBlocker {
  const char* what;
  bool needsRoot;  // only root can make another user's folder
  void (*make)(const std::filesystem::path& place, const std::filesystem::path& elsewhere);
};

inline const std::vector<FolderBlocker>& FolderBlockers() {
  namespace fs = std::filesystem;
  static const std::vector<FolderBlocker> blockers = {
      {"another user's folder", true,
       [](const fs::path& place, const fs::path&) {
         fs::create_directory(place);
         ::chmod(place.c_str(), 0700);
         ASSERT_EQ(::chown(place.c_str(), 65534, 65534), 0);
       }},
      // A link to a folder that would itself pass.
      {"a link", false,
       [](const fs::path& place, const fs::path& elsewhere) {
         fs::create_directory(elsewhere);
         ::chmod(elsewhere.c_str(), 0700);
         fs::create_directory_symlink(elsewhere, place);
       }},
      {"mode 0777", false,
       [](const fs::path& place, const fs::path&) {
         fs::create_directory(place);
         ::chmod(place.c_str(), 0777);
       }},
      {"a file", false, [](const fs::path& place, const fs::path&) { std::ofstream(place) << "x"; }},
  };
  return blockers;
}
