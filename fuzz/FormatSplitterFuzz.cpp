// A file in any container libavformat knows (the player's splitter for all but FLV and ASF):
// opened, its streams given pins, played to the end, seeked and played again.
#include <chrono>
#include <memory>
#include <vector>

#include "platform/media/FilterGraph.h"
#include "platform/media/FormatSplitter.h"
#include "platform/media/tests/TestSink.h"
#include "testing/media/HeldSource.h"

namespace {

using namespace qvl::media;
using namespace std::chrono_literals;

// The sinks are waited for one after another, each given its own 2 s, so the waits of several
// outputs can add up.
void WaitForEnd(const std::vector<std::shared_ptr<test::TestSink>>& sinks) {
  for (const auto& sink : sinks) sink->WaitForEnd(2s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FilterGraph graph;
  auto source = std::make_shared<qvl::testing::HeldSource>(std::vector<std::uint8_t>(data, data + size),
                                                           qvl::testing::HeldSource::Form::File);
  auto splitter = std::make_shared<FormatSplitter>();
  graph.AddFilter(source, "Source");
  graph.AddFilter(splitter, "Splitter");
  // This must come before the pin loop, since the outputs depend on the streams found in the
  // source.
  if (Failed(graph.ConnectDirect(source->Output(), splitter->Input()))) return 0;
  std::vector<std::shared_ptr<test::TestSink>> sinks;
  for (Pin* pin : splitter->Pins()) {
    // Pins that are not outputs, such as the splitter's own input, give null here and are skipped.
    auto* output = dynamic_cast<OutputPin*>(pin);
    if (output == nullptr) continue;
    MediaType accept;
    // The sink asks only for the major type of the pin's first offer, so it fits whatever stream
    // the pin carries.
    accept.major = splitter->PinMediaTypes(*output).front().major;
    auto sink = std::make_shared<test::TestSink>(accept);
    graph.AddFilter(sink, "Sink");
    // A sink that fails to connect stays in the graph but is not waited for, as no data would
    // reach it.
    if (Succeeded(graph.ConnectDirect(*output, sink->Input()))) sinks.push_back(sink);
  }
  if (sinks.empty() || Failed(graph.Run())) return 0;
  WaitForEnd(sinks);
  graph.Stop();
  RefTime duration = 0;
  graph.GetDuration(duration);
  // For a 4 s file this seeks to 2 s and then back to 10 ms, covering a forward and a backward
  // jump.
  for (RefTime at : {duration / 2, RefTime{10 * kUnitsPerMs}}) {
    if (Failed(graph.SetPositions(at, std::nullopt)) || Failed(graph.Run())) break;
    WaitForEnd(sinks);
    graph.Stop();
  }
  return 0;
}
