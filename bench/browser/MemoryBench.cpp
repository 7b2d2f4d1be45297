// The board browser's memory over a 50 MB thread (134,718 posts): resident size with a small
// thread shown, the peak while the large thread is loaded and drawn, and the size once the reader
// has left it for the small thread again. Two readings each: the program's own process (VmRSS,
// its peak VmHWM) and the whole tree with the web engine's processes (proportional set sizes,
// shared pages counted once), and of those the web engine's processes alone. The yardstick is
// the thread's own text, the dat's bytes: the goal (a peak at most four times it) is the
// program's own growth; the web engine's page of 134,718 posts is reported beside it.
#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/browser/BrowserStage.h"
#include "bench/browser/ProcessTree.h"
#include "bench/ShortRun.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSmallPosts = 5;
// 2,000 in the short run.
const int kLargePosts = qvl::bench::ShortRun() ? 2000 : 134718;

struct Reading {
  double root = 0, tree = 0, web = 0;  // MB
};

Reading Read(const ProcessTree& tree) {
  const double web = static_cast<double>(tree.DescendantsProportionalKb()) / 1024;
  return {static_cast<double>(tree.RootResidentKb()) / 1024,
          static_cast<double>(tree.RootProportionalKb()) / 1024 + web, web};
}

// Once the program's resident size has held within 1 MB for a second (freeing and trimming
// done), or after 30 s.
Reading Settled(BrowserStage& stage, const ProcessTree& tree) {
  long last = tree.RootResidentKb();
  double since = -1;
  stage.PollUntil(
      [&](double now) {
        const long kb = tree.RootResidentKb();
        if (since < 0 || std::abs(kb - last) > 1024) {
          last = kb;
          since = now;
        }
        return now - since >= 1.0;
      },
      1e9);
  return Read(tree);
}

void Open(BrowserStage& stage, pid_t pid, const std::string& url) {
  std::ofstream(stage.Probe().string() + ".open", std::ios::trunc) << url;
  ::kill(pid, SIGUSR1);
}

void BM_BoardBrowserLargeThread(benchmark::State& state) {
  static BrowserStage stage;
  static const std::string small = stage.AddThread("1700000001", kSmallPosts, 0);
  // One post in fifty quotes: the per-post referrer pass of older builds is quadratic in quotes.
  static const std::string large = stage.AddThread("1700000002", kLargePosts, 330, 50);
  const double text = static_cast<double>(stage.DatSize("1700000002")) / (1024 * 1024);
  const fs::path probe = stage.Probe();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QVLBROWSER_PROBE", probe.c_str(), 1);
  setenv("QVLBROWSER_PROBE_PAGE", "0", 1);
  for (auto _ : state) {
    fs::remove(probe);
    const pid_t pid = stage.Start(stage.Program().string(), {small});
    const ProcessTree tree(pid);
    if (stage.PollUntil([&](double) { return BrowserStage::ReadProbe(probe) == kSmallPosts; }) < 0) {
      state.SkipWithError("the small thread never showed");
      return;
    }
    const Reading before = Settled(stage, tree);

    Open(stage, pid, large);
    Reading peak = before;
    int polls = 0;
    const double start = stage.Elapsed();
    const double shownAt = stage.PollUntil([&](double) {
      if (++polls % 25 == 0) {
        const Reading now = Read(tree);
        peak.root = std::max(peak.root, now.root);
        peak.tree = std::max(peak.tree, now.tree);
        peak.web = std::max(peak.web, now.web);
      }
      return BrowserStage::ReadProbe(probe) == kLargePosts;
    }, 600);
    if (shownAt < 0) {
      state.SkipWithError("the large thread never showed every post");
      return;
    }
    peak.root = std::max(peak.root, static_cast<double>(tree.RootPeakKb()) / 1024);
    const Reading shown = Settled(stage, tree);
    peak.tree = std::max(peak.tree, shown.tree);
    peak.web = std::max(peak.web, shown.web);

    Open(stage, pid, small);
    // The time-out counts from the spawn: two minutes from now.
    if (stage.PollUntil([&](double) { return BrowserStage::ReadProbe(probe) == kSmallPosts; }, stage.Elapsed() + 120) < 0) {
      state.SkipWithError("the small thread never came back");
      return;
    }
    const Reading after = Settled(stage, tree);
    stage.Stop();

    state.SetIterationTime(shownAt - start);
    state.counters["text_MB"] = text;
    state.counters["before_MB"] = before.root;
    state.counters["peak_MB"] = peak.root;
    state.counters["shown_MB"] = shown.root;
    state.counters["after_MB"] = after.root;
    state.counters["after_to_before"] = after.root / before.root;
    state.counters["peak_growth_to_text"] = (peak.root - before.root) / text;
    state.counters["tree_before_MB"] = before.tree;
    state.counters["tree_peak_MB"] = peak.tree;
    state.counters["tree_shown_MB"] = shown.tree;
    state.counters["tree_after_MB"] = after.tree;
    state.counters["tree_after_to_before"] = after.tree / before.tree;
    state.counters["web_before_MB"] = before.web;
    state.counters["web_peak_MB"] = peak.web;
    state.counters["web_shown_MB"] = shown.web;
    state.counters["web_after_MB"] = after.web;
  }
}

}  // namespace

// The time reported is the large thread's, from the request to open it to its last post drawn.
BENCHMARK(BM_BoardBrowserLargeThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
