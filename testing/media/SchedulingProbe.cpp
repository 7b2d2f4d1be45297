#include "testing/media/SchedulingProbe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/media/SteadyTimeSource.h"

namespace qvl::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLookEvery = std::chrono::milliseconds(1);
// New client loops (an output opened, a monitor started) are looked for this often.
constexpr auto kListEvery = std::chrono::milliseconds(10);
// What libpulse names the thread of a threaded main loop.
constexpr const char* kClientLoop = "threaded-ml";
// Shorter waits are not kept with their time: nothing a moment of a run is judged by.
constexpr media::RefTime kKeptWait = media::kUnitsPerMs;

// One watched thread's schedstat, kept open: a read from its start gives the figures anew.
struct Watched {
  int fd = -1;
  long long waited = 0;  // ns in a run queue so far
};

// The thread's time in a run queue so far (ns); false once it has ended.
bool ReadWaited(int fd, long long& waited) {
  char text[96];
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return false;
  text[got] = '\0';
  long long running = 0;
  return std::sscanf(text, "%lld %lld", &running, &waited) == 2;
}

std::string Name(const std::filesystem::path& task) {
  std::ifstream in(task / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

SchedulingProbe::SchedulingProbe() : thread_([this] { Probe(); }) {}

SchedulingProbe::~SchedulingProbe() {
  stop_ = true;
  thread_.join();
}

void SchedulingProbe::WatchThisThread() {
  // The probe this thread told last, by its number (another may take the same address).
  thread_local std::uint64_t told = 0;
  if (told == number_) return;
  told = number_;
  std::lock_guard guard(lock_);
  asked_.push_back(::gettid());
}

void SchedulingProbe::Clear() {
  longest_ = 0;
  std::lock_guard guard(waitsLock_);
  waits_.clear();
}

media::RefTime SchedulingProbe::LongestDelayBetween(media::RefTime from, media::RefTime to) const {
  std::lock_guard guard(waitsLock_);
  media::RefTime longest = 0;
  for (const Wait& w : waits_) {
    if (w.seen >= from && w.seen <= to) longest = std::max(longest, w.wait);
  }
  return longest;
}

void SchedulingProbe::Note(media::RefTime wait) {
  for (media::RefTime longest = longest_.load(); wait > longest && !longest_.compare_exchange_weak(longest, wait);) {
  }
}

void SchedulingProbe::Probe() {
  std::map<pid_t, Watched> watched;
  const media::SteadyTimeSource steady;
  const auto watch = [&](pid_t tid) {
    if (watched.count(tid)) return;
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/schedstat";
    Watched w;
    w.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (w.fd < 0) return;
    if (ReadWaited(w.fd, w.waited)) {
      watched.emplace(tid, w);
    } else {
      ::close(w.fd);
    }
  };
  auto listed = Clock::now() - kListEvery;
  for (auto due = Clock::now(); !stop_.load();) {
    due += kLookEvery;
    std::this_thread::sleep_until(due);
    const auto now = Clock::now();
    // A look that came late is not made up for.
    if (now - due > kLookEvery) due = now;
    if (now - listed >= kListEvery) {
      listed = now;
      std::error_code error;
      for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        if (!watched.count(tid) && Name(task.path()) == kClientLoop) watch(tid);
      }
    }
    {
      std::lock_guard guard(lock_);
      for (const pid_t tid : asked_) watch(tid);
      asked_.clear();
    }
    media::RefTime lookWait = 0;
    for (auto it = watched.begin(); it != watched.end();) {
      long long waited = 0;
      if (!ReadWaited(it->second.fd, waited)) {
        ::close(it->second.fd);
        it = watched.erase(it);
        continue;
      }
      const media::RefTime wait = (waited - it->second.waited) / 100;
      Note(wait);
      lookWait = std::max(lookWait, wait);
      it->second.waited = waited;
      ++it;
    }
    if (lookWait >= kKeptWait) {
      std::lock_guard guard(waitsLock_);
      waits_.push_back({steady.Now(), lookWait});
    }
  }
  for (auto& [tid, w] : watched) ::close(w.fd);
}

}  // namespace qvl::testing
