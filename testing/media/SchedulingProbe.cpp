#include "testing/media/SchedulingProbe.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace qvl::testing {

namespace {

using Clock = std::chrono::steady_clock;
using Units = std::chrono::duration<media::RefTime, std::ratio<1, media::kUnitsPerSecond>>;
constexpr auto kSampleEvery = std::chrono::milliseconds(10);
constexpr auto kWindow = std::chrono::milliseconds(100);

// Each thread's time in a run queue so far (ns), by its path under /proc.
std::map<std::string, long long> RunQueueWaits(const std::vector<std::string>& processes) {
  std::map<std::string, long long> waits;
  for (const auto& process : processes) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(process + "/task", error)) {
      std::ifstream in(task.path() / "schedstat");
      long long running = 0, waiting = 0;
      if (in >> running >> waiting) waits[task.path().string()] = waiting;
    }
  }
  return waits;
}

}  // namespace

SchedulingProbe::SchedulingProbe(pid_t server) : server_(server), thread_([this] { Probe(); }) {}

SchedulingProbe::~SchedulingProbe() {
  stop_ = true;
  thread_.join();
}

void SchedulingProbe::Note(media::RefTime wait) {
  for (media::RefTime longest = longest_.load(); wait > longest && !longest_.compare_exchange_weak(longest, wait);) {
  }
}

void SchedulingProbe::Probe() {
  std::vector<std::string> processes = {"/proc/self"};
  if (server_ > 0) processes.push_back("/proc/" + std::to_string(server_));
  // Per thread, its run queue waits over the last window, oldest first.
  std::map<std::string, std::deque<std::pair<Clock::time_point, long long>>> history;
  auto sampled = Clock::now() - kSampleEvery;
  while (!stop_.load()) {
    const auto due = Clock::now() + std::chrono::milliseconds(1);
    std::this_thread::sleep_until(due);
    const auto now = Clock::now();
    Note(std::chrono::duration_cast<Units>(now - due).count());
    if (now - sampled < kSampleEvery) continue;
    sampled = now;
    const auto waits = RunQueueWaits(processes);
    const auto read = Clock::now();  // the waits as of about now, however long the reading took
    for (auto it = history.begin(); it != history.end();) it = waits.count(it->first) ? std::next(it) : history.erase(it);
    for (const auto& [task, waited] : waits) {
      auto& past = history[task];
      while (!past.empty() && read - past.front().first > kWindow) past.pop_front();
      if (!past.empty()) Note((waited - past.front().second) / 100);
      past.emplace_back(read, waited);
    }
  }
}

}  // namespace qvl::testing
