#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Our current folder (and PATH) changed for the life of the object.
class InFolder {
public:
  explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
    if (const char* path = std::getenv("PATH")) oldPath_ = path;
  }
  ~InFolder() {
    std::filesystem::current_path(old_);
    ::setenv("PATH", oldPath_.c_str(), 1);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

private:
  std::filesystem::path old_;
  std::string oldPath_;
};
