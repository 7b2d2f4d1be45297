/*
 * Runs the ASF network source in a real filter graph against a local HTTP server that plays an
 * mmsh node. Each test makes a small ASF file, serves its parts, lets the source build its reader
 * filter, joins a recording sink to each reader output and runs the graph. The results come from
 * three places: the samples in the sinks, the progress and counts the source gives, and the
 * buffering events queued in the graph.
 */
#include <gtest/gtest.h>

#include "platform/media/DecoderCatalogue.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "player/engine/WMASFSource.h"
#include "player/engine/tests/EngineFixture.h"
#include "player/engine/tests/RecordingSink.h"
#include "testing/asf/AsfFixture.h"
#include "testing/asf/MmshStandIn.h"
#include "testing/media/FlvFixture.h"

namespace dsp::test {
namespace wmasfsource_test {

using namespace std::chrono_literals;
using namespace qvl::media;

// Widens char by char, which is right for ASCII only; an address with other characters has to come
// percent-encoded.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

struct Sinks {
  std::shared_ptr<RecordingSink> audio, video;
};

// Each output of the reader into a sink of its own.
Sinks ConnectSinks(FilterGraph& graph, WMASFSource& source) {
  Sinks sinks;
  // The first media type a pin offers decides its sink, so each pin must offer at least one. A
  // pointer stays null if no pin has that major type, which is why callers check both before use.
  for (Pin* pin : source.readerFilter()->Pins()) {
    const MajorType major = pin->MediaTypes().front().major;
    auto sink = std::make_shared<RecordingSink>(major);
    (major == MajorType::Video ? sinks.video : sinks.audio) = sink;
    graph.AddFilter(sink, major == MajorType::Video ? "Video" : "Audio");
    EXPECT_TRUE(Succeeded(graph.ConnectDirect(*static_cast<OutputPin*>(pin), sink->Input())));
  }
  return sinks;
}

// Empties the queue without waiting and drops events of other codes, so each call returns only
// what was raised since the last one. In the result, 1 is a start of buffering and 0 its end.
std::vector<std::intptr_t> BufferingEvents(FilterGraph& graph) {
  std::vector<std::intptr_t> buffering;
  GraphEvent event;
  while (graph.Events().GetEvent(event, 0ms) == kOk) {
    if (event.code == event::kBufferingData) buffering.push_back(event.param1);
  }
  return buffering;
}

TEST(WMASFSource, DeliversSamplesAndBufferingFromAnMmshStream) {
  const auto file = qvl::testing::MakeAsf({.framed = false});
  ASSERT_FALSE(file.empty());
  const auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(file));
  qvl::testing::TestHttpServer server;
  qvl::testing::MmshStandIn node(server, "/stream/A.wmv", parts, {});
  const auto probe = qvl::testing::ProbeMedia(file);

  FilterGraph graph;
  WMASFSource source(L"NSPlayer/12.00", 5000);
  ASSERT_TRUE(source.create(&graph, Wide(server.Url("/stream/A.wmv"))));
  EXPECT_EQ(source.getType(), 2);
  const auto [audio, video] = ConnectSinks(graph, source);
  for (Pin* pin : source.readerFilter()->Pins()) {
    const MediaType type = pin->MediaTypes().front();
    if (type.major == MajorType::Video) {
      EXPECT_EQ(type.sub, subtype::kWmv2);
      EXPECT_EQ(type.video.width, 160);
      EXPECT_FALSE(DecoderCatalogue::System()->Candidates(type).empty());
    } else {
      EXPECT_EQ(type.sub, subtype::kWma2);
      EXPECT_FALSE(DecoderCatalogue::System()->Candidates(type).empty());
    }
  }
  ASSERT_TRUE(audio && video);
  ASSERT_TRUE(Succeeded(graph.Run()));
  // Both streams must have ended before the counts are compared, or samples still on their way
  // would be missing from the sum.
  ASSERT_TRUE(audio->WaitForEnd());
  ASSERT_TRUE(video->WaitForEnd());
  const int delivered = static_cast<int>(audio->Samples().size() + video->Samples().size());
  int expected = 0;
  for (int n : probe.packets) expected += n;
  EXPECT_EQ(delivered, expected);
  EXPECT_TRUE(video->Samples().front().sync);
  // Only the earlier of the two streams has to start at 0; the other may begin a little later.
  EXPECT_EQ(std::min(audio->Samples().front().start, video->Samples().front().start), 0);
  int count = 0;
  EXPECT_TRUE(source.getPacketCount(count));
  EXPECT_EQ(count, expected);
  int percent = -1;
  EXPECT_TRUE(source.getBufferProgress(percent));
  EXPECT_EQ(percent, 100);
  int kbps = -1;
  EXPECT_TRUE(source.getBitrate(kbps));
  EXPECT_GE(kbps, 0);
  // Buffering started and ended, as graph events.
  EXPECT_EQ(BufferingEvents(graph), (std::vector<std::intptr_t>{1, 0}));
  graph.Stop();
}

// The reader's thread leaves a stall some time after the stop; it tells the filter, and the filter
// tells a graph that is no longer playing it (and may be gone) nothing.
TEST(WMASFSource, AStreamStoppedWhileItStallsRaisesNothingAfterTheStop) {
  const auto file = qvl::testing::MakeAsf({.framed = false});
  ASSERT_FALSE(file.empty());
  const auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(file));
  qvl::testing::TestHttpServer server;
  // Integer division: with 90 packets, for example, the node stalls after 30, so data has flowed
  // before the stall and more is still due.
  qvl::testing::MmshStandIn node(server, "/stream/停止.wmv", parts, {.stallAfterPackets = parts.packets.size() / 3});
  FilterGraph graph;
  WMASFSource source(L"NSPlayer/12.00", 5000);
  ASSERT_TRUE(source.create(&graph, Wide(server.Url("/stream/%E5%81%9C%E6%AD%A2.wmv"))));
  const auto sinks = ConnectSinks(graph, source);
  ASSERT_TRUE(sinks.audio && sinks.video);
  ASSERT_TRUE(Succeeded(graph.Run()));
  // The first data ends the initial buffering; then the stream stalls, and buffering begins again.
  std::vector<std::intptr_t> buffering;
  // Every poll empties the queue, so the events are gathered in one list across polls; counting
  // within a single poll could miss some.
  ASSERT_TRUE(WaitFor([&] {
    for (auto b : BufferingEvents(graph)) buffering.push_back(b);
    return buffering.size() >= 3;
  }));
  EXPECT_EQ(buffering, (std::vector<std::intptr_t>{1, 0, 1}));
  int percent = -1;
  EXPECT_TRUE(source.getBufferProgress(percent));
  EXPECT_EQ(percent, 0);
  // Stopped in the middle of the stall, with the last buffering start still without its end.
  ASSERT_TRUE(Succeeded(graph.Stop()));
  // The reader sees the stop and leaves its stall.
  ASSERT_TRUE(WaitFor([&] { return source.getBufferProgress(percent) && percent == 100; }));
  // Looked at only once the progress reads 100, when the reader has left its stall. Right after
  // the stop the queue could be empty merely because the reader had not got that far.
  EXPECT_EQ(BufferingEvents(graph), std::vector<std::intptr_t>{});
}

TEST(WMASFSource, AStreamThatDoesNotOpenLeavesNothingInTheGraph) {
  qvl::testing::TestHttpServer server;
  const auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(qvl::testing::MakeAsf({.framed = false})));
  qvl::testing::MmshStandIn node(server, "/stream/B.wmv", parts, {.status = 503});
  FilterGraph graph;
  WMASFSource source(L"NSPlayer/12.00", 3000);
  EXPECT_FALSE(source.create(&graph, Wide(server.Url("/stream/B.wmv"))));
  EXPECT_TRUE(graph.Filters().empty());
  // The same source is asked again after its failed open, this time with a local path, and must
  // again add no filter.
  EXPECT_FALSE(source.create(&graph, L"/tmp/some local file.wmv"));
  EXPECT_TRUE(graph.Filters().empty());
  int percent = 0;
  EXPECT_FALSE(source.getBufferProgress(percent));
}

}  // namespace
}  // namespace dsp::test
