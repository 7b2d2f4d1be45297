#pragma once

// What the single-instance tests start in: a temporary folder of the test's own.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "recorder/window/SingleInstance.h"

// A short temporary folder (a socket path holds 107 bytes) open to all as /tmp is, standing in
// for /tmp and holding a stand-in for /run/user ("run-user", not made), and the environment of a
// start without XDG_RUNTIME_DIR, with the other variables given; all put back afterwards.
class TempEnvironment {
public:
  // A folder given in place of one made after the prefix: the places the program built for the
  // tests was given.
  struct At {
    std::filesystem::path folder;
  };

  explicit TempEnvironment(const std::string& prefix, std::vector<std::pair<std::string, std::string>> set = {})
      : TempEnvironment(At{std::filesystem::path("/tmp") / (prefix + std::to_string(::getpid()))}, std::move(set)) {}
  // Made afresh.
  explicit TempEnvironment(At at, std::vector<std::pair<std::string, std::string>> set = {})
      : path_(std::move(at.folder)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    ::chmod(path_.c_str(), 01777);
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
  // The places a start is given: run-user here for /run/user, this folder for /tmp.
  SingleInstance::Places Places() const { return {path_ / "run-user", path_}; }
  // The user's runtime folder under run-user.
  std::filesystem::path RuntimeFolder() const { return path_ / "run-user" / std::to_string(::getuid()); }
  // Makes the runtime folder as logind does: the user's own, closed to others.
  void MakeRuntimeFolder() const {
    std::filesystem::create_directories(RuntimeFolder());
    ::chmod(RuntimeFolder().c_str(), 0700);
  }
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
