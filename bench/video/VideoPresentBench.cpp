// Presenting H.264 files (1080p30 and 720p30, made by ffmpeg) through the video renderer and
// its OpenGL window, at 1:1 and scaled 1.5 times with the bicubic resizer, against
// "mpv --no-config --vo=gpu --hwdec=no" (with --gpu-sw=yes, or it refuses Mesa's software GL) playing the same file for the same time on the same
// display. Reports CPU seconds per minute of video (decoding included, both sides) and dropped
// frames; mpv runs twice, with its own frame dropping and drawing every frame. Draw/ gives the
// window's own cost of a frame (no decoding, no scheduler). Needs an X server with OpenGL: run it as bench/video/run (Xvfb and Mesa) or on a desktop.
// QVL_BENCH_VIDEO_SECONDS (default 20, 2 in the short run, where Draw/ draws a frame once and 720p
// alone is presented) sizes the files.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "bench/ShortRun.h"
#include "platform/media/SteadyTimeSource.h"
#include "platform/media/SystemClock.h"
#include "platform/media/VideoFrame.h"
#include "platform/media/VideoRenderer.h"
#include "platform/video/VideoWindow.h"
#include "testing/media/FlvFixture.h"

extern char** environ;

namespace {

using namespace qvl;

int Seconds() {
  return qvl::bench::Sized("QVL_BENCH_VIDEO_SECONDS", 20, 2);
}

std::filesystem::path Fixture(int height) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("qvl-bench-video-" + std::to_string(height) + "-" + std::to_string(Seconds()) + ".mp4");
  if (std::filesystem::exists(path)) return path;
  const std::string size = height == 1080 ? "1920x1080" : "1280x720";
  int status = -1;
  testing::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=30", "-t",
                       std::to_string(Seconds()), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                       "-g", "60", path.string()},
                      &status);
  return status == 0 ? path : std::filesystem::path();
}

double CpuSeconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_video";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    video::VideoWindow::BeforeApplication();  // as the player starts
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The video window over a frame widget of the scaled 16:9 size, shown, with the picture
// filling it through the given resizer.
std::shared_ptr<video::VideoWindow> OpenWindow(QWidget& frame, int height, double scale, int type) {
  const int w = static_cast<int>(height * 16 / 9 * scale), h = static_cast<int>(height * scale);
  frame.resize(w, h);
  frame.show();
  auto window = std::make_shared<video::VideoWindow>(&frame);
  while (!window->Surface()->isExposed()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  window->SetAspectRatioMode(0);
  window->SetResizerType(type);
  const media::Rect dest{0, 0, w, h};
  window->SetVideoPosition(nullptr, &dest);
  return window;
}

// Decodes the file (every core, as mpv does) and hands each frame to the renderer at the
// decoder's pace; the renderer holds it back until its time.
void Feed(const std::filesystem::path& file, media::VideoRenderer& renderer, std::atomic<bool>& done) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
    done = true;
    return;
  }
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  AVStream* stream = format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, stream->codecpar);
  context->thread_count = 0;
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool first = true;
  std::int64_t origin = AV_NOPTS_VALUE;
  auto deliver = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      auto sample = std::make_shared<media::MediaSample>();
      sample->SetFrame(std::make_shared<const media::VideoFrame>(frame));
      if (origin == AV_NOPTS_VALUE) origin = frame->best_effort_timestamp;
      const media::RefTime t = av_rescale_q(frame->best_effort_timestamp - origin, stream->time_base, AVRational{1, 10000000});
      sample->SetTime(t, t + 333333);
      if (first) {
        media::MediaType type = media::MediaType::RawVideo(frame->width, frame->height, frame->format);
        type.video.avgTimePerFrame = 333333;
        sample->SetNewMediaType(type);
        first = false;
      }
      av_frame_unref(frame);
      renderer.Input().Receive(sample);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) deliver();
    av_packet_unref(packet);
  }
  avcodec_send_packet(context, nullptr);
  deliver();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  done = true;
}

void Present(benchmark::State& state, int height, double scale) {
  const auto file = Fixture(height);
  if (file.empty()) {
    state.SkipWithError("ffmpeg could not make the file");
    return;
  }
  App();
  for (auto _ : state) {
    QWidget frame;
    auto window = OpenWindow(frame, height, scale, 6);  // bicubic
    auto renderer = std::make_shared<media::VideoRenderer>(window);
    auto clock = std::make_shared<media::SystemClock>();
    renderer->SetSyncSource(clock);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto started = std::chrono::steady_clock::now();
    // As a graph starts: paused until the first frame came, then running.
    renderer->Pause();
    std::atomic<bool> done{false};
    std::thread feeder([&] { Feed(file, *renderer, done); });
    // The pin is fed without a connection, so the pause's completion is seen on the window: the
    // first frame drawn.
    while (window->FramesShown() == 0 && !done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    renderer->Run(clock->Now() + 10 * media::kUnitsPerMs);
    {
      // Waits in the event loop (the window draws there) and looks every 20 ms for the end.
      QEventLoop loop;
      QTimer timer;
      QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done && renderer->GetScheduler().IsIdle()) loop.quit();
      });
      timer.start(20);
      loop.exec();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    getrusage(RUSAGE_SELF, &after);
    feeder.join();
    renderer->Stop();
    const auto stats = renderer->Statistics();
    state.SetIterationTime(wall);
    state.counters["cpu_s_per_min"] = (CpuSeconds(after) - CpuSeconds(before)) / Seconds() * 60.0;
    state.counters["dropped"] = stats.framesDropped + window->FramesSkipped();
    state.counters["drawn"] = stats.framesDrawn - window->FramesSkipped();
    state.counters["skipped"] = window->FramesSkipped();
  }
}

// The window's own cost of one frame (conversion, scaling, flip; no decoding, no scheduler):
// the same decoded frame shown again and again as new frames, on the GUI thread. adjusted: with
// a video adjustment (procamp and the 16-235 output range) as the adjust page saves one.
void Draw(benchmark::State& state, int height, double scale, int type, bool adjusted) {
  const auto file = Fixture(height);
  if (file.empty()) {
    state.SkipWithError("ffmpeg could not make the file");
    return;
  }
  App();
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
    state.SkipWithError("the file does not open");
    return;
  }
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[index]->codecpar);
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* decoded = av_frame_alloc();
  std::shared_ptr<const media::VideoFrame> frame;
  while (!frame && av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0 &&
        avcodec_receive_frame(context, decoded) == 0) {
      frame = std::make_shared<const media::VideoFrame>(decoded);
    }
    av_packet_unref(packet);
  }
  av_frame_free(&decoded);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  QWidget widget;
  auto window = OpenWindow(widget, height, scale, type);
  if (adjusted) {
    window->SetProcAmpValues(15, media::ProcAmpValues{10.0f, 1.15f, 10.0f, 1.3f});
    window->SetNominalRange(2);
  }
  auto show = [&] {
    auto sample = std::make_shared<media::MediaSample>();
    sample->SetFrame(frame);
    window->ShowSample(sample, 0);
  };
  show();  // shaders built
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  int frames = 0;
  for (auto _ : state) {
    show();
    ++frames;
  }
  window->GrabFramebuffer();  // waits for the last one
  getrusage(RUSAGE_SELF, &after);
  state.counters["cpu_ms_per_frame"] = (CpuSeconds(after) - CpuSeconds(before)) * 1000.0 / frames;
  state.counters["cpu_s_per_min_30fps"] = (CpuSeconds(after) - CpuSeconds(before)) / frames * 30 * 60;
}

// allFrames: "--framedrop=no", so that mpv draws every frame as the renderer does (by default
// it drops frames it cannot draw in time, which lowers its CPU figure with them).
void Mpv(benchmark::State& state, int height, double scale, bool allFrames) {
  const auto file = Fixture(height);
  if (file.empty()) {
    state.SkipWithError("ffmpeg could not make the file");
    return;
  }
  const int width = height * 16 / 9;
  const int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
  const auto script = std::filesystem::temp_directory_path() / "qvl-bench-video-drops.lua";
  {
    std::ofstream out(script);
    out << "mp.add_hook('on_unload', 50, function()\n"
           "  io.stderr:write('QVLDROPS ' .. (mp.get_property_number('frame-drop-count') or -1) .. ' ' ..\n"
           "    (mp.get_property_number('decoder-frame-drop-count') or -1) .. '\\n')\nend)\n";
  }
  const auto log = std::filesystem::temp_directory_path() / "qvl-bench-video-mpv.log";
  for (auto _ : state) {
    std::vector<std::string> args = {"mpv", "--no-config", "--vo=gpu", "--gpu-sw=yes", "--hwdec=no", "--no-audio", "--really-quiet",
                                     "--geometry=" + std::to_string(w) + "x" + std::to_string(h) + "+0+0",
                                     "--length=" + std::to_string(Seconds()), "--script=" + script.string(),
                                     "--scale=bicubic", file.string()};
    if (allFrames) args.insert(args.end() - 1, "--framedrop=no");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    if (posix_spawnp(&pid, "mpv", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("mpv is not installed");
      return;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    double drops = -1;
    if (std::regex_search(text, m, std::regex("QVLDROPS (-?[0-9]+) (-?[0-9]+)"))) drops = std::stod(m[1]) + std::stod(m[2]);
    state.counters["cpu_s_per_min"] = CpuSeconds(usage) / Seconds() * 60.0;
    state.counters["dropped"] = drops;
  }
}

BENCHMARK_CAPTURE(Draw, 720p_1x, 720, 1.0, 6, false)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 720p_1x_adjusted, 720, 1.0, 6, true)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 720p_0_75x, 720, 0.75, 0, false)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 720p_0_75x_adjusted, 720, 0.75, 0, true)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 720p_1_5x_bicubic, 720, 1.5, 6, false)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 720p_1_5x_bicubic_two_pass, 720, 1.5, 12, false)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 1080p_1x, 1080, 1.0, 6, false)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 1080p_1_5x_bicubic, 1080, 1.5, 6, false)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw, 1080p_1_5x_linear, 1080, 1.5, 0, false)->Iterations(qvl::bench::Repeated(60))->Unit(benchmark::kMillisecond);
// Each size presented, beside mpv with and without its frame dropping; the short run has the
// smallest size alone.
const bool kPresentRows = [] {
  const struct {
    const char* name;
    int height;
    double scale;
  } sizes[] = {{"720p_1x", 720, 1.0}, {"720p_1_5x", 720, 1.5}, {"1080p_1x", 1080, 1.0}, {"1080p_1_5x", 1080, 1.5}};
  for (const auto& size : sizes) {
    if (qvl::bench::ShortRun() && size.height != 720) break;
    if (qvl::bench::ShortRun() && size.scale != 1.0) continue;
    const std::string name = size.name;
    benchmark::RegisterBenchmark(("Present/" + name).c_str(), Present, size.height, size.scale)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(("Mpv/" + name).c_str(), Mpv, size.height, size.scale, false)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(("Mpv/" + name + "_all_frames").c_str(), Mpv, size.height, size.scale, true)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
