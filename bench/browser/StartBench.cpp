// From process start to the last post of a 1000-post thread drawn in the board browser's
// document, side by side with its floor: a bare QWebEngineView that loads the finished page of the
// same thread from a file. Each iteration runs both, one after the other, so the two see the same
// machine and the same CPUs (both inherit the bench's: run it under taskset). One pair is noisy
// (a few per cent either way): the figure to read is the median ratio, with its quartiles beside
// it; QVL_BENCH_BROWSER_PAIRS sets the number of pairs. Counters: the floor's time; the ratio of
// the two (of the sums; the median, quartiles, least and most over the pairs); when the thread's
// first request reached the stand-in board, and when the first web engine helper process appeared
// in each of the two (all from the spawn; both runs are watched alike, so the watching weighs on
// both the same).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/browser/BrowserStage.h"
#include "bench/browser/ProcessTree.h"
#include "bench/ShortRun.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPosts = 1000;

// Of sorted figures, linearly between the two nearest.
double Quantile(const std::vector<double>& sorted, double q) {
  const double place = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (place - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

void BM_BoardBrowserStart(benchmark::State& state) {
  auto& stage = BrowserStage::WithThread("1700000000", kPosts);
  const std::string url = stage.Server().Url("/test/read.cgi/b/1700000000/");
  const fs::path probe = stage.Probe();
  const fs::path page = probe.string() + ".html";
  const fs::path floorProbe = stage.Folder() / "floor.txt";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QVLBROWSER_PROBE", probe.c_str(), 1);
  // One run beforehand leaves the finished page for the floor; the timed runs answer the post
  // count alone, as the floor does.
  unsetenv("QVLBROWSER_PROBE_PAGE");
  fs::remove(probe);
  stage.Start(stage.Program().string(), {url});
  const bool paged = stage.PollUntil([&](double) { return BrowserStage::ReadProbe(probe) == kPosts; }) >= 0;
  stage.Stop();
  if (!paged || !fs::exists(page)) {
    state.SkipWithError("the board browser never showed every post");
    return;
  }
  setenv("QVLBROWSER_PROBE_PAGE", "0", 1);
  // Seconds to every post shown, negative when they never were.
  auto browserRun = [&](double& request, double& engine) {
    fs::remove(probe);
    stage.Server().Log().Clear();
    const pid_t pid = stage.Start(stage.Program().string(), {url});
    const ProcessTree tree(pid);
    const double seconds = stage.PollUntil([&](double now) {
      if (request < 0 && stage.Server().Log().Count() > 0) request = now;
      if (engine < 0 && !tree.Descendants().empty()) engine = now;
      return BrowserStage::ReadProbe(probe) == kPosts;
    });
    stage.Stop();
    return seconds;
  };
  auto floorRun = [&](double& engine) {
    fs::remove(floorProbe);
    const pid_t pid = stage.Start(QVL_FLOOR_EXE, {page.string(), floorProbe.string()});
    const ProcessTree tree(pid);
    const double seconds = stage.PollUntil([&](double now) {
      if (engine < 0 && !tree.Descendants().empty()) engine = now;
      return BrowserStage::ReadProbe(floorProbe) == kPosts;
    });
    stage.Stop();
    return seconds;
  };
  double total = 0, floorTotal = 0, requestTotal = 0, engineTotal = 0, floorEngineTotal = 0;
  int requestFirst = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    double request = -1, engine = -1, floorEngine = -1, seconds = -1, floor = -1;
    if (!BrowserStage::RunBoth(
            state, static_cast<int>(ratios.size()), [&] { return browserRun(request, engine); },
            [&] { return floorRun(floorEngine); }, seconds, floor))
      return;
    state.SetIterationTime(seconds);
    total += seconds;
    floorTotal += floor;
    requestTotal += request;
    engineTotal += engine;
    floorEngineTotal += floorEngine;
    ratios.push_back(seconds / floor);
    if (request >= 0 && (engine < 0 || request <= engine)) ++requestFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = 1000 * floorTotal / n;
  state.counters["request_ms"] = 1000 * requestTotal / n;
  state.counters["engine_ms"] = 1000 * engineTotal / n;
  state.counters["floor_engine_ms"] = 1000 * floorEngineTotal / n;
  state.counters["request_first"] = requestFirst / n;  // 1: every run's request left before the engine was up
  state.counters["ratio"] = floorTotal > 0 ? total / floorTotal : 0;
  // On a shared machine one pair can be far off; the middle one and the spread show it.
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio_median"] = Quantile(ratios, 0.5);
  state.counters["ratio_q1"] = Quantile(ratios, 0.25);
  state.counters["ratio_q3"] = Quantile(ratios, 0.75);
  state.counters["ratio_min"] = ratios.front();
  state.counters["ratio_max"] = ratios.back();
}

}  // namespace

BENCHMARK(BM_BoardBrowserStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qvl::bench::Sized("QVL_BENCH_BROWSER_PAIRS", 25, 1));
BENCHMARK_MAIN();
