// The whole player on a live channel beside mpv: QVLPlayer started as the recorder starts it
// (the node's playlist, the channel name, its contact thread on a stand-in 2ch-style board, so
// the board bar is shown under the video), a 1280x720 30 fps H.264 + AAC stream relayed by the
// stand-in node (its first two seconds at once, then at its own pace), the sound to a private
// PulseAudio's null sink, the picture scaled into 960x540 on a private Xvfb with Mesa's software
// GL (also with a saved video adjustment, and with QVL_VIDEO_SCALING=gpu: the GL's own scaling
// passes, as before the CPU took them on a software GL); then mpv on the same stream and sink,
// `--vo=gpu --gpu-sw=yes` and `--vo=x11`, in the same run. Each of our rows starts from the same
// settings file. bench/player/run-lipsync installs mpv and pulseaudio.
//
// Measured over QVL_BENCH_LIVE_SECONDS (default 30) from 8 s after the first frame (3 s from 2 s
// after it in the short run): CPU seconds
// per minute of the player's processes (/proc utime + stime), resident memory at the end and at
// its peak, and the frames that reached the screen: the stream carries a box in its top left
// corner whose grey steps through four levels, one step a frame; one pixel of it is read from
// the X server about every half millisecond, each change is a frame shown and a step of two or
// three levels is one or two frames never shown.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ShortRun.h"
#include "testing/desktop/PixelWatch.h"
#include "bench/player/ProgramStage.h"
#include "platform/process/Spawn.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qvl::testing::PixelWatch;
using qvl::testing::SteadyNow;
using qvl::media::kUnitsPerSecond;
using qvl::media::RefTime;

constexpr int kVideoWidth = 960, kVideoHeight = 540;
const auto kSettle = qvl::bench::ShortRun() ? 2s : 8s;
// Inside the frame mark (a quarter of the picture's height), scaled into the window.
constexpr int kMarkX = 40, kMarkY = 40;

int Seconds() {
  return qvl::bench::Sized("QVL_BENCH_LIVE_SECONDS", 30, 3);
}

const fs::path& Clip() {
  static const fs::path clip = [] {
    qvl::testing::FlvSpec spec;
    spec.seconds = Seconds() + 40;  // start, settling and the measure, with room
    spec.size = "1280x720";
    spec.rate = 30;
    spec.gop = 60;
    spec.frameMark = true;
    return qvl::testing::MakeFlv(spec);
  }();
  return clip;
}

const std::string kChannelId = "C4563F11FB63DAC1474E3D95570D570A";

using Stage = qvl::bench::ProgramStage;

Stage& TheStage() {
  static Stage stage({.clip = Clip(),
                      .streamSeconds = Seconds() + 40,
                      .channelId = kChannelId,
                      .channelName = "実況チャンネル",
                      .threadKey = "1700003000",
                      .threadTitle = L"配信実況スレ",
                      .posts = L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA0001<> 見てる <>\n"
                               L"名無し<>sage<>2024/09/10(火) 07:22:23.16 ID:AAAA0002<> 画質いいね <>\n",
                      .windowWidth = kVideoWidth,
                      .windowHeight = kVideoHeight,
                      .program = QVLPLAYER_EXE});
  return stage;
}

// CPU ticks (user + system) and resident kB of a process and every process below it.
struct Usage {
  long long ticks = 0;
  long long residentKb = 0;
  long long peakKb = 0;
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

long long StatusField(const std::string& status, const std::string& name) {
  const auto at = status.find(name + ":");
  return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + name.size() + 1);
}

void AddUsage(pid_t pid, Usage& usage) {
  const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return;
  std::istringstream fields(stat.substr(close + 2));
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
  if (f.size() > 12) usage.ticks += std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());  // utime, stime
  const std::string status = ReadWhole("/proc/" + std::to_string(pid) + "/status");
  usage.residentKb += StatusField(status, "VmRSS");
  usage.peakKb += StatusField(status, "VmHWM");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string child = ReadWhole(entry.path() / "stat");
    const auto end = child.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(child.substr(end + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == pid) AddUsage(static_cast<pid_t>(std::atoi(name.c_str())), usage);
  }
}

Usage UsageOf(pid_t pid) {
  Usage usage;
  AddUsage(pid, usage);
  return usage;
}

// Starts request, measures it once it plays, and ends it.
void Measure(benchmark::State& state, const qvl::process::SpawnRequest& request) {
  Stage& stage = TheStage();
  if (!stage.error.empty()) return state.SkipWithError(stage.error.c_str());
  for (auto _ : state) {
    PixelWatch watch(stage.x.Display(), kMarkX, kMarkY);
    if (!watch.Ok()) return state.SkipWithError("the X server refused the screen's watch");
    auto child = qvl::process::Spawn(request);
    if (!child) return state.SkipWithError("could not start");
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    while (watch.Changes().size() < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    if (watch.Changes().size() < 10) {
      const bool watched = watch.Ok();
      if (const char* shots = std::getenv("QVL_SCREENSHOT_DIR"))
        qvl::testing::RunProgram({"import", "-display", stage.x.Display(), "-window", "root", std::string(shots) + "/live-no-frames.png"});
      ::kill(child.pid, SIGKILL);
      qvl::process::WaitForExit(child.pid);
      return state.SkipWithError(watched ? "no frames within 40 s" : "the screen's watch lost the X server");
    }
    std::this_thread::sleep_for(kSettle);
    const Usage before = UsageOf(child.pid);
    const RefTime from = SteadyNow();
    std::this_thread::sleep_for(std::chrono::seconds(Seconds()));
    const Usage after = UsageOf(child.pid);
    const RefTime to = SteadyNow();
    ::kill(child.pid, SIGTERM);
    qvl::process::WaitForExit(child.pid);
    const double seconds = static_cast<double>(to - from) / kUnitsPerSecond;
    const PixelWatch::Frames frames = watch.FramesShown(from, to);
    state.counters["cpu_s_per_min"] = static_cast<double>(after.ticks - before.ticks) / ::sysconf(_SC_CLK_TCK) * 60 / seconds;
    state.counters["rss_mb"] = static_cast<double>(after.residentKb) / 1024;
    state.counters["peak_rss_mb"] = static_cast<double>(after.peakKb) / 1024;
    state.counters["shown_per_s"] = frames.shown / seconds;
    state.counters["skipped"] = frames.skipped;
    state.counters["expected"] = 30 * seconds;
  }
}

// scaling: QVL_VIDEO_SCALING for the player ("gpu": the GL's own passes, as before the CPU's
// scaling on a software GL); adjusted: a video adjustment saved in its settings, as the adjust
// page's 保存 stores it (brightness +10, contrast 1.15, hue +10, saturation 1.30, the range 16-235).
void Ours(benchmark::State& state, const char* scaling, bool adjusted) {
  Stage& stage = TheStage();
  if (!stage.error.empty()) return state.SkipWithError(stage.error.c_str());
  const std::string address = "http://" + stage.node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
  stage.WriteSettings(adjusted ? "<video><procamp init=\"true\" brightness=\"1000\" contrast=\"115\" hue=\"1000\" "
                                 "saturation=\"130\"/><color nominal=\"1\"/><resizer type=\"0\"/></video>"
                               : "");
  if (scaling != nullptr) ::setenv("QVL_VIDEO_SCALING", scaling, 1);
  Measure(state, {stage.exe.string(), {address, "実況チャンネル", stage.thread}});
  ::unsetenv("QVL_VIDEO_SCALING");
}

void BM_LiveQVLPlayer(benchmark::State& state) { Ours(state, nullptr, false); }
void BM_LiveQVLPlayerAdjusted(benchmark::State& state) { Ours(state, nullptr, true); }
void BM_LiveQVLPlayerGlScaling(benchmark::State& state) { Ours(state, "gpu", false); }

void Mpv(benchmark::State& state, std::vector<std::string> vo) {
  Stage& stage = TheStage();
  if (stage.error.empty() && qvl::testing::RunProgram({"mpv", "--version"}).find("mpv") == std::string::npos)
    return state.SkipWithError("mpv is not installed");
  std::vector<std::string> arguments = {"--no-config", "--really-quiet", "--ao=pulse", "--hwdec=no",
                                        "--geometry=" + std::to_string(kVideoWidth) + "x" + std::to_string(kVideoHeight) + "+0+0",
                                        "--no-border", "--osd-level=0", "--no-osc"};
  arguments.insert(arguments.end(), vo.begin(), vo.end());
  arguments.push_back(stage.node.StreamUrl(kChannelId));
  Measure(state, {"mpv", arguments});
}

void BM_LiveMpvGpu(benchmark::State& state) { Mpv(state, {"--vo=gpu", "--gpu-sw=yes"}); }
void BM_LiveMpvX11(benchmark::State& state) { Mpv(state, {"--vo=x11"}); }

}  // namespace

BENCHMARK(BM_LiveQVLPlayer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LiveQVLPlayerAdjusted)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LiveQVLPlayerGlScaling)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LiveMpvGpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LiveMpvX11)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
