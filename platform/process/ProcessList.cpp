/*
 * Describes running processes by id, executable and owner, as read from /proc. ListProcesses calls
 * ReadProcess for each numeric folder, and the two searches walk that list: one by file name for
 * any user, the other by full path for our own user. Each call reads /proc afresh, so an answer is
 * a snapshot and a process may end right after it.
 */
#include "platform/process/ProcessList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace qvl::process {
namespace {

// The sizes are compared first because std::equal gets no end for b. The characters are unsigned
// because tolower must not be given a negative value.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::filesystem::path Canonical(const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical;
}

}  // namespace

std::optional<ProcessInfo> ReadProcess(pid_t pid) {
  const std::filesystem::path folder = "/proc/" + std::to_string(pid);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
  std::error_code error;
  // Fails when the process has just ended or we may not read its link; ListProcesses then leaves
  // it out.
  auto exe = std::filesystem::read_symlink(folder / "exe", error);
  if (error) return std::nullopt;
  return ProcessInfo{pid, exe, info.st_uid};
}

std::vector<ProcessInfo> ListProcesses() {
  std::vector<ProcessInfo> out;
  std::error_code error;
  // If /proc cannot be opened, the error code leaves an end iterator and the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Passes over entries such as "self" and "meminfo", which stol could not read.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    if (auto process = ReadProcess(static_cast<pid_t>(std::stol(name)))) out.push_back(*process);
  }
  return out;
}

bool IsProgramRunning(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty()) return false;
  for (const auto& process : ListProcesses()) {
    if (SameNameIgnoringCase(process.executable.filename().string(), name)) return true;
  }
  return false;
}

std::optional<ProcessInfo> FindOwnProcess(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  // The exe link holds a resolved path, so a path given through a symlink must be resolved before
  // the two can match.
  const auto wanted = Canonical(path);
  const uid_t me = ::getuid();
  for (const auto& process : ListProcesses()) {
    if (process.uid == me && process.executable == wanted) return process;
  }
  return std::nullopt;
}

}  // namespace qvl::process
