// Lip sync of the whole program beside mpv: QVLPlayer started as a user starts it (its main
// window, from a Japanese-named folder; a local file, and a live channel relayed by the stand-in
// node with its contact thread on a stand-in board, so the board bar shows), then
// `mpv --vo=x11` on the same file and stream, in the same run, on one private Xvfb with openbox
// as the window manager and one private PulseAudio with a null sink. The media: 1280x720 30 fps
// H.264 (three B-frames between references, as a broadcaster's encoder sends it, so each picture
// comes ahead of the sound of its time) + AAC in FLV, made by ffmpeg, white with a 1 kHz beep for
// the first 100 ms of every second, black and silent between, with a frame mark in its top left
// corner (a box whose grey steps through four levels, one step a frame); the picture is scaled
// into the player's window.
//
// Per player, over QVL_BENCH_LIPSYNC_SECONDS (default 30) once the picture has flashed a few
// times: each flash on the screen (one pixel inside the picture read from the X server about
// every half millisecond) against the beep nearest to it as it left the sink (the sink's monitor,
// with the record stream's timing). offset = picture − sound, in ms: positive, the picture comes
// after its sound. Reported: the median offset, the 90th percentile of |offset|, the largest
// |offset|, the pairs (also printed one by one), the frames that reached the screen a second and
// those never shown (the mark's pixel, read with the flash's), the beeps heard, the sound's
// stalls (beeps more than 1.2 s apart) and the flashes no beep was near, the load average as the
// row ended; a pair whose beep came after a stall is printed after a "|". A flash the watch saw
// only after a wait of its own is left out ("unsure"); a run that leaves out more than 5 % of its
// flashes, or three in a row, fails: its figures would be those of the flashes it kept.
//
// The Live rows play the channel as it comes; the LiveLate rows the same clip from a
// broadcaster that falls behind now and then (held back 0.3-1 s about every 6 s, and staying
// that late), so that the buffer runs dry again and again; the LiveSlowStretch rows from one slow
// in stretches (at 40-80 % of its pace for 6-15 s, about every 20 s), so that it stays dry for a
// while. Those rows also give how far behind the broadcaster the player plays 10 s after each
// stretch that ended within the measure (delay_after_slow_s: the beep heard then against when the
// node sent it, the n-th beep heard since the start taken as the clip's n-th second), and every
// row the seconds the sound stood (stood_s).
//
// QVL_BENCH_SHORT=1: one short run (15 s measured unless QVL_BENCH_LIPSYNC_SECONDS says
// otherwise, the slow stretches about every 6 s).
//
// --busy=N (or QVL_BENCH_BUSY=N) runs N busy-loop processes beside it for the whole run, so the
// players share the cores as on a loaded machine. QVL_BENCH_QVLPLAYER names another build of the
// program to measure in place of this one (a before beside an after). bench/player/run-lipsync
// --program runs it, installing mpv, openbox and pulseaudio when missing.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ShortRun.h"
#include "bench/player/BusyLoops.h"
#include "testing/media/LipSyncPairs.h"
#include "bench/player/LipSyncStage.h"
#include "testing/desktop/PixelWatch.h"
#include "platform/process/Spawn.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/SinkMonitor.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qvl::bench::BusyLoops;
using qvl::testing::LipSyncPairs;
using qvl::bench::LipSyncStage;
using qvl::testing::PixelWatch;
using qvl::testing::SteadyNow;
using qvl::media::RefTime;

constexpr int kWindowWidth = 960, kWindowHeight = 540;
// Inside the picture of both windows (mpv's sits under openbox's title bar), on one row: the
// flash's pixel right of the frame mark (a quarter of the picture's height), the mark's in it.
constexpr int kWatchX = 200, kWatchY = 100, kMarkX = 40;
// Flashes seen before the measure starts: the start and its first buffering are past.
constexpr std::size_t kSettleFlashes = 4;

int Seconds() {
  // The short run's stretches come about every 6 s: 15 s holds two.
  return qvl::bench::Sized("QVL_BENCH_LIPSYNC_SECONDS", 30, 15);
}

int Busy() {
  const char* s = std::getenv("QVL_BENCH_BUSY");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 0;
}

const fs::path& Clip() {
  static const fs::path clip = [] {
    qvl::testing::FlvSpec spec;
    spec.seconds = Seconds() + 45;  // the start, settling and the measure, with room
    spec.size = "1280x720";
    spec.rate = 30;
    spec.gop = 60;
    spec.flashBeep = true;
    spec.frameMark = true;
    spec.bFrames = 3;
    return qvl::testing::MakeFlv(spec);
  }();
  return clip;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

const std::string kChannelId = "5A1E5A1E5A1E5A1E5A1E5A1E5A1E5A1E";
const std::string kLateChannelId = "1A7E1A7E1A7E1A7E1A7E1A7E1A7E1A7E";
const std::string kSlowChannelId = "5107510751075107510751075107A5A5";

const fs::path& Program() {
  // QVL_BENCH_QVLPLAYER: another build of the program to measure (a before beside an after).
  static const fs::path program = [] {
    const char* other = std::getenv("QVL_BENCH_QVLPLAYER");
    return fs::path(other != nullptr && *other != 0 ? other : QVLPLAYER_EXE);
  }();
  return program;
}

// Everything the players run against, for the whole run.
LipSyncStage& TheStage() {
  static LipSyncStage stage([] {
    LipSyncStage::Spec spec{Clip(), Seconds() + 45, kChannelId, "同期チャンネル", "1700004000", L"同期確認スレ",
                            L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA0001<> 口と音合ってる？ <>\n", kWindowWidth,
                            kWindowHeight, Program(), kLateChannelId};
    spec.slowChannelId = kSlowChannelId;
    if (qvl::bench::ShortRun()) spec.slowEvery = 6s;
    return spec;
  }());
  return stage;
}

BusyLoops& Load() {
  static BusyLoops loops(Busy());
  return loops;
}

// How far behind the slow broadcaster a player played (s), 10 s after each of its stretches that
// ended within from..to: the beep heard then against when the node sent that beep's first sound.
std::vector<double> DelaysAfterSlow(RefTime started, RefTime from, RefTime to, const std::vector<RefTime>& beeps) {
  const LipSyncStage& stage = TheStage();
  const auto& channel = stage.slowChannel;
  // Where the first sound of each second of the clip ends in the stream.
  static const std::vector<std::size_t> beepEnds = [&channel] {
    std::vector<std::size_t> ends;
    for (const auto& tag : qvl::testing::ParseFlvTags(channel.stream)) {
      const std::uint32_t next = 300000 + 1000 * static_cast<std::uint32_t>(ends.size());
      if (tag.type == 8 && tag.data.size() > 2 && tag.data[1] == 1 && tag.timestamp >= next)
        ends.push_back(static_cast<std::size_t>(tag.offset) + 11 + tag.data.size() + 4);
    }
    return ends;
  }();
  const auto sent = stage.node.Sent(kSlowChannelId);
  auto sentAt = [&sent](std::size_t bytes) -> std::optional<RefTime> {
    for (const auto& [count, when] : sent)
      if (count >= bytes) return qvl::testing::SteadyTime(when);
    return std::nullopt;
  };
  std::vector<RefTime> heard;
  for (RefTime b : beeps)
    if (b >= started) heard.push_back(b);
  std::vector<double> delays;
  for (const auto& stretch : qvl::testing::StandInNode::SlowStretches(channel, std::chrono::hours(1))) {
    const auto paced = stretch.at + stretch.Covers();
    const auto end = sentAt(channel.burstBytes + static_cast<std::size_t>(paced.count()) * channel.bytesPerSecond / 1000);
    if (!end) break;
    const RefTime at = *end + 10 * qvl::media::kUnitsPerSecond;
    if (at < from || at > to) continue;
    const auto beep = std::lower_bound(heard.begin(), heard.end(), at);
    const auto n = static_cast<std::size_t>(beep - heard.begin());
    if (beep == heard.end() || n >= beepEnds.size()) continue;
    if (const auto sentBeep = sentAt(beepEnds[n]))
      delays.push_back(static_cast<double>(*beep - *sentBeep) / qvl::media::kUnitsPerSecond);
  }
  return delays;
}

void Measure(benchmark::State& state, const char* name, const qvl::process::SpawnRequest& request, bool slow = false) {
  LipSyncStage& stage = TheStage();
  if (!stage.error.empty()) return state.SkipWithError(stage.error.c_str());
  for (auto _ : state) {
    PixelWatch watch(stage.x.Display(), kWatchX, kWatchY, kMarkX);
    const RefTime started = SteadyNow();
    auto child = qvl::process::Spawn(request);
    if (!child) return state.SkipWithError("could not start");
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (watch.Flashes().size() < kSettleFlashes && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(50ms);
    if (watch.Flashes().size() < kSettleFlashes) {
      if (const char* shots = std::getenv("QVL_SCREENSHOT_DIR"))
        qvl::testing::RunProgram({"import", "-display", stage.x.Display(), "-window", "root", std::string(shots) + "/lipsync-no-flash.png"});
      ::kill(child.pid, SIGKILL);
      qvl::process::WaitForExit(child.pid);
      return state.SkipWithError("no flash on the screen within 60 s");
    }
    if (const char* shots = std::getenv("QVL_SCREENSHOT_DIR"))
      qvl::testing::RunProgram({"import", "-display", stage.x.Display(), "-window", "root",
                                std::string(shots) + "/lipsync-" + name + ".png"});
    const RefTime from = SteadyNow();
    std::this_thread::sleep_for(std::chrono::seconds(Seconds()));
    const RefTime to = SteadyNow();
    ::kill(child.pid, SIGTERM);
    qvl::process::WaitForExit(child.pid);
    const std::vector<RefTime> beeps = stage.monitor->Onsets();
    const LipSyncPairs pairs = LipSyncPairs::Match(watch.Flashes(), beeps, from, to);
    const double seconds = static_cast<double>(to - from) / qvl::media::kUnitsPerSecond;
    const PixelWatch::Frames frames = watch.FramesShown(from, to);
    const LipSyncPairs::Beeps heard = LipSyncPairs::Heard(beeps, from, to);
    std::string list;
    double largest = 0;
    for (std::size_t i = 0; i < pairs.offsets.size(); ++i) {
      const double o = pairs.offsets[i];
      list += (pairs.afterStall[i] ? " |" : " ") + std::to_string(static_cast<int>(std::lround(o)));
      largest = std::max(largest, std::abs(o));
    }
    std::string stood;
    double stoodSeconds = 0;
    for (double ms : heard.stood) {
      stood += (stood.empty() ? " (" : " ") + std::to_string(static_cast<int>(std::lround(ms)));
      stoodSeconds += ms / 1000;
    }
    if (!stood.empty()) stood += " ms)";
    const std::vector<double> delays = slow ? DelaysAfterSlow(started, from, to, beeps) : std::vector<double>{};
    std::string behind;
    for (double d : delays) {
      char figure[32];
      std::snprintf(figure, sizeof figure, " %.2f", d);
      behind += figure;
    }
    if (slow)
      behind = ", " + std::to_string(stage.node.StreamRequests(kSlowChannelId)) + " requests so far, behind the broadcaster 10 s after a slow stretch" +
               (behind.empty() ? std::string(" -") : behind + " s");
    const PixelWatch::LeftOut unsure = watch.Unsure(from, to);
    std::printf("pairs %s (load %s, busy %d, %.1f frames/s, %d beeps, %d stalls%s, %.1f s standing, %d flashes without a "
                "beep, %d of %d flashes unsure, %d in a row%s%s):%s\n",
                name, LoadAverage().c_str(), Busy(), frames.shown / seconds, heard.count, heard.stalls, stood.c_str(),
                stoodSeconds, pairs.unpaired, unsure.count, unsure.flashes, unsure.longestRun,
                watch.RealTime() ? "" : ", the watch not real-time", behind.c_str(), list.c_str());
    std::fflush(stdout);
    if (const std::string failed = unsure.Failed(); !failed.empty()) return state.SkipWithError(failed.c_str());
    state.counters["pairs"] = static_cast<double>(pairs.offsets.size());
    state.counters["median_ms"] = pairs.Median();
    state.counters["p90_abs_ms"] = pairs.P90Abs();
    state.counters["max_abs_ms"] = largest;
    state.counters["frames_per_s"] = frames.shown / seconds;
    state.counters["skipped"] = frames.skipped;
    state.counters["unsure"] = unsure.count;
    state.counters["beeps"] = heard.count;
    state.counters["stalls"] = heard.stalls;
    state.counters["stood_s"] = stoodSeconds;
    if (!delays.empty()) {
      state.counters["delay_after_slow_s"] = *std::max_element(delays.begin(), delays.end());
      state.counters["slow_stretches"] = static_cast<double>(delays.size());
    }
    state.counters["unpaired"] = pairs.unpaired;
    state.counters["load1"] = std::atof(LoadAverage().c_str());
    state.counters["busy"] = Busy();
  }
}

void BM_LipSyncQVLPlayerFile(benchmark::State& state) {
  LipSyncStage& stage = TheStage();
  Measure(state, "QVLPlayer-file", {stage.exe.string(), {stage.file.string()}});
}

void BM_LipSyncQVLPlayerLive(benchmark::State& state) {
  LipSyncStage& stage = TheStage();
  const std::string address = "http://" + stage.node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
  Measure(state, "QVLPlayer-live", {stage.exe.string(), {address, "同期チャンネル", stage.thread}});
}

void BM_LipSyncQVLPlayerLiveLate(benchmark::State& state) {
  LipSyncStage& stage = TheStage();
  const std::string address = "http://" + stage.node.HostPort() + "/pls/" + kLateChannelId + "?tip=127.0.0.1:7144";
  Measure(state, "QVLPlayer-live-late", {stage.exe.string(), {address, "同期チャンネル", stage.thread}});
}

void BM_LipSyncQVLPlayerLiveSlowStretch(benchmark::State& state) {
  LipSyncStage& stage = TheStage();
  const std::string address = "http://" + stage.node.HostPort() + "/pls/" + kSlowChannelId + "?tip=127.0.0.1:7144";
  Measure(state, "QVLPlayer-live-slow-stretch", {stage.exe.string(), {address, "同期チャンネル", stage.thread}}, true);
}

void Mpv(benchmark::State& state, const char* name, const std::string& target, bool slow = false) {
  if (qvl::testing::RunProgram({"mpv", "--version"}).find("mpv") == std::string::npos)
    return state.SkipWithError("mpv is not installed");
  Measure(state, name,
          {"mpv",
           {"--no-config", "--really-quiet", "--vo=x11", "--ao=pulse", "--hwdec=no",
            "--geometry=" + std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) + "+0+0", "--osd-level=0",
            "--no-osc", target}},
          slow);
}

void BM_LipSyncMpvX11File(benchmark::State& state) { Mpv(state, "mpv-x11-file", TheStage().file.string()); }
void BM_LipSyncMpvX11Live(benchmark::State& state) {
  Mpv(state, "mpv-x11-live", TheStage().node.StreamUrl(kChannelId));
}
void BM_LipSyncMpvX11LiveLate(benchmark::State& state) {
  Mpv(state, "mpv-x11-live-late", TheStage().node.StreamUrl(kLateChannelId));
}
void BM_LipSyncMpvX11LiveSlowStretch(benchmark::State& state) {
  Mpv(state, "mpv-x11-live-slow-stretch", TheStage().node.StreamUrl(kSlowChannelId), true);
}

}  // namespace

BENCHMARK(BM_LipSyncQVLPlayerFile)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncMpvX11File)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncQVLPlayerLive)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncMpvX11Live)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncQVLPlayerLiveLate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncMpvX11LiveLate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncQVLPlayerLiveSlowStretch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncMpvX11LiveSlowStretch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
  // --busy=N is ours; the rest is the benchmark library's.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--busy=", 7) == 0) ::setenv("QVL_BENCH_BUSY", argv[i] + 7, 1);
    else rest.push_back(argv[i]);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  (void)Load();  // forked before any thread of the stage runs
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
