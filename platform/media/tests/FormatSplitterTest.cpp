#include "platform/media/FormatSplitter.h"

#include <gtest/gtest.h>

#include "platform/media/FilterGraph.h"
#include "platform/media/tests/TestSink.h"
#include "testing/main/SourceTree.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/HeldSource.h"

namespace qvl::media {
namespace format_splitter_test {

using namespace std::chrono_literals;

// A Matroska file whose second cluster comes 9e15 ms after the first: that time in reference
// units does not fit 64 bits, so after a seek the packet goes out untimed, as a break in the
// stream, and the one before it keeps its time.
TEST(FormatSplitter, ATimestampBeyondSixtyFourBitsGoesOutAsADiscontinuity) {
  FilterGraph graph;
  auto source = std::make_shared<testing::HeldSource>(
      testing::ReadFileBytes(testing::SourceTreePath("fuzz/seeds/format_splitter/timestamp-jump-9e15ms.mkv")),
      testing::HeldSource::Form::File);
  auto splitter = std::make_shared<FormatSplitter>();
  MediaType audio;
  audio.major = MajorType::Audio;
  auto sink = std::make_shared<test::TestSink>(audio);
  ASSERT_TRUE(Succeeded(graph.AddFilter(source, "Source")));
  ASSERT_TRUE(Succeeded(graph.AddFilter(splitter, "Splitter")));
  ASSERT_TRUE(Succeeded(graph.AddFilter(sink, "Sink")));
  ASSERT_TRUE(Succeeded(graph.ConnectDirect(source->Output(), splitter->Input())));
  OutputPin* output = splitter->FirstOutputPin();
  ASSERT_NE(output, nullptr);
  ASSERT_TRUE(Succeeded(graph.Connect(*output, sink->Input())));
  const RefTime target = 10 * kUnitsPerMs;
  ASSERT_TRUE(Succeeded(graph.SetPositions(target, std::nullopt)));
  ASSERT_TRUE(Succeeded(graph.Run()));
  ASSERT_TRUE(sink->WaitForEnd());
  graph.Stop();
  const auto samples = sink->Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_TRUE(samples[0].timed);
  EXPECT_EQ(samples[0].start, -target);
  EXPECT_FALSE(samples[1].timed);
  EXPECT_TRUE(samples[1].discontinuity);
}

}  // namespace format_splitter_test
}  // namespace qvl::media
