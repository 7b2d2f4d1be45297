// The player's embedded thread view left at the end of its channel's thread: QVLPlayer started as
// the recorder starts it (the node's playlist, the channel name, its contact thread of 1000 posts
// on a stand-in board) with "内蔵BBSブラウザ表示" on, on a private Xvfb under openbox with a private
// PulseAudio. The relay answers the stream's request and then holds it open without a byte, so
// no frame comes and the window rests. The view opens the thread at its end with its auto-scroll
// running ("新規読み込み時に開始") and is left alone for 20 s once the start is over. Counter
// core_share: the CPU time of the player and its web engine's processes over the wall time. The
// yardstick, BM_EmbeddedViewHidden: the same player on the same stream with the view not shown
// (which reads no thread then).
// Arguments: "末尾で停止" (last) and "手動スクロールで停止" (manual) off or on.
#include <benchmark/benchmark.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/browser/ProcessTree.h"
#include "bench/browser/ScrollSettingsArgs.h"
#include "bench/player/ProgramStage.h"
#include "bench/ShortRun.h"
#include "platform/process/Spawn.h"
#include "testing/desktop/PrivateWindowManager.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/WaitFor.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPosts = 1000;
// (The short run stays 2 s after a settling of 2 s.)
const auto kIdle = qvl::bench::ShortRun() ? 2s : 20s;
// From the thread's request until the view is drawn at its end and the start is over: the
// post box's caret rests still 10 s after the start's last focus change.
const auto kSettle = qvl::bench::ShortRun() ? 2s : 15s;
const std::string kChannelId = "C4563F11FB63DAC1474E3D95570D570A";
const std::string kKey = "1700004000";

std::wstring Posts() {
  std::wstring posts;
  for (int n = 2; n <= kPosts; ++n)
    posts += L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA000" + std::to_wstring(n % 7) + L"<> &gt;&gt;" +
             std::to_wstring(n - 1) + L" 本文 " + std::to_wstring(n) + L" <>\n";
  return posts;
}

struct Stage {
  qvl::bench::ProgramStage program;
  std::unique_ptr<qvl::testing::PrivateWindowManager> manager;
  std::string error;

  Stage()
      : program({.clip =
                     [] {
                       qvl::testing::FlvSpec spec;
                       spec.seconds = 10;
                       return qvl::testing::MakeFlv(spec);
                     }(),
                 .streamSeconds = 10,
                 .channelId = kChannelId,
                 .channelName = "実況チャンネル",
                 .threadKey = kKey,
                 .threadTitle = L"実況スレ",
                 .posts = Posts(),
                 .windowWidth = 480,
                 .windowHeight = 640,
                 .program = QVLPLAYER_EXE,
                 .stallAfterBytes = 0}) {
    error = program.error;
    if (!error.empty()) return;
    manager = std::make_unique<qvl::testing::PrivateWindowManager>(program.x.Display(), program.dir.path());
    if (!manager->Started() || !qvl::testing::WaitFor([this] { return manager->Managing(); }))
      error = "openbox could not manage the screen";
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void Measure(benchmark::State& state, bool shown, bool last, bool manual) {
  Stage& stage = TheStage();
  if (!stage.error.empty()) return state.SkipWithError(stage.error.c_str());
  auto& program = stage.program;
  const std::string address = "http://" + program.node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
  const std::string dat = "/b/dat/" + kKey + ".dat";
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    program.WriteSettings(std::string("<detail><board reload=\"false\" def=\"0\"/><scroll init=\"true\" last=\"") +
                              (last ? "true" : "false") + "\" manual=\"" + (manual ? "true" : "false") +
                              "\"/></detail>",
                          std::string("<show browser=\"") + (shown ? "true" : "false") + "\"/>");
    program.board.Log().Clear();
    auto child = qvl::process::Spawn({program.exe.string(), {address, "実況チャンネル", program.thread}});
    if (!child) return state.SkipWithError("could not start");
    const ProcessTree tree(child.pid);
    // Without the view the thread is not read: its start is over as soon.
    const bool asked = !shown || qvl::testing::WaitFor([&] { return program.board.Log().CountPath(dat) > 0; }, 60s);
    if (asked) std::this_thread::sleep_for(kSettle);  // the start's tail, not a wait for a state
    const double cpu = tree.CpuSeconds();
    const auto from = Clock::now();
    if (asked) std::this_thread::sleep_for(kIdle);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    const double share = (tree.CpuSeconds() - cpu) / seconds;
    ::kill(child.pid, SIGTERM);
    qvl::process::WaitForExit(child.pid);
    if (!asked) return state.SkipWithError("the player never asked for its thread");
    state.SetIterationTime(seconds);
    total += share;
    ++runs;
  }
  state.counters["core_share"] = total / runs;
}

void BM_EmbeddedViewIdleAtTheEnd(benchmark::State& state) {
  Measure(state, true, state.range(0) != 0, state.range(1) != 0);
}
void BM_EmbeddedViewHidden(benchmark::State& state) { Measure(state, false, true, true); }

}  // namespace

BENCHMARK(BM_EmbeddedViewHidden)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_EmbeddedViewIdleAtTheEnd)->Apply(ScrollSettingsArgs);
BENCHMARK_MAIN();
