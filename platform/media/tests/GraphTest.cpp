/*
 * Exercises a filter graph and the sample allocator with test filters and a clock that moves only
 * when a test moves it. Most graph tests build a Chain, connect it and then drive the graph
 * through Pause, Run, seek and Stop. Samples arrive asynchronously, so a test waits on the sink
 * before it looks at what came. Outcomes are read from the sink's recorded samples and segments,
 * from the pins' connections and from the graph's event queue. The allocator tests need no graph:
 * they take buffers straight from a pool and check what comes back.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/ManualTimeSource.h"
#include "platform/media/SystemClock.h"
#include "platform/media/tests/TestSink.h"
#include "platform/media/tests/TestSource.h"
#include "platform/media/tests/TestTransform.h"
#include "testing/main/WaitFor.h"

namespace qvl::media {
namespace graph_test {

using namespace std::chrono_literals;
using test::TestSink;
using test::TestSource;
using test::TestTransform;

MediaType Video(std::uint32_t sub) {
  MediaType t;
  t.major = MajorType::Video;
  t.sub = sub;
  t.format = FormatType::VideoInfo;
  return t;
}

// The two types differ only in their subtype. That is enough to keep the source from feeding the
// sink directly, so a connection has to go through the transform.
const MediaType kCoded = Video(FourCC('T', 'S', 'T', 'A'));
const MediaType kPlain = Video(FourCC('T', 'S', 'T', 'B'));
// Frame i starts at i * 40 ms, so the default chain of 25 frames lasts one second.
constexpr RefTime kFrame = 40 * kUnitsPerMs;

// source -> transform -> sink on a hand-moved clock.
struct Chain {
  std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>(kUnitsPerSecond);
  FilterGraph graph;
  std::shared_ptr<TestSource> source;
  std::shared_ptr<TestTransform> transform = std::make_shared<TestTransform>(kCoded, kPlain);
  std::shared_ptr<TestSink> sink = std::make_shared<TestSink>(kPlain);

  explicit Chain(int frames = 25)
      : source(std::make_shared<TestSource>(kCoded, TestSource::Ticks(frames, kFrame), frames * kFrame)) {
    graph.SetSyncSource(std::make_shared<SystemClock>(time));
    // Cleared after the clock is set, so that no event from setting it mixes with those a test
    // reads later.
    graph.Events().Clear();
    graph.AddFilter(source, "Source");
    graph.AddFilter(transform, "Transform");
    graph.AddFilter(sink, "Sink");
  }
  HResult Connect() { return graph.RenderStream(*source, MajorType::Video, *sink); }
  // Drains the queue without waiting: with a zero timeout GetEvent stops returning kOk as soon as
  // nothing is queued. Codes once read are gone, so a second call gives only newer ones.
  std::vector<long> Codes() {
    std::vector<long> codes;
    GraphEvent e;
    while (graph.Events().GetEvent(e, 0ms) == kOk) codes.push_back(e.code);
    return codes;
  }
};

TEST(FilterGraphTest, RenderStreamGoesThroughTheFilterInTheGraphAndPlaysToTheEnd) {
  Chain chain;
  ASSERT_EQ(chain.Connect(), kOk);
  EXPECT_EQ(chain.source->Output().ConnectedTo(), &chain.transform->Input());
  EXPECT_EQ(chain.transform->Output().ConnectedTo(), &chain.sink->Input());
  MediaType type;
  ASSERT_EQ(chain.sink->Input().ConnectionMediaType(type), kOk);
  EXPECT_EQ(type, kPlain);

  // Nothing moves the clock in this test, yet all 25 frames must arrive: the test sink does not
  // hold samples back to their times once the graph runs.
  ASSERT_EQ(chain.graph.Run(), kOk);
  ASSERT_TRUE(chain.sink->WaitForEnd());
  auto samples = chain.sink->Samples();
  ASSERT_EQ(samples.size(), 25u);
  EXPECT_TRUE(samples.front().discontinuity);
  EXPECT_EQ(samples[3].start, 3 * kFrame);
  EXPECT_EQ(chain.Codes(), std::vector<long>{event::kComplete});
  EXPECT_EQ(chain.graph.Stop(), kOk);
}

TEST(FilterGraphTest, PauseHoldsTheFirstSampleAndReportsIntermediateUntilItCame) {
  Chain chain;
  ASSERT_EQ(chain.Connect(), kOk);
  FilterState state = FilterState::Stopped;
  // A stopped graph has nothing to wait for, so even a zero timeout gets a settled answer. After
  // Pause the same call needs a real deadline.
  EXPECT_EQ(chain.graph.GetState(0ms, state), kOk);
  EXPECT_EQ(state, FilterState::Stopped);
  ASSERT_EQ(chain.graph.Pause(), kOk);
  EXPECT_EQ(chain.graph.GetState(qvl::testing::kWaitDeadline, state), kOk);  // the sink got its first sample
  EXPECT_EQ(state, FilterState::Paused);
  EXPECT_TRUE(chain.sink->Samples().empty());  // held back, not rendered
  ASSERT_EQ(chain.graph.Run(), kOk);
  ASSERT_TRUE(chain.sink->WaitForEnd());
  // The sample held during the pause is among these; were it lost on Run, only 24 would be
  // counted.
  EXPECT_EQ(chain.sink->Samples().size(), 25u);
  chain.graph.Stop();
}

TEST(FilterGraphTest, StreamTimeFollowsTheClockWhileRunningAndStandsWhilePaused) {
  Chain chain;
  ASSERT_EQ(chain.Connect(), kOk);
  ASSERT_EQ(chain.graph.Pause(), kOk);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  RefTime t = -1;
  ASSERT_EQ(chain.graph.GetStreamTime(t), kOk);
  EXPECT_EQ(t, 0);
  ASSERT_EQ(chain.graph.Run(), kOk);
  chain.time->AdvanceMs(10 + 500);  // the start delay, then half a second
  ASSERT_EQ(chain.graph.GetStreamTime(t), kOk);
  EXPECT_EQ(t, 500 * kUnitsPerMs);
  ASSERT_EQ(chain.graph.Pause(), kOk);
  // Three seconds pass on the clock while paused, and none of them may show in the stream time.
  chain.time->AdvanceMs(3000);
  ASSERT_EQ(chain.graph.GetStreamTime(t), kOk);
  EXPECT_EQ(t, 500 * kUnitsPerMs);
  RefTime position = 0;
  // Without a seek the segment begins at 0, so the position equals the stream time.
  ASSERT_EQ(chain.graph.GetCurrentPosition(position), kOk);
  EXPECT_EQ(position, 500 * kUnitsPerMs);
  // Each Run takes the 10 ms start delay anew. Of the 110 ms added next, 100 count, and 500 + 100
  // gives 600 ms.
  ASSERT_EQ(chain.graph.Run(), kOk);
  chain.time->AdvanceMs(10 + 100);
  ASSERT_EQ(chain.graph.GetStreamTime(t), kOk);
  EXPECT_EQ(t, 600 * kUnitsPerMs);
  chain.graph.Stop();
}

TEST(FilterGraphTest, SeekWhileRunningFlushesAndStartsANewSegmentAtThePosition) {
  // Ten seconds of frames, 250 * 40 ms, leave plenty of stream beyond the seek target.
  Chain chain(250);
  ASSERT_EQ(chain.Connect(), kOk);
  ASSERT_EQ(chain.graph.Run(), kOk);
  // Makes sure the seek meets a stream already flowing, so that there is a first segment and
  // something to flush.
  ASSERT_TRUE(chain.sink->WaitFor(3));
  const RefTime target = 100 * kFrame;
  ASSERT_EQ(chain.graph.SetPositions(target, std::nullopt), kOk);
  EXPECT_GE(chain.sink->Flushes(), 1);
  ASSERT_TRUE(chain.sink->WaitForEnd());
  auto segments = chain.sink->Segments();
  // One segment from the first start and one from the seek; a third would mean the source had
  // started over once too often.
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[1], target);
  // After the seek the samples start again at stream time 0.
  auto samples = chain.sink->Samples();
  // The last frame has index 249, and the segment begins at frame 100, so it is stamped 149 * 40
  // ms = 5960 ms.
  EXPECT_EQ(samples.back().start, (249 - 100) * kFrame);
  RefTime position = 0;
  chain.graph.GetCurrentPosition(position);
  EXPECT_GE(position, target);
  chain.graph.Stop();
}

TEST(FilterGraphTest, SeekWhileStoppedAppliesAtTheNextRun) {
  Chain chain(50);
  ASSERT_EQ(chain.Connect(), kOk);
  // Frames 40 to 49 remain after this position, hence the ten samples expected. The seek must
  // survive the change from stopped to running.
  ASSERT_EQ(chain.graph.SetPositions(40 * kFrame, std::nullopt), kOk);
  ASSERT_EQ(chain.graph.Run(), kOk);
  ASSERT_TRUE(chain.sink->WaitForEnd());
  EXPECT_EQ(chain.sink->Samples().size(), 10u);
  chain.graph.Stop();
}

// Two separate source and sink pairs share one graph. Each sink reaches its end by itself, but the
// graph may report completion only once, after both have.
TEST(FilterGraphTest, CompletionWaitsForEveryRenderer) {
  FilterGraph graph;
  graph.SetSyncSource(std::make_shared<SystemClock>(std::make_shared<ManualTimeSource>(1)));
  auto a = std::make_shared<TestSource>(kPlain, TestSource::Ticks(3, kFrame), 3 * kFrame);
  auto b = std::make_shared<TestSource>(kPlain, TestSource::Ticks(3, kFrame), 3 * kFrame);
  auto sinkA = std::make_shared<TestSink>(kPlain);
  auto sinkB = std::make_shared<TestSink>(kPlain);
  // The vector names its element type because the four pointers have different types and a plain
  // braced list would not deduce a common one.
  for (auto f : std::vector<std::shared_ptr<Filter>>{a, b, sinkA, sinkB}) graph.AddFilter(f, "");
  ASSERT_EQ(graph.ConnectDirect(a->Output(), sinkA->Input()), kOk);
  ASSERT_EQ(graph.Connect(b->Output(), sinkB->Input()), kOk);
  graph.Events().Clear();
  ASSERT_EQ(graph.Run(), kOk);
  ASSERT_TRUE(sinkA->WaitForEnd());
  ASSERT_TRUE(sinkB->WaitForEnd());
  GraphEvent e;
  // Waits for the event, as it may be queued a little after the second sink has seen its end.
  ASSERT_EQ(graph.Events().GetEvent(e, qvl::testing::kWaitDeadline), kOk);
  EXPECT_EQ(e.code, event::kComplete);
  EXPECT_EQ(graph.Events().GetEvent(e, 0ms), kAbort);  // one completion for both
  graph.Stop();
}

TEST(FilterGraphTest, FilterEventsReachTheQueueWithTheirParameters) {
  Chain chain;
  // Being in the graph is enough for a filter to reach the event queue; nothing is connected or
  // running here.
  chain.source->NotifyEvent(event::kUserAbort, kAbort, 7);
  GraphEvent e;
  ASSERT_EQ(chain.graph.Events().GetEvent(e, 0ms), kOk);
  EXPECT_EQ(e.code, event::kUserAbort);
  // Here kAbort is only a value carried by the event. Two lines down the same code is GetEvent's
  // own answer for an empty queue.
  EXPECT_EQ(e.param1, kAbort);
  EXPECT_EQ(e.param2, 7);
  EXPECT_EQ(chain.graph.Events().GetEvent(e, 0ms), kAbort);
}

TEST(FilterGraphTest, ConnectionRules) {
  Chain chain;
  // The sink does not take the coded type and nothing can convert it without the transform.
  auto lone = std::make_shared<TestSink>(kPlain);
  // A second graph without a transform, so that Connect has no filter to put between the two
  // types.
  FilterGraph other;
  auto src = std::make_shared<TestSource>(kCoded, TestSource::Ticks(1, kFrame), kFrame);
  other.AddFilter(src, "Source");
  other.AddFilter(lone, "Sink");
  EXPECT_EQ(other.Connect(src->Output(), lone->Input()), kCannotConnect);
  // A failed attempt must leave the output free for another try.
  EXPECT_FALSE(src->Output().IsConnected());

  ASSERT_EQ(chain.Connect(), kOk);
  // These two pins would not agree on a type either, but the existing connection is what has to be
  // reported.
  EXPECT_EQ(chain.graph.ConnectDirect(chain.source->Output(), chain.sink->Input()), kAlreadyConnected);
  ASSERT_EQ(chain.graph.Run(), kOk);
  // The connections and the set of filters may change only while the graph is stopped; the same
  // Disconnect succeeds after Stop below.
  EXPECT_EQ(chain.graph.Disconnect(chain.sink->Input()), kNotStopped);
  EXPECT_EQ(chain.graph.AddFilter(std::make_shared<TestSink>(kPlain), "Late"), kNotStopped);
  chain.graph.Stop();
  EXPECT_EQ(chain.graph.Disconnect(chain.sink->Input()), kOk);
  // Disconnecting one pin has to release its peer too: the call named only the sink's input.
  EXPECT_FALSE(chain.transform->Output().IsConnected());
}

TEST(FilterGraphTest, NamesAreMadeUniqueAndRemovedFiltersAreDisconnected) {
  Chain chain;
  // Takes a name the chain's own sink already has. It stays unconnected and serves only for the
  // naming checks and the final count.
  auto second = std::make_shared<TestSink>(kPlain);
  ASSERT_EQ(chain.graph.AddFilter(second, "Sink"), kOk);
  EXPECT_EQ(second->Name(), "Sink 0001");
  EXPECT_EQ(chain.graph.FindFilterByName("Sink 0001"), second);
  ASSERT_EQ(chain.Connect(), kOk);
  // The transform sits in the middle, so its removal must free a pin on both neighbours. The chain
  // still owns the filter, which keeps it valid for the checks afterwards.
  ASSERT_EQ(chain.graph.RemoveFilter(*chain.transform), kOk);
  EXPECT_FALSE(chain.source->Output().IsConnected());
  EXPECT_FALSE(chain.sink->Input().IsConnected());
  EXPECT_EQ(chain.transform->Graph(), nullptr);
  EXPECT_EQ(chain.graph.RemoveFilter(*chain.transform), kNotFound);
  // Four filters with the second sink, less the removed transform.
  EXPECT_EQ(chain.graph.Filters().size(), 3u);
}

TEST(FilterGraphTest, StateChangesWhileSamplesFlowNeverHang) {
  // At 40 ms a frame this is over an hour of stream, far beyond the furthest seek below, frame
  // 6000.
  Chain chain(100000);
  ASSERT_EQ(chain.Connect(), kOk);
  // Forty rounds of Run, Pause, seek, Run and Stop. The calls do not wait for samples, so each
  // change may catch the streaming side at a different point.
  for (int i = 0; i < 200; ++i) {
    switch (i % 5) {
      case 0: ASSERT_EQ(chain.graph.Run(), kOk); break;
      case 1: ASSERT_EQ(chain.graph.Pause(), kOk); break;
      case 2: ASSERT_EQ(chain.graph.SetPositions((i % 7) * 1000 * kFrame, std::nullopt), kOk); break;
      case 3: ASSERT_EQ(chain.graph.Run(), kOk); std::this_thread::yield(); break;
      case 4: ASSERT_EQ(chain.graph.Stop(), kOk); break;
    }
    FilterState state;
    // Asks with no timeout, as the state may still be changing; the call just has to return.
    chain.graph.GetState(0ms, state);
  }
  // The last turn of the loop, i = 199, already stopped the graph, so this also requires that a
  // repeated Stop succeeds.
  EXPECT_EQ(chain.graph.Stop(), kOk);
  // And the graph still plays afterwards.
  chain.sink->Clear();
  // The sink was emptied just before, so the ten samples awaited can only come from this run.
  ASSERT_EQ(chain.graph.Run(), kOk);
  EXPECT_TRUE(chain.sink->WaitFor(10)) << chain.source->Delivered() << " " << chain.transform->Passed();
  EXPECT_EQ(chain.graph.Stop(), kOk);
}

TEST(AllocatorTest, PoolWaitsBoundedAndTakesBuffersBack) {
  Allocator allocator;
  AllocatorProperties actual;
  // Zeros in the second and third fields are raised to 1, and the values in force come back in
  // actual.
  ASSERT_EQ(allocator.SetProperties({2, 0, 0, 0}, actual), kOk);
  EXPECT_EQ(actual, (AllocatorProperties{2, 1, 1, 0}));
  // Declared after the allocator, so buffers still held at the end are released before it is
  // destroyed.
  SamplePtr a, b, c;
  EXPECT_EQ(allocator.GetBuffer(a, 0ms), kNotCommitted);
  ASSERT_EQ(allocator.Commit(), kOk);
  // Once committed, the pool refuses new properties.
  EXPECT_EQ(allocator.SetProperties({4, 10, 1, 0}, actual), kWrongState);
  ASSERT_EQ(allocator.GetBuffer(a, 0ms), kOk);
  ASSERT_EQ(allocator.GetBuffer(b, 0ms), kOk);
  // Both buffers are out, so the wait runs its 10 ms and gives up.
  EXPECT_EQ(allocator.GetBuffer(c, 10ms), kTimeout);
  a->SetTime(5, 6);
  // Dropping the last reference is what returns the buffer; the next request gets it with no wait.
  a.reset();
  ASSERT_EQ(allocator.GetBuffer(c, 0ms), kOk);
  EXPECT_FALSE(c->HasTime());  // a returned buffer comes back fresh
  // With b and c holding both buffers this thread has to wait, and Decommit must wake it. If it
  // asks only after Decommit it gets the same answer, so the order of the two does not matter.
  std::thread waiter([&] {
    SamplePtr d;
    EXPECT_EQ(allocator.GetBuffer(d, qvl::testing::kWaitDeadline), kNotCommitted);
  });
  allocator.Decommit();
  waiter.join();
}

TEST(AllocatorTest, BuffersFilledBeyondTheirSizeOrBorrowingComeBackAsAgreed) {
  // A sample grown past the agreed size, or showing borrowed bytes, still returns to the pool:
  // otherwise a producer would wait for good once every buffer had been grown once.
  Allocator allocator;
  AllocatorProperties actual;
  // A pool of a single buffer: each round can only succeed if the round before gave it back.
  ASSERT_EQ(allocator.SetProperties({1, 16, 1, 0}, actual), kOk);
  ASSERT_EQ(allocator.Commit(), kOk);
  const std::vector<std::uint8_t> big(1000, 7);
  auto held = std::make_shared<std::vector<std::uint8_t>>(40, 9);
  std::weak_ptr<std::vector<std::uint8_t>> watch = held;
  for (int round = 0; round < 3; ++round) {
    SamplePtr sample;
    ASSERT_EQ(allocator.GetBuffer(sample, qvl::testing::kWaitDeadline), kOk) << round;
    // Checked at the start of every round, so round 1 sees the buffer after it grew to 1000 bytes
    // and round 2 after it borrowed 40.
    EXPECT_EQ(sample->Capacity(), 16u);
    EXPECT_EQ(sample->ActualLength(), 0u);
    if (round == 0) {
      sample->Assign(big.data(), big.size());
      EXPECT_EQ(sample->Capacity(), 1000u);
    } else if (round == 1) {
      sample->Borrow(held->data(), held->size(), held);
      // From here on the sample is the only owner of the borrowed bytes.
      held.reset();
      EXPECT_EQ(sample->ActualLength(), 40u);
      EXPECT_EQ(sample->Data()[39], 9);
      EXPECT_FALSE(watch.expired());  // the sample keeps the borrowed bytes alive
    }
  }
  EXPECT_TRUE(watch.expired());  // and lets them go when it returns
  EXPECT_EQ(allocator.FreeCount(), 1);
}

}  // namespace
}  // namespace qvl::media
