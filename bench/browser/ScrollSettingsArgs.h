#pragma once

#include <benchmark/benchmark.h>

// The thread view's auto-scroll settings a bench of a view left at its end runs under, each
// pair once: "末尾で停止" (last) and "手動スクロールで停止" (manual). A 20 s stay is one run.
inline void ScrollSettingsArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"last", "manual"})
      ->Args({0, 1})
      ->Args({0, 0})
      ->Args({1, 1})
      ->Args({1, 0})
      ->UseManualTime()
      ->Unit(benchmark::kSecond)
      ->Iterations(1);
}
