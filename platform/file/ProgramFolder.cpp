/*
 * Decides where a program keeps its files by looking at where it runs from. Find passes the
 * executable's folder to ForExecutableFolder, which stays there if it can and otherwise turns to
 * the user's configuration folder.
 */
#include "platform/file/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace qvl::file {
namespace {

bool IsWritableFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // Creating files in a folder takes search permission as well as write permission.
  return !folder.empty() && std::filesystem::is_directory(folder, ec) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::filesystem::path ProgramFolder::ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

std::filesystem::path ProgramFolder::ConfigFolder(const std::string& program) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG base directories must be absolute; a relative value is ignored.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / program;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / program;
  return {};
}

bool ProgramFolder::IsInstalledTree(const std::filesystem::path& executableFolder) {
  std::error_code ec;
  return !executableFolder.empty() && std::filesystem::exists(executableFolder / kInstalledMarker, ec);
}

ProgramFolder ProgramFolder::ForExecutableFolder(const std::filesystem::path& executableFolder,
                                                 const std::string& program) {
  // Both members start as the executable's folder, so each early return below means the files stay
  // beside the program.
  ProgramFolder result{executableFolder, executableFolder};
  if (!IsInstalledTree(executableFolder) && IsWritableFolder(executableFolder)) return result;
  std::filesystem::path config = ConfigFolder(program);
  // With neither variable usable there is nowhere else to go, even if the program's folder is not
  // writable.
  if (config.empty()) return result;
  std::error_code ec;
  std::filesystem::create_directories(config, ec);
  // An error from create_directories is forgiven when the folder is there and writable all the
  // same.
  if (!ec || IsWritableFolder(config)) result.folder = config;
  return result;
}

ProgramFolder ProgramFolder::Find(const std::string& program) {
  return ForExecutableFolder(ExecutableFolder(), program);
}

}  // namespace qvl::file
