#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file/PathText.h"
#include "platform/process/tests/helper/PrintArgsHelper.h"
#include "testing/main/WaitFor.h"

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
  // The next run that reported `count` arguments (not ran when none came): its working folder
  // and its arguments.
  qvl::process::test_support::PrintedArgs Report(std::size_t count) {
    qvl::process::test_support::PrintedArgs printed;
    std::string all;
    const bool came = qvl::testing::WaitFor([&] {
      std::ifstream in(out_, std::ios::binary);
      all.assign(std::istreambuf_iterator<char>(in), {});
      return static_cast<std::size_t>(std::count(all.begin(), all.end(), '\0')) >= count + 1;
    });
    if (!came) return printed;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
      fields.push_back(all.substr(start, nul - start));
    std::filesystem::remove(out_);
    printed.ran = true;
    printed.workingFolder = fields.front();
    printed.arguments.assign(fields.begin() + 1, fields.end());
    return printed;
  }
  // The arguments of that run (empty when none came); the working folder goes to `workingFolder`.
  std::vector<std::string> Printed(std::size_t count, std::string* workingFolder = nullptr) {
    auto printed = Report(count);
    if (workingFolder) *workingFolder = printed.workingFolder;
    return printed.arguments;
  }
  bool Ran() const { return std::filesystem::exists(out_); }

private:
  std::filesystem::path folder_, helper_, out_;
};
