// FLV splitter throughput on a large local file (made at bench time: an ffmpeg-made 640x360
// H.264/AAC FLV whose media is repeated to QVL_BENCH_FLV_MB megabytes, default 1024, 16 in the
// short run), against
// libavformat's FLV demuxer reading the same file. Both deliver the same packets (count and
// payload bytes are reported); the figure to compare is packets per second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "bench/ShortRun.h"
#include "bench/engine/BenchStreams.h"
#include "platform/media/AsyncFileSource.h"

namespace {

using namespace std::chrono_literals;

struct LargeFile {
  std::filesystem::path path;
  bool keep = false;
  LargeFile() {
    // QVL_BENCH_FLV_PATH: a file made by an earlier run, kept and reused.
    if (const char* given = std::getenv("QVL_BENCH_FLV_PATH"); given && std::filesystem::exists(given)) {
      path = given;
      keep = true;
      return;
    }
    const std::uint64_t size = qvl::bench::Sized("QVL_BENCH_FLV_MB", 1024, 16) * (1ull << 20);
    path = bench::MakeLargeFlv(size);
    if (const char* given = std::getenv("QVL_BENCH_FLV_PATH"); given && *given) {
      std::filesystem::rename(path, given);
      path = given;
      keep = true;
    }
  }
  ~LargeFile() {
    if (!keep) std::filesystem::remove(path);
  }
};

// Read once before either side runs, so neither pays for the first read from the disk.
void Warm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
  }
}

const LargeFile& File() {
  static LargeFile file;
  static const bool warmed = (Warm(file.path), true);
  (void)warmed;
  return file;
}

std::uint64_t libavPackets = 0, libavBytes = 0;

void BM_LibavformatFlvDemuxer(benchmark::State& state) {
  const auto& file = File();
  for (auto _ : state) {
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, file.path.c_str(), nullptr, nullptr) < 0) {
      state.SkipWithError("libavformat cannot open the file");
      return;
    }
    AVPacket* packet = av_packet_alloc();
    std::uint64_t packets = 0, bytes = 0;
    while (av_read_frame(context, packet) >= 0) {
      ++packets;
      bytes += static_cast<std::uint64_t>(packet->size);
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    libavPackets = packets;
    libavBytes = bytes;
  }
  state.counters["packets"] = static_cast<double>(libavPackets);
  state.counters["payload_MB"] = static_cast<double>(libavBytes) / (1 << 20);
  state.counters["packets_per_s"] = benchmark::Counter(static_cast<double>(libavPackets), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file.path)) / (1 << 20);
}

void BM_FlvSplitter(benchmark::State& state) {
  const auto& file = File();
  std::uint64_t packets = 0, bytes = 0;
  for (auto _ : state) {
    bench::SplitterPipeline pipeline;
    auto source = std::make_shared<qvl::media::AsyncFileSource>();
    if (qvl::media::Failed(source->Load(file.path)) || !pipeline.Build(source, source->Output())) {
      state.SkipWithError("the splitter did not connect");
      return;
    }
    pipeline.graph.Run();
    if (!pipeline.WaitForEnd(3600s)) {
      state.SkipWithError("the stream did not end");
      return;
    }
    packets = pipeline.Packets();
    bytes = pipeline.Bytes();
    pipeline.graph.Stop();
  }
  state.counters["packets"] = static_cast<double>(packets);
  state.counters["payload_MB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["packets_per_s"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
  state.counters["same_packets_as_libavformat"] = packets == libavPackets && bytes == libavBytes ? 1 : 0;
}

BENCHMARK(BM_LibavformatFlvDemuxer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlvSplitter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
