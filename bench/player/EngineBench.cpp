// The playback engine against its yardsticks.
// - Decoding: a 720p30 H.264+AAC FLV played through the engine to renderers that show nothing,
//   on a clock that runs far ahead so nothing waits, in CPU seconds per minute of media, against
//   "ffmpeg -threads 0 -i file -f null -" on the same file. QVL_BENCH_PLAYER_SECONDS (default 60,
//   5 in the short run) sizes the file.
// - Start-up: a live channel from the local stand-in node, paced like a relay: the time from
//   start to the first video frame at the renderer.
// Both build with what the main window hands over at a first start (the settings' defaults: no
// initial buffer, the keyframe wait on).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench/ShortRun.h"
#include "platform/file/PathText.h"
#include "platform/media/SteadyTimeSource.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/DSR.h"
#include "player/engine/IBaseBuilder.h"
#include "player/engine/NullVideoRenderer.h"
#include "player/settings/PlayerConfig.h"
#include "utl/SyncLog.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

namespace {

using namespace std::chrono_literals;

int MediaSeconds() {
  return qvl::bench::Sized("QVL_BENCH_PLAYER_SECONDS", 60, 5);
}

const std::filesystem::path& File() {
  static const std::filesystem::path file = [] {
    // No sound server: the sound renderer drops what it is given, as a null renderer would.
    setenv("PULSE_SERVER", "unix:/nonexistent", 1);
    qvl::testing::FlvSpec spec;
    spec.seconds = MediaSeconds();
    spec.size = "1280x720";
    spec.rate = 30;
    spec.gop = 60;
    return qvl::testing::MakeFlv(spec);
  }();
  return file;
}

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A clock that runs a thousand times faster than the wall: every renderer wait passes at once.
class RacingTime : public qvl::media::TimeSource {
 public:
  qvl::media::RefTime Now() const override { return base_.Now() * 1000; }

 private:
  qvl::media::SteadyTimeSource base_;
};

struct Events {
  dsp::PlayerWindow Window() { return {}; }
};

// What the main window hands over when it opens an address, from the settings of a first start.
dsp::BuildConfig FirstStartConfig() {
  const sl::PlayerConfig c;
  return dsp::BuildConfig::FromSettings(c.audio.volume, c.audio.balance, c.audio.mute, c.video, c.detail);
}

void BM_EngineDecode(benchmark::State& state) {
  if (File().empty()) {
    state.SkipWithError("ffmpeg could not make the file");
    return;
  }
  double cpu = 0;
  const int frames = MediaSeconds() * 30;
  const qvl::media::RefTime audioEnd = (MediaSeconds() - 1) * qvl::media::kUnitsPerSecond;
  for (auto _ : state) {
    utl::SyncLog log;
    Events events;
    std::atomic<int> shown{0};
    std::atomic<qvl::media::RefTime> heard{0};
    dsp::BuilderParts parts = dsp::BuilderParts::Defaults();
    parts.clockTime = std::make_shared<RacingTime>();
    parts.videoRenderer = [&](bool) {
      struct Counted : dsp::NullVideoRenderer {
        std::atomic<int>* shown = nullptr;
        Counted() : NullVideoRenderer(false) {}
        bool create(qvl::media::FilterGraph* graph, std::shared_ptr<qvl::media::VideoDisplay> display) override {
          if (!NullVideoRenderer::create(graph, display)) return false;
          sink()->SetOnFrame([s = shown](qvl::media::RefTime) { ++*s; });
          return true;
        }
      };
      auto renderer = std::make_shared<Counted>();
      renderer->shown = &shown;
      return renderer;
    };
    parts.audioRenderer = [&] {
      struct Counted : dsp::DSR {
        std::atomic<qvl::media::RefTime>* heard = nullptr;
        bool create(qvl::media::FilterGraph* graph) override {
          if (!DSR::create(graph)) return false;
          static_cast<qvl::media::AudioRenderer*>(getFilter())->SetOnSample([h = heard](qvl::media::RefTime t) {
            *h = std::max(h->load(), t);
          });
          return true;
        }
      };
      auto renderer = std::make_shared<Counted>();
      renderer->heard = &heard;
      return renderer;
    };
    dsp::DSPlayer player(&log, parts);
    const double before = CpuSeconds(RUSAGE_SELF);
    player.init(events.Window(), qvl::file::FromPath(File()), FirstStartConfig());
    player.start();
    // Done when every frame has been shown and the sound has reached the last second.
    while (shown < frames || heard < audioEnd) std::this_thread::sleep_for(1ms);
    cpu += CpuSeconds(RUSAGE_SELF) - before;
    player.stop();
  }
  state.counters["cpu_s_per_media_min"] = cpu / state.iterations() / (MediaSeconds() / 60.0);
}

void BM_FfmpegDecode(benchmark::State& state) {
  if (File().empty()) {
    state.SkipWithError("ffmpeg could not make the file");
    return;
  }
  double cpu = 0;
  for (auto _ : state) {
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    int status = 0;
    qvl::testing::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-threads", "0", "-i", File().string(), "-f",
                              "null", "-"},
                             &status);
    cpu += CpuSeconds(RUSAGE_CHILDREN) - before;
    if (status != 0) state.SkipWithError("ffmpeg failed");
  }
  state.counters["cpu_s_per_media_min"] = cpu / state.iterations() / (MediaSeconds() / 60.0);
}

void BM_LiveStartUp(benchmark::State& state) {
  qvl::testing::FlvSpec spec;
  spec.seconds = 20;
  spec.gop = 25;
  const auto file = qvl::testing::MakeFlv(spec);
  if (file.empty()) {
    state.SkipWithError("ffmpeg could not make the file");
    return;
  }
  const std::string id = "0123456789ABCDEF0123456789ABCDEF";
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 60000);
  channel.chunk = 2048;
  channel.bytesPerSecond = channel.stream.size() / spec.seconds;
  node.AddChannel(id, channel);
  const std::string text = "http://" + node.HostPort() + "/pls/" + id;
  const std::wstring address(text.begin(), text.end());
  double total = 0;
  for (auto _ : state) {
    utl::SyncLog log;
    std::atomic<bool> shown{false};
    std::chrono::steady_clock::time_point first;
    dsp::BuilderParts parts = dsp::BuilderParts::Defaults();
    parts.videoRenderer = [&](bool) {
      struct Watched : dsp::NullVideoRenderer {
        std::function<void()> onFirst;
        bool create(qvl::media::FilterGraph* graph, std::shared_ptr<qvl::media::VideoDisplay> display) override {
          if (!NullVideoRenderer::create(graph, display)) return false;
          sink()->SetOnFrame([f = onFirst](qvl::media::RefTime) { f(); });
          return true;
        }
      };
      auto renderer = std::make_shared<Watched>();
      renderer->onFirst = [&] {
        if (!shown.exchange(true)) first = std::chrono::steady_clock::now();
      };
      return renderer;
    };
    dsp::DSPlayer player(&log, parts);
    player.init(dsp::PlayerWindow{}, address, FirstStartConfig());
    const auto start = std::chrono::steady_clock::now();
    player.start();
    while (!shown) std::this_thread::sleep_for(1ms);
    total += std::chrono::duration<double, std::milli>(first - start).count();
    player.stop();
  }
  state.counters["startup_ms"] = total / state.iterations();
}

}  // namespace

BENCHMARK(BM_EngineDecode)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FfmpegDecode)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LiveStartUp)->Iterations(qvl::bench::Repeated(5))->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
