// Windows Media copy throughput from the local MMS-over-HTTP stand-in node, against ffmpeg
// copying the same stream ("ffmpeg -i mmsh://… -c copy"). QVL_BENCH_ASF_SECONDS (default 60)
// sizes the stream (640x480 WMV2 at 2 Mbit/s and WMA2; 5 s in the short run).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/ShortRun.h"
#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/wmcopy/WindowsMediaCopy.h"
#include "testing/asf/AsfFixture.h"
#include "testing/asf/MmshStandIn.h"
#include "testing/media/FlvFixture.h"

namespace {

using namespace qvl;

// Both benchmarks share this one stream. The server is declared before the node built on it, so it
// is destroyed after it. The process id in the output name keeps two runs of the bench at the same
// time from writing one file.
struct Stream {
  testing::TestHttpServer server;
  std::unique_ptr<testing::MmshStandIn> node;
  std::filesystem::path source;
  std::filesystem::path out = std::filesystem::temp_directory_path() /
                              ("qvl-bench-asf-" + std::to_string(::getpid()) + ".wmv");
  std::size_t bytes = 0;

  Stream() {
    const int seconds = qvl::bench::Sized("QVL_BENCH_ASF_SECONDS", 60, 5);
    source = testing::MakeAsf({.seconds = seconds, .framed = false, .size = "640x480", .videoKbps = 2000});
    // An empty path means no stream was made; the node then stays null, which is what both
    // benchmarks test before their loops.
    if (source.empty()) return;
    bytes = std::filesystem::file_size(source);
    node = std::make_unique<testing::MmshStandIn>(server, "/stream/A.wmv",
                                                  testing::SplitFile(testing::ReadFileBytes(source)),
                                                  testing::MmshStandIn::Options{});
  }
  ~Stream() { std::filesystem::remove(out); }
};

// Made at the first call, ahead of either timed loop, so encoding the source is never part of a
// figure.
Stream& TheStream() {
  static Stream stream;
  return stream;
}

void BM_QuorvelCopy(benchmark::State& state) {
  auto& s = TheStream();
  if (!s.node) {
    state.SkipWithError("ffmpeg could not make the stream");
    return;
  }
  for (auto _ : state) {
    // The environment and the copier are made anew inside the timing, as the yardstick pays for a
    // new ffmpeg process each iteration.
    recording::CWindowsMediaCopy::Environment env;
    env.framed = false;
    env.createReader = [] { return recording::CWindowsMediaCopy::MakeReader(10000); };
    auto copy = recording::CWindowsMediaCopy::Create(std::move(env));
    if (copy->Copy(text::FromUtf8(s.server.Url("/stream/A.wmv")), qvl::file::FromPath(s.out)) != asf::kOk) {
      state.SkipWithError("copy failed");
      return;
    }
  }
  // Counts the source file's size, not what was written, so both benchmarks divide the same bytes
  // by their times.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_QuorvelCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegCopy(benchmark::State& state) {
  auto& s = TheStream();
  if (!s.node) {
    state.SkipWithError("ffmpeg could not make the stream");
    return;
  }
  std::string url = "mmsh://" + s.server.HostPort() + "/stream/A.wmv";
  for (auto _ : state) {
    // Starts as a failure, so a run that sets no status is not taken for a success.
    int status = -1;
    // The output of the iteration before is still there: without -y ffmpeg would refuse to
    // overwrite it, as -nostdin leaves it nobody to ask.
    testing::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", url, "-c", "copy", "-f", "asf",
                         s.out.string()},
                        &status);
    if (status != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}
// Wall time, because the work happens in a child process whose CPU time the benchmark's own CPU
// clock does not count.
BENCHMARK(BM_FfmpegCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
