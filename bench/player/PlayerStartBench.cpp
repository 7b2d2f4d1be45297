// Start of the player to the first video frame on the screen, for a local FLV, against mpv
// opening the same file at the same place under the same X server.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/ShortRun.h"
#include "platform/process/Spawn.h"
#include "testing/main/ProgramCopy.h"

namespace {

namespace fs = std::filesystem;
constexpr int kLeft = 40, kTop = 40, kWidth = 320, kHeight = 240;

// The first call makes the folder, with a copy of the program and a 30 s clip; later calls return
// the same path. The process id in its name keeps simultaneous runs apart.
fs::path Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("qvl-bench-player-" + std::to_string(::getpid()));
    fs::create_directories(f);
    qvl::testing::CopyProgram(QVLPLAYER_EXE, f / "QVLPlayer", fs::copy_options::overwrite_existing);
    auto made = qvl::process::Spawn({"ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc2=size=320x240:rate=25", "-t", "30", "-c:v", "flv1",
                                                (f / "clip.flv").string()}});
    qvl::process::WaitForExit(made.pid);
    return f;
  }();
  return folder;
}

// Tells a picture from a black screen by every eighth pixel each way: a 320x240 grab gives 40 x 30
// = 1200 points, and more than 50 of them must be brighter than grey 40. An empty grab counts as
// not shown.
bool VideoShown() {
  const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, kLeft, kTop, kWidth, kHeight).toImage();
  int lit = 0;
  for (int y = 0; y < image.height(); y += 8)
    for (int x = 0; x < image.width(); x += 8)
      if (qGray(image.pixel(x, y)) > 40) ++lit;
  return lit > 50;
}

// Times each iteration from just before the spawn to the first grab that shows video, so the
// figure includes the grab itself and up to about one 5 ms pause.
void Measure(benchmark::State& state, const qvl::process::SpawnRequest& request) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto child = qvl::process::Spawn(request);
    if (!child) {
      state.SkipWithError("could not start");
      return;
    }
    const auto deadline = start + std::chrono::seconds(30);
    bool shown = false;
    while (!(shown = VideoShown()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taken before the kill, so that ending the player and waiting for black stay out of the
    // figure.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(child.pid, SIGKILL);
    qvl::process::WaitForExit(child.pid);
    // The screen must be black again before the next start.
    while (VideoShown()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Checked only after the player has ended, so a timeout leaves no process behind.
    if (!shown) {
      state.SkipWithError("no video within 30 s");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_QVLPlayerFirstFrame(benchmark::State& state) {
  const fs::path f = Folder();
  // Places the window on the rectangle VideoShown grabs: left 40, top 40, right 360, bottom 280.
  // The temporary stream closes the file at the end of the statement, before the player starts.
  std::ofstream(f / "QVLPlayer.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\"><placement left=\""
                                     << kLeft << "\" top=\"" << kTop << "\" right=\"" << kLeft + kWidth << "\" bottom=\""
                                     << kTop + kHeight << "\"/></root>\n";
  Measure(state, {(f / "QVLPlayer").string(), {(f / "clip.flv").string()}});
}

void BM_MpvFirstFrame(benchmark::State& state) {
  const fs::path f = Folder();
  const auto version = qvl::process::Spawn({"mpv", {"--version"}});
  // A failed start and a non-zero exit both skip the row.
  if (!version || qvl::process::WaitForExit(version.pid) != 0) return state.SkipWithError("mpv is not installed");
  // The geometry comes to 320x240+40+40, the same rectangle as the player's.
  Measure(state, {"mpv", {"--no-config", "--really-quiet", "--ao=null", "--geometry=" + std::to_string(kWidth) + "x" +
                                  std::to_string(kHeight) + "+" + std::to_string(kLeft) + "+" + std::to_string(kTop),
                          (f / "clip.flv").string()}});
}

// UseManualTime makes the library report what Measure passes to SetIterationTime.
BENCHMARK(BM_QVLPlayerFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qvl::bench::Repeated(5));
BENCHMARK(BM_MpvFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qvl::bench::Repeated(5));

}  // namespace

int main(int argc, char** argv) {
  // Constructed first because primaryScreen and the grabs need it; it also takes Qt's own options
  // out of argv before the benchmark library parses the rest.
  QGuiApplication application(argc, argv);
  if (!QGuiApplication::primaryScreen()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing.
  fs::remove_all(Folder(), ignored);
  return 0;
}
