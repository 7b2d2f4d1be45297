// Lip sync: a file with a white picture and a 1 kHz beep in the first 100 ms of every second
// (H.264 + AAC in FLV, made by ffmpeg), played by the real engine graph (file builder, FLV
// splitter, libavcodec decoders, the audio renderer on PulseAudio, the video renderer and its
// scheduler) into a private PulseAudio with a null sink, at several output latencies (the
// latency each player's stream asks of the server: 30, 200, 700 and 1400 ms; the server gives
// the sink about half of it, so 1400 ms puts some 700 ms in the sink itself), and by mpv on the
// same file and sink in the same run; then both again on the file relayed as a live channel by
// the stand-in node (two seconds at once, then at its own pace). lead_ms is how far ahead ours
// writes: the sink's latency and a margin.
//
// What it compares, per flash after the first 3 s: the time the beep leaves the sink (taken from
// the sink's monitor, with the record stream's timing) minus the time the white frame is on the
// screen of a private Xvfb: the moment the pixel at the window's centre turns white, polled
// about every millisecond, for ours (the player's OpenGL video window, Mesa's software GL) and
// for mpv (--vo=x11) alike. Also reported: for ours the same against the moment the video
// renderer hands the frame to the window (handoff_*), for mpv its own A/V figure (${avsync}).
// Positive: the sound comes after the picture. The file's own offsets (each beep's first sample
// minus its white frame, as ffmpeg decodes them) are reported as BM_LipSyncContent. Without mpv
// its rows are skipped; bench/player/run-lipsync installs it. QVL_BENCH_LIPSYNC_SECONDS
// (default 15) sizes the file.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "bench/ShortRun.h"
#include "testing/desktop/PixelWatch.h"
#include "platform/file/PathText.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/PulseOutput.h"
#include "platform/media/VideoDisplay.h"
#include "platform/media/VideoFrame.h"
#include "platform/video/VideoWindow.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/DSR.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/PulseDaemon.h"
#include "testing/media/SinkMonitor.h"
#include "testing/peercast/StandInNode.h"
#include "utl/SyncLog.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using qvl::media::RefTime;
using qvl::media::kUnitsPerMs;
using qvl::media::kUnitsPerSecond;
using qvl::testing::PixelWatch;
using qvl::testing::SteadyNow;

int Seconds() {
  return qvl::bench::Sized("QVL_BENCH_LIPSYNC_SECONDS", 15, 6);
}

const std::filesystem::path& File() {
  static const std::filesystem::path file = [] {
    qvl::testing::FlvSpec spec;
    spec.seconds = Seconds();
    spec.size = "320x240";
    spec.rate = 30;
    spec.gop = 30;
    spec.flashBeep = true;
    return qvl::testing::MakeFlv(spec);
  }();
  return file;
}

// The sound server, and its sink's monitor, for the whole run.
struct Sound {
  qvl::testing::PulseDaemon daemon;
  std::unique_ptr<qvl::testing::SinkMonitor> monitor;
  Sound() {
    if (!daemon.Running()) return;
    ::setenv("PULSE_SERVER", daemon.Server().c_str(), 1);
    monitor = std::make_unique<qvl::testing::SinkMonitor>(daemon.Server());
    // The null sink, idle since it was made, has rendered two seconds ahead: let that pass.
    std::this_thread::sleep_for(2500ms);
  }
  bool Ready() const { return monitor && monitor->Running(); }
};

Sound& Server() {
  static Sound sound;
  return sound;
}

struct Offsets {
  int count = 0;
  double mean = 0, min = 0, max = 0;
};

// Each flash from 3 s after the first on, with the beep that left the sink nearest to it.
Offsets Match(std::vector<RefTime> flashes, const std::vector<RefTime>& beeps) {
  Offsets out;
  std::sort(flashes.begin(), flashes.end());
  if (flashes.empty()) return out;
  const RefTime from = flashes.front() + 3 * kUnitsPerSecond - 50 * kUnitsPerMs;
  double sum = 0;
  for (RefTime f : flashes) {
    if (f < from) continue;
    RefTime best = 0;
    bool found = false;
    for (RefTime b : beeps) {
      if (std::abs(b - f) < 500 * kUnitsPerMs && (!found || std::abs(b - f) < std::abs(best - f))) {
        best = b;
        found = true;
      }
    }
    if (!found) continue;
    const double ms = static_cast<double>(best - f) / kUnitsPerMs;
    out.min = out.count == 0 ? ms : std::min(out.min, ms);
    out.max = out.count == 0 ? ms : std::max(out.max, ms);
    sum += ms;
    ++out.count;
  }
  out.mean = out.count > 0 ? sum / out.count : 0;
  return out;
}

void Report(benchmark::State& state, const Offsets& o) {
  state.counters["flashes"] = o.count;
  state.counters["offset_mean_ms"] = o.mean;
  state.counters["offset_min_ms"] = o.min;
  state.counters["offset_max_ms"] = o.max;
  state.counters["offset_abs_max_ms"] = std::max(std::abs(o.min), std::abs(o.max));
}

// The display side of the video renderer, in front of the video window: notes when a white
// frame (after a dark one) is handed over to be shown, and passes everything on.
class FlashDisplay : public qvl::media::VideoDisplay {
 public:
  explicit FlashDisplay(std::shared_ptr<qvl::media::VideoDisplay> window) : window_(std::move(window)) {}
  qvl::media::HResult ShowSample(const qvl::media::SamplePtr& sample, RefTime time) override {
    const qvl::media::VideoFrame* frame = sample ? sample->Frame().get() : nullptr;
    if (frame != nullptr && frame->Plane(0) != nullptr) {
      const std::uint8_t luma = frame->Plane(0)[(frame->Height() / 2) * frame->Stride(0) + frame->Width() / 2];
      const bool white = luma > 128;
      std::lock_guard guard(lock_);
      if (white && !white_) flashes_.push_back(SteadyNow());
      white_ = white;
    }
    return window_->ShowSample(sample, time);
  }
  std::vector<RefTime> Flashes() {
    std::lock_guard guard(lock_);
    return flashes_;
  }
  void PrepareSample(const qvl::media::SamplePtr& sample) override { window_->PrepareSample(sample); }
  qvl::media::RefTime PresentLead() const override { return window_->PresentLead(); }
  void BeginStream() override { window_->BeginStream(); }
  void SetMediaType(const qvl::media::MediaType& type) override { window_->SetMediaType(type); }
  qvl::media::HResult SetVideoPosition(const qvl::media::NormalizedRect* source, const qvl::media::Rect* destination) override {
    return window_->SetVideoPosition(source, destination);
  }
  qvl::media::HResult GetVideoPosition(qvl::media::NormalizedRect& source, qvl::media::Rect& destination) const override {
    return window_->GetVideoPosition(source, destination);
  }
  qvl::media::HResult GetNativeVideoSize(qvl::media::VideoSize* size, qvl::media::VideoSize* aspect) const override {
    return window_->GetNativeVideoSize(size, aspect);
  }
  qvl::media::HResult SetAspectRatioMode(std::uint32_t mode) override { return window_->SetAspectRatioMode(mode); }
  qvl::media::HResult GetAspectRatioMode(std::uint32_t& mode) const override { return window_->GetAspectRatioMode(mode); }
  qvl::media::HResult RepaintVideo() override { return window_->RepaintVideo(); }
  qvl::media::HResult GetCurrentImage(qvl::media::VideoImage& image) override { return window_->GetCurrentImage(image); }
  qvl::media::HResult GetProcAmpRange(std::uint32_t property, qvl::media::ProcAmpValueRange& range) const override {
    return window_->GetProcAmpRange(property, range);
  }
  qvl::media::HResult SetProcAmpValues(std::uint32_t mask, const qvl::media::ProcAmpValues& values) override {
    return window_->SetProcAmpValues(mask, values);
  }
  qvl::media::HResult GetProcAmpValues(std::uint32_t mask, qvl::media::ProcAmpValues& values) const override {
    return window_->GetProcAmpValues(mask, values);
  }
  qvl::media::HResult SetNominalRange(std::uint32_t range) override { return window_->SetNominalRange(range); }
  qvl::media::HResult SetResizerType(int type) override { return window_->SetResizerType(type); }
  qvl::media::HResult GetResizerType(int& type) const override { return window_->GetResizerType(type); }
  void SetDisplayChangedSink(std::function<void()> sink) override { window_->SetDisplayChangedSink(std::move(sink)); }
  void SetDeviceErrorSink(std::function<void(qvl::media::HResult)> sink) override {
    window_->SetDeviceErrorSink(std::move(sink));
  }
  bool Snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) override {
    return window_->Snapshot(path, format, quality, width, height, keepNative);
  }

 private:
  std::shared_ptr<qvl::media::VideoDisplay> window_;
  std::mutex lock_;
  bool white_ = false;
  std::vector<RefTime> flashes_;
};

// A process with its standard output and error read into a string; waits for its end.
std::string Run(const std::vector<std::string>& argv) { return qvl::testing::RunProgram(argv, nullptr, true); }

// A private X server for both players' pictures, and the toolkit on it for ours.
struct Screen {
  qvl::testing::PrivateXServer x{640, 480};
  std::unique_ptr<QApplication> app;
  Screen() {
    if (x.Display().empty()) return;
    ::setenv("DISPLAY", x.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "bench_lipsync";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
  }
  bool Ready() const { return app != nullptr; }
};

Screen& Display() {
  static Screen screen;
  return screen;
}

// The centre of the 320x240 picture each player shows at the screen's top left corner.
constexpr int kWatchX = 160;
constexpr int kWatchY = 120;

// The node that relays the file as a live channel: what it holds (two seconds) at once, then
// at the stream's own pace.
const std::string kChannelId = "0123456789ABCDEF0123456789ABCDEF";

qvl::testing::StandInNode& Node() {
  static qvl::testing::StandInNode node;
  static const bool added = [] {
    qvl::testing::StandInNode::Channel channel;
    channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(File()), 300000);
    channel.chunk = 4096;
    channel.bytesPerSecond = channel.stream.size() / static_cast<std::size_t>(Seconds());
    channel.burstBytes = channel.bytesPerSecond * 2;
    node.AddChannel(kChannelId, channel);
    return true;
  }();
  (void)added;
  return node;
}

// Plays address through the engine until it ends (a file's end event, a stream's rebuild).
void PlayOurs(benchmark::State& state, const std::wstring& address) {
  const auto latency = std::chrono::milliseconds(state.range(0));
  if (File().empty()) return state.SkipWithError("ffmpeg could not make the file");
  if (!Server().Ready()) return state.SkipWithError("no pulseaudio to start");
  if (!Display().Ready()) return state.SkipWithError("no Xvfb to start");
  Offsets offsets, handoff;
  double lead = 0;
  for (auto _ : state) {
    Server().monitor->Clear();
    utl::SyncLog log;
    QWidget frame;
    frame.setWindowFlag(Qt::FramelessWindowHint);
    frame.setGeometry(0, 0, 320, 240);
    frame.show();
    auto video = qvl::video::VideoWindow::Create(&frame);
    while (!video->Surface()->isExposed()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    const qvl::media::Rect whole{0, 0, 320, 240};
    video->SetVideoPosition(nullptr, &whole);
    auto display = std::make_shared<FlashDisplay>(video);
    PixelWatch watch(Display().x.Display(), kWatchX, kWatchY);
    std::atomic<qvl::media::AudioRenderer*> audio{nullptr};
    std::atomic<int> ended{0};
    dsp::BuilderParts parts = dsp::BuilderParts::Defaults();
    parts.audioRenderer = [&]() -> std::shared_ptr<dsp::IBaseAudioRenderer> {
      struct Watched : dsp::DSR {
        using DSR::DSR;
        std::atomic<qvl::media::AudioRenderer*>* audio = nullptr;
        bool create(qvl::media::FilterGraph* graph) override {
          if (!DSR::create(graph)) return false;
          *audio = static_cast<qvl::media::AudioRenderer*>(getFilter());
          return true;
        }
      };
      auto renderer = std::make_shared<Watched>(
          [latency] { return std::make_unique<qvl::media::PulseOutput>(latency); });
      renderer->audio = &audio;
      return renderer;
    };
    dsp::PlayerWindow window;
    window.display = display;
    window.post = [&](unsigned message, std::uintptr_t code, std::intptr_t) {
      if (message == dsp::kPlayerEventMessage && code == 2) ++ended;
    };
    dsp::DSPlayer player(&log, parts);
    dsp::BuildConfig config;
    config.volume = 100;  // the beep as loud as mpv plays it
    config.connect.rebuildWait = 60;  // a stream's end counts down to its rebuild: the end here
    player.init(window, address, config);
    player.start();
    auto rebuilding = [&] {
      std::wstring status;
      return player.status.Get(status) && status.find(L"再構築") == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds() + 10);
    // The window draws on this thread: it waits for its events, woken now and then to look.
    QTimer wake;
    wake.start(20);
    while (ended == 0 && !rebuilding() && std::chrono::steady_clock::now() < deadline) {
      QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      if (auto* renderer = audio.load()) lead = static_cast<double>(renderer->Lead()) / kUnitsPerMs;
    }
    player.stop();
    offsets = Match(watch.Flashes(), Server().monitor->Onsets());
    handoff = Match(display->Flashes(), Server().monitor->Onsets());
    display.reset();
    video.reset();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  Report(state, offsets);
  state.counters["handoff_offset_mean_ms"] = handoff.mean;
  state.counters["handoff_offset_abs_max_ms"] = std::max(std::abs(handoff.min), std::abs(handoff.max));
  state.counters["lead_ms"] = lead;
}

void BM_LipSyncOurs(benchmark::State& state) { PlayOurs(state, qvl::file::FromPath(File())); }

void BM_LipSyncOursLive(benchmark::State& state) {
  const std::string address = "http://" + Node().HostPort() + "/pls/" + kChannelId;
  PlayOurs(state, std::wstring(address.begin(), address.end()));
}

void PlayMpv(benchmark::State& state, const std::string& target) {
  const int latency = static_cast<int>(state.range(0));
  if (File().empty()) return state.SkipWithError("ffmpeg could not make the file");
  if (!Server().Ready()) return state.SkipWithError("no pulseaudio to start");
  if (Run({"mpv", "--version"}).find("mpv") == std::string::npos) return state.SkipWithError("mpv is not installed");
  if (!Display().Ready()) return state.SkipWithError("no Xvfb to start");
  Offsets offsets;
  double avsync = 0;
  for (auto _ : state) {
    Server().monitor->Clear();
    PixelWatch watch(Display().x.Display(), kWatchX, kWatchY);
    const std::string out =
        Run({"mpv", "--no-config", "--vo=x11", "--ao=pulse", "--pulse-buffer=" + std::to_string(latency), "--hwdec=no",
             "--geometry=320x240+0+0", "--no-border", "--osd-level=0", "--no-osc", "--keep-open=no",
             "--term-status-msg=AVSYNC ${avsync}", target});
    offsets = Match(watch.Flashes(), Server().monitor->Onsets());
    // mpv's own figure, once playback has settled.
    static const std::regex kLine("AVSYNC +(-?[0-9.]+)");
    std::vector<double> values;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), kLine); it != std::sregex_iterator(); ++it) {
      values.push_back(std::stod((*it)[1]) * 1000);
    }
    const std::size_t from = values.size() / 4;
    double sum = 0;
    for (std::size_t i = from; i < values.size(); ++i) sum += values[i];
    avsync = values.size() > from ? sum / static_cast<double>(values.size() - from) : 0;
  }
  Report(state, offsets);
  state.counters["mpv_avsync_mean_ms"] = avsync;
}

void BM_LipSyncMpv(benchmark::State& state) { PlayMpv(state, File().string()); }

void BM_LipSyncMpvLive(benchmark::State& state) { PlayMpv(state, Node().StreamUrl(kChannelId)); }

// The file's own offset: each beep's first sample minus its white frame, as ffmpeg decodes them.
void BM_LipSyncContent(benchmark::State& state) {
  if (File().empty()) return state.SkipWithError("ffmpeg could not make the file");
  Offsets offsets;
  for (auto _ : state) {
    const std::string frames = Run({"ffmpeg", "-nostdin", "-hide_banner", "-i", File().string(), "-an", "-vf",
                                    "signalstats,metadata=print:key=lavfi.signalstats.YAVG", "-f", "null", "-"});
    static const std::regex kFrame("pts_time:([0-9.]+)[^\\n]*\\n[^\\n]*YAVG=([0-9.]+)");
    std::vector<RefTime> flashes;
    bool white = false;
    for (auto it = std::sregex_iterator(frames.begin(), frames.end(), kFrame); it != std::sregex_iterator(); ++it) {
      const bool now = std::stod((*it)[2]) > 128;
      if (now && !white) flashes.push_back(static_cast<RefTime>(std::stod((*it)[1]) * kUnitsPerSecond));
      white = now;
    }
    const std::string pcm = Run({"ffmpeg", "-nostdin", "-v", "error", "-i", File().string(), "-vn", "-ac", "1",
                                 "-ar", "44100", "-f", "s16le", "-"});
    std::vector<RefTime> beeps;
    int quiet = qvl::testing::SinkMonitor::kQuietFrames;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
      const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[i]) | (static_cast<std::uint8_t>(pcm[i + 1]) << 8));
      if (std::abs(static_cast<int>(v)) >= qvl::testing::SinkMonitor::kThreshold) {
        if (quiet >= qvl::testing::SinkMonitor::kQuietFrames) beeps.push_back(static_cast<RefTime>(i / 2) * kUnitsPerSecond / 44100);
        quiet = 0;
      } else if (quiet < qvl::testing::SinkMonitor::kQuietFrames) {
        ++quiet;
      }
    }
    offsets = Match(flashes, beeps);
  }
  Report(state, offsets);
}

// The output latencies; the short run has the smallest.
void Latencies(benchmark::internal::Benchmark* b) {
  b->Arg(30);
  if (!qvl::bench::ShortRun()) b->Arg(200)->Arg(700)->Arg(1400);
}

}  // namespace

BENCHMARK(BM_LipSyncContent)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncOurs)->Apply(Latencies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncMpv)->Apply(Latencies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncOursLive)->Apply(Latencies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LipSyncMpvLive)->Apply(Latencies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
