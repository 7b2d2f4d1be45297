#include "testing/media/SchedulingProbe.h"

#include <chrono>

namespace qvl::testing {

SchedulingProbe::SchedulingProbe() : thread_([this] { Probe(); }) {}

SchedulingProbe::~SchedulingProbe() {
  stop_ = true;
  thread_.join();
}

void SchedulingProbe::Probe() {
  using Units = std::chrono::duration<media::RefTime, std::ratio<1, media::kUnitsPerSecond>>;
  while (!stop_.load()) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    std::this_thread::sleep_until(due);
    const media::RefTime late = std::chrono::duration_cast<Units>(std::chrono::steady_clock::now() - due).count();
    for (media::RefTime longest = longest_.load(); late > longest && !longest_.compare_exchange_weak(longest, late);) {
    }
  }
}

}  // namespace qvl::testing
