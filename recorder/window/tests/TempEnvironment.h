#pragma once

// What the single-instance tests start in: a temporary folder of the test's own.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
