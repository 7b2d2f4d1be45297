// Memory of a long live stream through the memory source in consuming mode: the stand-in node
// serves QVL_BENCH_LIVE_MB megabytes (default 400, about 35 minutes of a 1.6 Mbit/s channel; 16 in
// the short run) of
// FLV as fast as loopback carries it, through the HTTP loader, the memory source and the FLV
// splitter's live demux loop to counting sinks. The resident size is sampled as the stream
// goes; the loader's window (bytes held for the splitter) stays small and the resident size
// flat, whatever the length of the stream.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/ShortRun.h"
#include "bench/engine/BenchStreams.h"
#include "player/engine/URLBufferSource.h"
#include "testing/peercast/StandInNode.h"

namespace {

using namespace std::chrono_literals;

void BM_MemorySourceLongLiveStream(benchmark::State& state) {
  const std::uint64_t size = qvl::bench::Sized("QVL_BENCH_LIVE_MB", 400, 16) * (1ull << 20);
  qvl::testing::StandInNode node(qvl::testing::StandInNode::Form::PeerCastStation);
  qvl::testing::StandInNode::Channel channel;
  channel.stream = bench::MakeLongLiveStream(size);
  const std::uint64_t total = channel.stream.size();
  node.AddChannel("C4563F11FB63DAC1474E3D95570D570A", std::move(channel));
  const std::string url = node.StreamUrl("C4563F11FB63DAC1474E3D95570D570A");

  std::uint64_t rssStart = 0, rssMax = 0, rssEnd = 0, windowMax = 0, packets = 0;
  for (auto _ : state) {
    bench::SplitterPipeline pipeline;
    dsp::URLBufferSource source(L"bench", 10000);
    if (!source.create(&pipeline.graph, std::wstring(url.begin(), url.end())) ||
        !pipeline.Build(source.memFilter(), source.memFilter()->output())) {
      state.SkipWithError("the stream did not connect");
      return;
    }
    pipeline.graph.Run();
    auto& loader = source.memFilter()->loader();
    std::uint64_t nextReport = 0;
    std::fprintf(stderr, "received_MB  resident_MB  window_KB\n");
    while (!pipeline.WaitForEnd(200ms)) {
      const auto received = static_cast<std::uint64_t>(std::max<std::int64_t>(loader.getTotal(), 0));
      const std::uint64_t rss = bench::ResidentBytes();
      windowMax = std::max<std::uint64_t>(windowMax, loader.buffered());
      if (received >= total / 10 && rssStart == 0) rssStart = rss;
      if (rssStart != 0) rssMax = std::max(rssMax, rss);
      if (received >= nextReport) {
        std::fprintf(stderr, "%11.0f  %11.1f  %9.0f\n", received / 1048576.0, rss / 1048576.0,
                     loader.buffered() / 1024.0);
        nextReport += total / 20;
      }
    }
    rssEnd = bench::ResidentBytes();
    packets = pipeline.Packets();
    pipeline.graph.Stop();
  }
  state.counters["stream_MB"] = static_cast<double>(total) / (1 << 20);
  state.counters["packets"] = static_cast<double>(packets);
  state.counters["rss_at_10pct_MB"] = static_cast<double>(rssStart) / (1 << 20);
  state.counters["rss_max_after_MB"] = static_cast<double>(rssMax) / (1 << 20);
  state.counters["rss_end_MB"] = static_cast<double>(rssEnd) / (1 << 20);
  state.counters["window_max_MB"] = static_cast<double>(windowMax) / (1 << 20);
}

BENCHMARK(BM_MemorySourceLongLiveStream)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
