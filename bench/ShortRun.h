#pragma once

#include <cstdlib>
#include <cstring>

// QVL_BENCH_SHORT=1 asks a bench for its short run: its smallest size, one repetition.
inline bool ShortRun() {
  const char* v = std::getenv("QVL_BENCH_SHORT");
  return v != nullptr && std::strcmp(v, "1") == 0;
}
