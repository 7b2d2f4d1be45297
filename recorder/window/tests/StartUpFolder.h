#pragma once

#include <filesystem>
#include <fstream>

// A start-up folder as a user may have one: it holds programs named like the configured ones,
// at the same relative paths, each of which only leaves a mark when it is run.
class StartUpFolder {
public:
  explicit StartUpFolder(const std::filesystem::path& folder) : folder_(folder), mark_(folder / "起動された") {
    std::filesystem::create_directories(folder_);
  }
  void AddDecoy(const std::filesystem::path& relative) const {
    const auto path = folder_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\ntouch '" << mark_.string() << "'\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  const std::filesystem::path& Path() const { return folder_; }
  bool DecoyRan() const { return std::filesystem::exists(mark_); }

private:
  std::filesystem::path folder_, mark_;
};
