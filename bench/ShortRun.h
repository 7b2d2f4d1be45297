#pragma once

#include <cstdlib>
#include <cstring>

namespace qvl::bench {

// The suite's short run of a benchmark (QVL_BENCH_SHORT=1, as ctest runs each): the smallest
// size, one repetition, the yardstick beside it. It shows that the bench still runs and gives
// figures; its figures are not the bench's.
inline bool ShortRun() {
  const char* value = std::getenv("QVL_BENCH_SHORT");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// A size or count: the one the environment variable gives when set (a positive number), else the
// short run's or the whole run's.
inline int Sized(const char* variable, int whole, int shortRun) {
  const char* value = variable != nullptr ? std::getenv(variable) : nullptr;
  if (value != nullptr && std::atoi(value) > 0) return std::atoi(value);
  return ShortRun() ? shortRun : whole;
}

// A benchmark's repetition count: one in the short run.
inline int Repeated(int whole) { return ShortRun() ? 1 : whole; }

}  // namespace qvl::bench
