#pragma once

// Test support: runs the argument-printing helper program and reads back what it received.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process/Spawn.h"

namespace qvl::process::test_support {

struct PrintedArgs {
  bool ran = false;
  std::string workingFolder;
  std::vector<std::string> arguments;
};

inline std::string PrintArgsHelperPath() { return QVL_PRINT_ARGS_HELPER; }

// Starts the helper (or a copy of it by another path or name) with these arguments and working
// folder and waits for it.
inline PrintedArgs RunPrintArgs(const std::vector<std::string>& arguments,
                                const std::filesystem::path& workingFolder = {},
                                const std::string& program = PrintArgsHelperPath()) {
  PrintedArgs printed;
  const auto out = std::filesystem::temp_directory_path() /
                   ("qvl-print-args-" + std::to_string(::getpid()) + ".out");
  std::filesystem::remove(out);
  ::setenv("QVL_PRINT_ARGS_OUT", out.c_str(), 1);
  const auto child = Spawn({program, arguments, workingFolder});
  ::unsetenv("QVL_PRINT_ARGS_OUT");
  if (!child || WaitForExit(child.pid) != 0) return printed;
  std::ifstream in(out, std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(out);
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
    fields.push_back(all.substr(start, nul - start));
  if (fields.empty()) return printed;
  printed.ran = true;
  printed.workingFolder = fields.front();
  printed.arguments.assign(fields.begin() + 1, fields.end());
  return printed;
}

}  // namespace qvl::process::test_support
