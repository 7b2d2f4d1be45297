/*
 * Checks how an output queue holds back a producer that pushes faster than samples are delivered.
 * A Line joins a bare output pin to a test sink in a small graph, and the queue delivers through
 * that pin. Producers that are expected to block run on a thread of their own, while the test
 * looks on and then makes room or stops the queue. The bound by time may yield to a starving
 * stream; those by samples and bytes may not.
 */
#include "platform/media/OutputQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/media/FilterGraph.h"
#include "platform/media/tests/TestSink.h"
#include "testing/main/WaitFor.h"

namespace qvl::media {
namespace output_queue_test {

using namespace std::chrono_literals;
constexpr RefTime kMs = kUnitsPerMs;

// Every sample is 100 bytes, which the byte bound below counts on, and one unit long, so the
// spacing of the starts decides the queued time.
SamplePtr Timed(RefTime start) {
  auto sample = std::make_shared<MediaSample>();
  const std::uint8_t bytes[100] = {};
  sample->Assign(bytes, sizeof bytes);
  sample->SetTime(start, start + 1);
  return sample;
}

// An output pin with no stream of its own, the queue's alone.
class Pins : public Filter {
 public:
  explicit Pins(MediaType type) : Filter("Pins"), type_(std::move(type)) { output_ = &AddOutputPin("Out"); }
  OutputPin& Output() { return *output_; }
  std::vector<MediaType> PinMediaTypes(const Pin&) const override { return {type_}; }
  HResult CheckMediaType(const Pin&, const MediaType& type) const override {
    return type == type_ ? kOk : kInvalidMediaType;
  }

 private:
  MediaType type_;
  // Points at the pin made by the base class's AddOutputPin.
  OutputPin* output_;
};

// The pin into a sink: what the queue delivers arrives.
struct Line {
  Line() {
    MediaType type;
    type.major = MajorType::Audio;
    source = std::make_shared<Pins>(type);
    sink = std::make_shared<test::TestSink>(type);
    EXPECT_TRUE(Succeeded(graph.AddFilter(source, "Source")));
    EXPECT_TRUE(Succeeded(graph.AddFilter(sink, "Sink")));
    EXPECT_TRUE(Succeeded(graph.Connect(source->Output(), sink->Input())));
  }
  // Stops the graph before the members are destroyed. In the tests the queue is declared after the
  // Line, so it goes first, while its pin still exists.
  ~Line() { graph.Stop(); }
  FilterGraph graph;
  std::shared_ptr<Pins> source;
  std::shared_ptr<test::TestSink> sink;
};

OutputQueue::Limits Second() {
  OutputQueue::Limits limits;
  limits.maxDuration = 1000 * kMs;
  return limits;
}

TEST(OutputQueueTest, FullByTimeItHoldsTheProducerUntilSamplesAreDelivered) {
  Line line;
  OutputQueue queue(line.source->Output(), Second());
  // Paused, the sink holds the first sample it is given until it runs.
  ASSERT_TRUE(Succeeded(line.graph.Pause()));
  queue.Start();
  ASSERT_TRUE(queue.Push(Timed(0)));
  // Once the first sample has left the queue, the count below is exactly the eleven pushed next.
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return queue.Size() == 0; }));
  // From 100 to 1100 ms the samples span 1000 ms, just the bound, so none of these pushes has to
  // wait.
  for (RefTime t = 100 * kMs; t <= 1100 * kMs; t += 100 * kMs) ASSERT_TRUE(queue.Push(Timed(t)));
  EXPECT_EQ(queue.Size(), 11u);
  // Another stream of the reader has nothing queued: waiting here would stall it too.
  EXPECT_TRUE(queue.Push(Timed(1600 * kMs), [] { return true; }));
  std::atomic<bool> pushed{false};
  // No stream is starving this time, so the bound holds and the push waits.
  std::thread producer([&] { pushed = queue.Push(Timed(2700 * kMs), [] { return false; }); });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(pushed.load());
  ASSERT_TRUE(Succeeded(line.graph.Run()));
  producer.join();
  EXPECT_TRUE(pushed.load());
  // The held sample, the eleven, the one let through and the one that waited make 14.
  EXPECT_TRUE(line.sink->WaitFor(14));
  queue.Stop();
}

TEST(OutputQueueTest, TheSampleAndByteBoundsDoNotGiveWayToAStarvingStream) {
  struct Case {
    std::size_t samples, bytes;
  };
  // Either bound is met by the third sample: two fill the first case's count, and 300 bytes would
  // exceed the second's 250.
  for (const Case c : {Case{2, 1u << 20}, Case{100, 250}}) {
    SCOPED_TRACE(c.samples);
    Line line;
    OutputQueue::Limits limits;
    limits.maxSamples = c.samples;
    limits.maxBytes = c.bytes;
    // Never started, so nothing is taken out and only Stop can end the wait.
    OutputQueue queue(line.source->Output(), limits);
    ASSERT_TRUE(queue.Push(Timed(0)));
    ASSERT_TRUE(queue.Push(Timed(1)));
    std::atomic<bool> done{false};
    // Starts as true so that the final check proves Push returned false. It is read only after the
    // join, unlike done, which is atomic because it is read while the thread runs.
    bool pushed = true;
    std::thread producer([&] {
      pushed = queue.Push(Timed(2), [] { return true; });
      done = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done.load());
    // Stopping wakes the producer and refuses the sample.
    queue.Stop();
    producer.join();
    EXPECT_FALSE(pushed);
  }
}

}  // namespace output_queue_test
}  // namespace qvl::media
