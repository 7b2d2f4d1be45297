/*
 * Runs a VideoRenderer in a FilterGraph against a fake display and a hand-driven clock, so that
 * which frame appears, and at what time, can be checked exactly. A TestSource feeds the renderer
 * through the graph, the renderer hands its frames to FakeDisplay, and the tests compare what that
 * recorded. The graph's clock and the renderer share one ManualTimeSource, so a test has to
 * advance it before a later frame falls due. Waits with a deadline bridge the gap between a test's
 * thread and the delivery of frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/ManualTimeSource.h"
#include "platform/media/SystemClock.h"
#include "platform/media/VideoRenderer.h"
#include "testing/main/WaitFor.h"
#include "platform/media/tests/TestSource.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace qvl::media {
namespace video_renderer_test {

using namespace std::chrono_literals;
using qvl::testing::WaitFor;
using test::TestSource;

// 40 ms a frame is 25 frames a second, so a rig of 25 frames lasts one second.
constexpr RefTime kFrame = 40 * kUnitsPerMs;

class FakeDisplay : public VideoDisplay {
 public:
  // Records two times for a frame: the one the renderer passes in and the sample's own start. A
  // null sample is only counted in empty, so it never adds to Shown().
  HResult ShowSample(const SamplePtr& sample, RefTime time) override {
    std::lock_guard guard(lock);
    if (sample) {
      times.push_back(time);
      // Set beforehand, so a start that GetTime leaves untouched is recorded as -1, which no
      // expected list holds.
      RefTime start = -1, stop = -1;
      sample->GetTime(start, stop);
      starts.push_back(start);
    } else {
      ++empty;
    }
    return kOk;
  }
  void BeginStream() override {}
  void SetMediaType(const MediaType& t) override {
    std::lock_guard guard(lock);
    type = t;
  }
  HResult SetVideoPosition(const NormalizedRect*, const Rect*) override { return kOk; }
  HResult GetVideoPosition(NormalizedRect&, Rect&) const override { return kOk; }
  HResult GetNativeVideoSize(VideoSize*, VideoSize*) const override { return kOk; }
  HResult SetAspectRatioMode(std::uint32_t) override { return kOk; }
  HResult GetAspectRatioMode(std::uint32_t&) const override { return kOk; }
  HResult RepaintVideo() override { return kOk; }
  HResult GetCurrentImage(VideoImage&) override { return kNotInitialized; }
  HResult GetProcAmpRange(std::uint32_t, ProcAmpValueRange&) const override { return kOk; }
  HResult SetProcAmpValues(std::uint32_t, const ProcAmpValues&) override { return kOk; }
  HResult GetProcAmpValues(std::uint32_t, ProcAmpValues&) const override { return kOk; }
  HResult SetNominalRange(std::uint32_t) override { return kOk; }
  HResult SetResizerType(int) override { return kOk; }
  HResult GetResizerType(int&) const override { return kOk; }
  bool Snapshot(const std::wstring&, int, int, int, int, bool) override { return false; }

  // Takes the lock because a test polls this while the renderer may be adding a frame from another
  // thread.
  std::size_t Shown() {
    std::lock_guard guard(lock);
    return times.size();
  }
  std::mutex lock;
  std::vector<RefTime> times;
  std::vector<RefTime> starts;  // the shown samples' own times
  int empty = 0;
  MediaType type;
};

// A source of count frames, kFrame apart, connected to a renderer over a fake display, on a
// clock that moves only when told.
struct Rig {
  explicit Rig(int count) {
    graph.SetSyncSource(std::make_shared<SystemClock>(time));
    MediaType raw = MediaType::RawVideo(160, 120, AV_PIX_FMT_YUV420P);
    raw.video.avgTimePerFrame = kFrame;
    // The last argument is the whole length: 25 frames of 40 ms give 1000 ms.
    source = std::make_shared<TestSource>(raw, TestSource::Ticks(count, kFrame), count * kFrame);
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "Renderer");
    connected = graph.ConnectDirect(source->Output(), renderer->Input(), nullptr);
  }
  // Members are initialised in the order they are declared: time and display must stay above
  // renderer, whose initialiser uses both. The tests' structured bindings name the members in this
  // order too, so a member added or moved here changes them all.
  std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>(100 * kUnitsPerSecond);
  FilterGraph graph;
  std::shared_ptr<TestSource> source;
  std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>();
  std::shared_ptr<VideoRenderer> renderer = std::make_shared<VideoRenderer>(display, time);
  // ASSERT_* cannot be used in a constructor, so the result is kept for each test to check first.
  HResult connected = kFail;
};

TEST(VideoRendererTest, PrerollsInPauseThenShowsEachFrameAtItsTimeAndCompletes) {
  Rig rig(25);
  auto& [time, graph, source, display, renderer, connected] = rig;
  ASSERT_EQ(connected, kOk);
  EXPECT_EQ(renderer->GetScheduler().FrameInterval(), kFrame);

  ASSERT_EQ(graph.Pause(), kOk);
  FilterState state = FilterState::Stopped;
  // Waits for the pause to finish, so the count checked below is not read too early.
  EXPECT_EQ(graph.GetState(qvl::testing::kWaitDeadline, state), kOk);
  EXPECT_EQ(state, FilterState::Paused);
  EXPECT_EQ(display->Shown(), 1u);  // the first frame, at once
  // Held in pause: nothing more, however far the clock moves.
  time->AdvanceMs(2000);
  // A frame that must not come cannot be waited for, so a wrong one gets 20 ms to show up.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(display->Shown(), 1u);

  ASSERT_EQ(graph.Run(), kOk);
  // Frame by frame: the clock moves to each frame's time once the one before it was shown.
  for (int k = 0; k < 25; ++k) {
    // Advances by the distance still missing, not by a fixed step: for k = 3 the clock lands on
    // the start time plus 120 ms, whatever it read before.
    time->Advance(renderer->StartTime() + k * kFrame - time->Now());
    // The + 2 counts the frame already shown in pause and frame k itself: frame 0 is shown again
    // at its time, so k = 0 expects 2 and k = 24 expects 26. The wait's result can be ignored,
    // since the next line fails on too few frames and on too many.
    WaitFor([&] { return display->Shown() >= static_cast<std::size_t>(k) + 2; });
    ASSERT_EQ(display->Shown(), static_cast<std::size_t>(k) + 2) << "frame " << k;
  }
  // Other events are taken and passed over; when none comes within the deadline the loop ends with
  // complete still false.
  bool complete = false;
  GraphEvent e;
  while (!complete && graph.Events().GetEvent(e, qvl::testing::kWaitDeadline) == kOk) complete = e.code == event::kComplete;
  ASSERT_TRUE(complete);
  const FrameStatistics stats = renderer->Statistics();
  // 25 drawn against 26 shown: the statistics are expected to leave out the showing in pause. The
  // last frame's time is 24 * 40 = 960 ms.
  EXPECT_EQ(stats.framesDrawn, 25);
  EXPECT_EQ(stats.framesDropped, 0);
  EXPECT_EQ(stats.lastPresentTime, 24 * kFrame);
  ASSERT_EQ(display->Shown(), 26u);
  // Entry 0 is the showing in pause, so entry i belongs to frame i - 1: entry 1 has time 0 and
  // entry 25 has 960 ms.
  for (std::size_t i = 1; i < display->times.size(); ++i) EXPECT_EQ(display->times[i], static_cast<RefTime>(i - 1) * kFrame);
  EXPECT_EQ(graph.Stop(), kOk);
  EXPECT_EQ(display->empty, 1);  // a stop shows the last frame again
}

// Stepping in pause: the frame after the one on show, or the count-th after it with the others
// dropped; each step ends with EC_STEP_COMPLETE (0), a cancelled one with (1).
TEST(VideoRendererTest, StepsFramesInPause) {
  Rig rig(10);
  auto& [time, graph, source, display, renderer, connected] = rig;
  ASSERT_EQ(connected, kOk);
  // The graph is still stopped here, and a step is refused until it is paused.
  EXPECT_EQ(renderer->Step(1), kWrongState);
  ASSERT_EQ(graph.Pause(), kOk);
  FilterState state = FilterState::Stopped;
  ASSERT_EQ(graph.GetState(qvl::testing::kWaitDeadline, state), kOk);
  ASSERT_EQ(display->Shown(), 1u);
  // Gives the parameter of the next step event and drops other events before it. The -1 after a
  // timeout matches neither a finished step (0) nor a cancelled one (1).
  auto nextStep = [&]() -> std::intptr_t {
    GraphEvent e;
    while (graph.Events().GetEvent(e, qvl::testing::kWaitDeadline) == kOk) {
      if (e.code == event::kStepComplete) return e.param1;
    }
    return -1;
  };
  EXPECT_EQ(renderer->Step(0), kInvalidArg);
  ASSERT_EQ(renderer->Step(1), kOk);
  EXPECT_EQ(nextStep(), 0);
  ASSERT_EQ(display->Shown(), 2u);
  // Frame 1 is on show, so a step of 3 drops frames 2 and 3 and shows frame 4. That adds one
  // showing, with a start of 160 ms.
  ASSERT_EQ(renderer->Step(3), kOk);
  EXPECT_EQ(nextStep(), 0);
  ASSERT_EQ(display->Shown(), 3u);
  EXPECT_EQ(display->starts, (std::vector<RefTime>{0, kFrame, 4 * kFrame}));
  // Held again after the step, however far the clock moves.
  time->AdvanceMs(2000);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(display->Shown(), 3u);
  // More steps than frames: the rest is stepped over, and the cancel ends the step.
  ASSERT_EQ(renderer->Step(100), kOk);
  ASSERT_TRUE(WaitFor([&] { return source->Delivered() == 10; }));
  // Frames 5 to 9 are the five left after frame 4, and each uses up one step, which leaves 95 of
  // 100. None of them is the hundredth, so the display still has three.
  ASSERT_TRUE(WaitFor([&] { return renderer->StepsLeft() == 100 - 5; }));
  EXPECT_EQ(display->Shown(), 3u);
  renderer->CancelStep();
  EXPECT_EQ(nextStep(), 1);
  EXPECT_EQ(renderer->StepsLeft(), 0);
  renderer->CancelStep();  // nothing in progress: no event
  // A wait of 0 ms takes only what is already queued.
  GraphEvent e;
  while (graph.Events().GetEvent(e, 0ms) == kOk) EXPECT_NE(e.code, event::kStepComplete);
  EXPECT_EQ(graph.Stop(), kOk);
}

TEST(VideoRendererTest, TakesRawVideoOnly) {
  // No graph is needed here: the input pin is asked directly which types it accepts.
  VideoRenderer renderer(std::make_shared<FakeDisplay>());
  EXPECT_EQ(renderer.Input().QueryAccept(MediaType::RawVideo(16, 16, AV_PIX_FMT_NV12)), kOk);
  EXPECT_EQ(renderer.Input().QueryAccept(MediaType::Pcm(44100, 2)), kInvalidMediaType);
  EXPECT_TRUE(VideoRenderer::IsDirectFormat(AV_PIX_FMT_YUVA420P));
  EXPECT_FALSE(VideoRenderer::IsDirectFormat(AV_PIX_FMT_YUV420P10LE));
}

}  // namespace
}  // namespace qvl::media
