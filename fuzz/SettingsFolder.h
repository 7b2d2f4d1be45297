#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

// A program folder of the fuzz process's own (Japanese-named, as our users' are), emptied for
// each input.
namespace qvl::fuzz {

inline std::filesystem::path FreshProgramFolder(const char* program) {
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                              (std::string("qvl-fuzz-") + program + "-" + std::to_string(::getpid())) /
                                              "プログラム";
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteInto(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace qvl::fuzz
