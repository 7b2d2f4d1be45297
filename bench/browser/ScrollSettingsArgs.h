#pragma once

#include <benchmark/benchmark.h>

#include "bench/ShortRun.h"

// The thread view's auto-scroll settings a bench of a view left at its end runs under, each
// pair once: "末尾で停止" (last) and "手動スクロールで停止" (manual). A 20 s stay is one run.
// The short run has the program's default pair (both on) alone.
inline void ScrollSettingsArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"last", "manual"});
  if (qvl::bench::ShortRun()) bench->Args({1, 1});
  else bench->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0});
  bench->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
}
