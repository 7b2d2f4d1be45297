/*
 * Reads a process and its descendants from /proc by walking child lists down from the root pid and
 * summing per-process figures over the result. Nothing is cached: each query reads /proc again, so
 * a total is gathered process by process, not at one instant. A process that ends in between adds
 * 0 to the sums.
 */
#include "bench/browser/ProcessTree.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> out;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (!dir) return out;
  // The kernel lists children per thread that started them, so every task has to be read.
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/children");
    for (pid_t child = 0; in >> child;) out.push_back(child);
  }
  ::closedir(dir);
  return out;
}

// utime, stime, cutime and cstime of a process, in clock ticks; 0 when it is gone.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  // The command may hold spaces and brackets: the fields start after its last ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long ticks = 0;
  // Counting starts at 3 because pid and command, fields 1 and 2, are cut off.
  for (int n = 3; fields >> field; ++n) {
    if (n >= 14 && n <= 17) ticks += std::stoll(field);
    if (n == 17) break;
  }
  return ticks;
}

long Field(const std::string& file, const std::string& name) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // The colon in the name matters: "Pss:" does not match a line such as "Pss_Anon:".
    if (line.compare(0, name.size(), name) != 0) continue;
    std::istringstream value(line.substr(name.size()));
    long kb = 0;
    value >> kb;
    return kb;
  }
  return 0;
}

}  // namespace

std::vector<pid_t> ProcessTree::Descendants() const {
  std::vector<pid_t> out;
  // Pids still to be visited, used as a stack; the order of the result is not by age.
  std::vector<pid_t> open = Children(root_);
  while (!open.empty()) {
    const pid_t pid = open.back();
    open.pop_back();
    out.push_back(pid);
    for (pid_t child : Children(pid)) open.push_back(child);
  }
  return out;
}

bool ProcessTree::Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool ProcessTree::HasDescendant(const std::string& comm) const {
  for (pid_t pid : Descendants()) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    // The kernel keeps 15 characters, so "QtWebEngineProcess" has to be asked for as
    // "QtWebEngineProc".
    if (name == comm) return true;
  }
  return false;
}

long ProcessTree::RootResidentKb() const { return Field("/proc/" + std::to_string(root_) + "/status", "VmRSS:"); }

long ProcessTree::RootPeakKb() const { return Field("/proc/" + std::to_string(root_) + "/status", "VmHWM:"); }

long ProcessTree::TreeProportionalKb() const { return RootProportionalKb() + DescendantsProportionalKb(); }

long ProcessTree::RootProportionalKb() const { return Field("/proc/" + std::to_string(root_) + "/smaps_rollup", "Pss:"); }

// A page shared by four processes counts a quarter in each, which is why these figures can be
// added up.
long ProcessTree::DescendantsProportionalKb() const {
  long kb = 0;
  for (pid_t pid : Descendants()) kb += Field("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss:");
  return kb;
}

double ProcessTree::CpuSeconds() const {
  long long ticks = CpuTicks(root_);
  // No time counts twice: a parent's cutime and cstime hold only children already waited for,
  // which have left /proc.
  for (pid_t pid : Descendants()) ticks += CpuTicks(pid);
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}
