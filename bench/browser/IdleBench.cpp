// A reader left at the end of a thread: the board browser opens a 1000-post thread at its end with
// its auto-scroll running (started by the opening, "新規読み込み時に開始") and is left alone for 20 s.
// Counter core_share: the CPU time of the program and its web engine's processes over the wall
// time. The yardstick, floor_core_share: the same of a bare web view left as long over the
// thread's finished page, what a shown page costs by itself. Each iteration runs both, one after
// the other, on an Xvfb of its own under openbox, as a desktop runs them (offscreen when either
// cannot be had: the label says which). Arguments: "末尾で停止" (last) and "手動スクロールで停止"
// (manual) off or on.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/browser/BrowserStage.h"
#include "bench/browser/ProcessTree.h"
#include "bench/browser/ScrollSettingsArgs.h"
#include "bench/ShortRun.h"
#include "testing/desktop/PrivateWindowManager.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/main/WaitFor.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPosts = 1000;
// (The short run stays 2 s after a settling of 2 s.)
const double kIdleSeconds = qvl::bench::ShortRun() ? 2 : 20;
// From the last post drawn until the view is at its end and its start-up is over: the caret of
// the address bar, which has the focus, rests still 10 s after the start's last focus change.
const double kSettleSeconds = qvl::bench::ShortRun() ? 2 : 12;

// The desktop the programs run on; empty when there is none.
std::string TheDesktop(const std::filesystem::path& home) {
  static qvl::testing::PrivateXServer x(1024, 768);
  static std::unique_ptr<qvl::testing::PrivateWindowManager> manager;
  if (x.Display().empty()) return {};
  if (!manager) {
    manager = std::make_unique<qvl::testing::PrivateWindowManager>(x.Display(), home);
    if (!manager->Started() || !qvl::testing::WaitFor([] { return manager->Managing(); })) return {};
  }
  return x.Display();
}

// The share of a core the started program's tree took over kIdleSeconds once it was settled;
// negative when it never showed every post.
double IdleShare(BrowserStage& stage, const std::string& program, const std::vector<std::string>& arguments,
                 const fs::path& probe) {
  fs::remove(probe);
  const pid_t pid = stage.Start(program, arguments);
  const ProcessTree tree(pid);
  if (stage.PollUntil([&](double) { return BrowserStage::ReadProbe(probe) == kPosts; }) < 0) {
    stage.Stop();
    return -1;
  }
  const double settled = stage.Elapsed() + kSettleSeconds;
  stage.PollUntil([&](double now) { return now >= settled; });
  const double cpu = tree.CpuSeconds(), wall = stage.Elapsed();
  stage.PollUntil([&](double now) { return now >= wall + kIdleSeconds; });
  const double share = (tree.CpuSeconds() - cpu) / (stage.Elapsed() - wall);
  stage.Stop();
  return share;
}

void BM_IdleAtTheEnd(benchmark::State& state) {
  auto& stage = BrowserStage::WithThread("1700000000", kPosts);
  const bool last = state.range(0) != 0, manual = state.range(1) != 0;
  const std::string url = stage.Server().Url("/test/read.cgi/b/1700000000/");
  const fs::path probe = stage.Probe();
  const fs::path page = probe.string() + ".html";
  const fs::path floorProbe = stage.Folder() / "floor.txt";
  const std::string display = TheDesktop(stage.Folder());
  if (display.empty()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    state.SetLabel("offscreen");
  } else {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    state.SetLabel("xvfb+openbox");
  }
  setenv("QVLBROWSER_PROBE", probe.c_str(), 1);
  stage.WriteSettings();
  if (!fs::exists(page)) {
    // One run beforehand leaves the finished page for the floor.
    unsetenv("QVLBROWSER_PROBE_PAGE");
    fs::remove(probe);
    stage.Start(stage.Program().string(), {url});
    stage.PollUntil([&](double) { return BrowserStage::ReadProbe(probe) == kPosts; });
    stage.Stop();
    if (!fs::exists(page)) {
      state.SkipWithError("the board browser never showed every post");
      return;
    }
  }
  setenv("QVLBROWSER_PROBE_PAGE", "0", 1);
  const std::string scroll = std::string("<scroll init=\"true\" last=\"") + (last ? "true" : "false") +
                             "\" manual=\"" + (manual ? "true" : "false") + "\"/>";
  double browserTotal = 0, floorTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    double browser = -1, floor = -1;
    const auto program = [&] {
      stage.WriteSettings(scroll);  // the program writes its own at its end
      return IdleShare(stage, stage.Program().string(), {url}, probe);
    };
    const auto bare = [&] { return IdleShare(stage, QVL_FLOOR_EXE, {page.string(), floorProbe.string()}, floorProbe); };
    if (!BrowserStage::RunBoth(state, runs, program, bare, browser, floor)) return;
    state.SetIterationTime(kIdleSeconds);
    browserTotal += browser;
    floorTotal += floor;
    ++runs;
  }
  state.counters["core_share"] = browserTotal / runs;
  state.counters["floor_core_share"] = floorTotal / runs;
}

}  // namespace

BENCHMARK(BM_IdleAtTheEnd)->Apply(ScrollSettingsArgs);
BENCHMARK_MAIN();
