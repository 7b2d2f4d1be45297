#pragma once

#include <filesystem>

namespace qvl::testing {

// A copy of one of the build's programs as a user copies its folder: the program and the web
// view module the build puts beside it (the programs read it from beside themselves only; the
// build puts one beside the test programs too).
inline void CopyProgram(const std::filesystem::path& program, const std::filesystem::path& to,
                        std::filesystem::copy_options options = std::filesystem::copy_options::none) {
  namespace fs = std::filesystem;
  fs::copy_file(program, to, options);
  const fs::path module = program.parent_path() / "libqvl_views_web.so";
  std::error_code missing;
  if (fs::exists(module, missing))
    fs::copy_file(module, to.parent_path() / module.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace qvl::testing
