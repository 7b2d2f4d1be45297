#pragma once

// What the launching tests start and look at: the argument-printing helper in a folder of its
// own, a start-up folder holding programs that must never run, and our current folder and PATH
// changed for a while.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/tests/helper/PrintArgsHelper.h"
#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"

// A folder with the argument-printing helper as a player, tool or browser; Printed waits for
// its report.
class PrintedLaunch {
public:
  explicit PrintedLaunch(const std::string& name = "player") {
    folder_ = std::filesystem::temp_directory_path() / ("qvl 起動確認 " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    helper_ = folder_ / name;
    std::filesystem::copy_file(qvl::process::test_support::PrintArgsHelperPath(), helper_,
                               std::filesystem::copy_options::overwrite_existing);
    out_ = folder_ / "out";
    ::setenv("QVL_PRINT_ARGS_OUT", out_.c_str(), 1);
  }
  ~PrintedLaunch() {
    ::unsetenv("QVL_PRINT_ARGS_OUT");
    std::filesystem::remove_all(folder_);
  }
  std::wstring Path() const { return qvl::file::FromPath(helper_); }
  const std::filesystem::path& Folder() const { return folder_; }
  // The arguments of the next run that reported `count` of them (empty when none came); the
  // working folder it ran in goes to `workingFolder`.
  std::vector<std::string> Printed(std::size_t count, std::string* workingFolder = nullptr) {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(out_, std::ios::binary);
      const std::string all{std::istreambuf_iterator<char>(in), {}};
      if (static_cast<std::size_t>(std::count(all.begin(), all.end(), '\0')) >= count + 1) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
          fields.push_back(all.substr(start, nul - start));
        std::filesystem::remove(out_);
        if (workingFolder) *workingFolder = fields.front();
        return {fields.begin() + 1, fields.end()};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  bool Ran() const { return std::filesystem::exists(out_); }

private:
  std::filesystem::path folder_, helper_, out_;
};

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
