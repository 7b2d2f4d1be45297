#pragma once

// What the single-instance tests start in: a temporary folder of the test's own and what may
// already lie where the socket folder goes.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// A short temporary folder (a socket path holds 107 bytes) open to all as /tmp is, and the
// environment of a start without XDG_RUNTIME_DIR or a runtime folder that uses it as /tmp,
// with the other variables given; all put back afterwards.
class TempEnvironment {
public:
  explicit TempEnvironment(const std::string& prefix, std::vector<std::pair<std::string, std::string>> set = {})
      : path_(std::filesystem::path("/tmp") / (prefix + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    ::chmod(path_.c_str(), 01777);
    set.emplace_back("QVL_TMP_DIR", path_.string());
    set.emplace_back("QVL_RUN_USER_DIR", (path_ / "run-user").string());
    names_ = {"XDG_RUNTIME_DIR"};
    for (const auto& [name, value] : set) names_.push_back(name);
    for (const auto& name : names_) {
      if (const char* value = std::getenv(name.c_str())) old_.emplace_back(name, value);
      ::unsetenv(name.c_str());
    }
    for (const auto& [name, value] : set) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~TempEnvironment() {
    for (const auto& name : names_) ::unsetenv(name.c_str());
    for (const auto& [name, value] : old_) ::setenv(name.c_str(), value.c_str(), 1);
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempEnvironment(const TempEnvironment&) = delete;
  TempEnvironment& operator=(const TempEnvironment&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The socket folder's names every start tries: qvl-<uid>, then with -1, -2, ...
  std::filesystem::path Folder(int k = 0) const {
    const std::string base = "qvl-" + std::to_string(::getuid());
    return path_ / (k == 0 ? base : base + "-" + std::to_string(k));
  }

private:
  std::filesystem::path path_;
  std::vector<std::string> names_;
  std::vector<std::pair<std::string, std::string>> old_;
};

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
