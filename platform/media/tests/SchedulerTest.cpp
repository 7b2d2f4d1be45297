#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/ManualTimeSource.h"
#include "platform/media/Scheduler.h"
#include "platform/media/SystemClock.h"
#include "platform/media/VideoPlacement.h"
#include "platform/media/SnapshotSize.h"
#include "platform/media/ProcessOutputWrapper.h"
#include "testing/main/WaitFor.h"

namespace qvl::media {
namespace scheduler_test {

using Action = Scheduler::Judgement::Action;

using qvl::testing::WaitFor;

class RecordingCallback : public SchedulerCallback {
 public:
  HResult ShowSample(const SamplePtr& sample, RefTime time) override {
    std::lock_guard guard(lock);
    shown.push_back({sample, time});
    return kOk;
  }
  std::size_t Count() {
    std::lock_guard guard(lock);
    return shown.size();
  }
  void PrepareSample(const SamplePtr& sample) override {
    std::lock_guard guard(lock);
    prepared.push_back(sample);
  }
  RefTime PresentLead() override {
    ++judged;  // asked at every judgement of a timed sample
    return lead.load();
  }
  HResult ShowTimedSample(const SamplePtr& sample, RefTime time, const StillDue& due) override {
    {
      std::lock_guard guard(lock);
      stillDue.push_back(due);
    }
    return ShowSample(sample, time);
  }
  StillDue Due(std::size_t i) {
    std::lock_guard guard(lock);
    return stillDue.at(i);
  }
  std::size_t Prepared() {
    std::lock_guard guard(lock);
    return prepared.size();
  }
  std::mutex lock;
  std::vector<std::pair<SamplePtr, RefTime>> shown;
  std::vector<SamplePtr> prepared;
  std::vector<StillDue> stillDue;
  std::atomic<RefTime> lead{0};
  std::atomic<int> judged{0};
};

SamplePtr Sample(RefTime t) {
  auto s = std::make_shared<MediaSample>();
  s->SetTime(t, t + 400000);
  return s;
}

TEST(SchedulerTest, JudgesLateEarlyAndOnTimeAt25FramesPerSecond) {
  struct Case {
    RefTime d;
    float rate;
    Action action;
    long waitMs;
    RefTime lead = 0;  // the display's time to the screen
  };
  const Case cases[] = {
      {-250000, 1.0f, Action::Show, 0},  {-300000, 1.0f, Action::Show, 0}, {-300001, 1.0f, Action::Drop, 0},
      {100000, 1.0f, Action::Show, 0},   {150000, 1.0f, Action::Wait, 15}, {150000, 2.0f, Action::Wait, 7},
      {0, 1.0f, Action::Show, 0},        {400000, -1.0f, Action::Drop, 0}, {-150000, -1.0f, Action::Wait, 15},
      // A display that takes 10 ms to the screen is given the frame 10 ms sooner.
      {200000, 1.0f, Action::Show, 0, 100000}, {350000, 1.0f, Action::Wait, 25, 100000},
      // ... but the lead never drops a frame the clock alone would show.
      {-300000, 1.0f, Action::Show, 0, 500000}, {-300001, 1.0f, Action::Drop, 0, 500000},
  };
  for (const Case& c : cases) {
    const auto j = Scheduler::Judge(c.d, 100000, c.rate, c.lead);
    EXPECT_EQ(j.action, c.action) << "d=" << c.d << " rate=" << c.rate << " lead=" << c.lead;
    if (c.action == Action::Wait) {
      EXPECT_EQ(j.waitMs, c.waitMs) << "d=" << c.d << " rate=" << c.rate << " lead=" << c.lead;
    }
  }
}

struct Rig {
  std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>(200 * kUnitsPerSecond);
  std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>(time);
  RecordingCallback callback;
  Scheduler scheduler{&callback, time};
  RefTime origin = 200 * kUnitsPerSecond;
  Rig() {
    scheduler.SetFrameInterval(400000, 100000);
    EXPECT_EQ(scheduler.Start(clock, origin), kOk);
  }
  void MoveTo(RefTime stream) { time->Advance(origin + stream - time->Now()); }
};

TEST(SchedulerTest, HoldsAnEarlySampleUntilTheClockReachesIt) {
  Rig rig;
  rig.scheduler.Submit(Sample(150000), false);
  // 150 000 early: waits. Nothing moves the clock, so it must still wait after the thread ran.
  ASSERT_TRUE(WaitFor([&] { return rig.scheduler.QueueLength() == 1; }));
  EXPECT_EQ(rig.callback.Count(), 0u);
  rig.MoveTo(60000);  // now 90 000 early: within a quarter frame
  ASSERT_TRUE(WaitFor([&] { return rig.callback.Count() == 1; }));
  EXPECT_EQ(rig.callback.shown[0].second, 150000);
  EXPECT_EQ(rig.scheduler.Statistics().lastPresentTime, 150000);
}

// The sample due next goes to the display once, ahead, to be drawn; its show comes the
// display's lead before its time.
TEST(SchedulerTest, HandsTheNextSampleOverAheadAndShowsItByTheDisplaysLead) {
  Rig rig;
  rig.callback.lead = 200000;
  const SamplePtr sample = Sample(1000000);
  rig.scheduler.Submit(sample, false);
  ASSERT_TRUE(WaitFor([&] { return rig.callback.Prepared() == 1; }));
  EXPECT_EQ(rig.callback.prepared[0], sample);
  rig.MoveTo(600000);  // 400 000 before its time, 200 000 before its show: it waits
  ASSERT_TRUE(WaitFor([&] { return rig.scheduler.QueueLength() == 1; }));
  EXPECT_EQ(rig.callback.Count(), 0u);
  rig.MoveTo(750000);  // 50 000 before its show: within a quarter frame
  ASSERT_TRUE(WaitFor([&] { return rig.callback.Count() == 1; }));
  EXPECT_EQ(rig.callback.shown[0].first, sample);
  EXPECT_EQ(rig.callback.Prepared(), 1u);  // judged again and again, handed over once
  // A sample already within its show is shown without being handed over first.
  rig.scheduler.Submit(Sample(900000), false);
  ASSERT_TRUE(WaitFor([&] { return rig.callback.Count() == 2; }));
  EXPECT_EQ(rig.callback.Prepared(), 1u);
}

TEST(SchedulerTest, DropsALateSampleAndShowsTheNextAtOnce) {
  Rig rig;
  rig.MoveTo(1000000);
  rig.scheduler.Submit(Sample(1000000 - 300001), false);
  rig.scheduler.Submit(Sample(1000000 - 250000), false);
  ASSERT_TRUE(WaitFor([&] { return rig.callback.Count() == 1; }));
  const auto stats = rig.scheduler.Statistics();
  EXPECT_EQ(stats.framesDropped, 1);
  EXPECT_EQ(stats.framesDrawn, 1);
  EXPECT_EQ(rig.callback.shown[0].second, 1000000 - 250000);
}

// A display that gets a frame to the screen only after a wait (its thread or its server busy)
// asks before it puts it there: within three quarters of a frame after its time it goes on,
// later it is left out and counted dropped, once however often asked; it may still ask once
// the scheduler is gone.
TEST(SchedulerTest, AFrameWhoseTimePassedOnItsWayToTheScreenIsDropped) {
  struct Case {
    RefTime askedAt;  // stream time when the display asks
    bool due;
  };
  const Case cases[] = {{1000000, true}, {1000000 + 300000, true}, {1000000 + 300001, false}, {1000000 + 2 * kUnitsPerSecond, false}};
  for (const Case& c : cases) {
    StillDue due;
    {
      Rig rig;
      rig.MoveTo(1000000);
      rig.scheduler.Submit(Sample(1000000), false);
      ASSERT_TRUE(WaitFor([&] { return rig.callback.Count() == 1; }));
      due = rig.callback.Due(0);
      ASSERT_TRUE(due);
      rig.MoveTo(c.askedAt);
      EXPECT_EQ(due(), c.due) << "asked at " << c.askedAt;
      const auto stats = rig.scheduler.Statistics();
      EXPECT_EQ(stats.framesDrawn, c.due ? 1 : 0) << "asked at " << c.askedAt;
      EXPECT_EQ(stats.framesDropped, c.due ? 0 : 1) << "asked at " << c.askedAt;
      EXPECT_EQ(due(), c.due);
      EXPECT_EQ(rig.scheduler.Statistics().framesDropped, c.due ? 0 : 1) << "counted once";
    }
    EXPECT_EQ(due(), c.due) << "the answer outlives the scheduler";
  }
}

TEST(SchedulerTest, ShowNowBypassesQueueAndStatistics) {
  Rig rig;
  rig.scheduler.Submit(Sample(5 * kUnitsPerSecond), true);
  ASSERT_EQ(rig.callback.Count(), 1u);
  EXPECT_EQ(rig.callback.shown[0].second, 0);
  EXPECT_EQ(rig.scheduler.Statistics().framesDrawn, 0);
}

TEST(SchedulerTest, SubmitBeforeStartIsRefusedAndDiscardEmptiesTheQueue) {
  RecordingCallback callback;
  Scheduler idle(&callback);
  EXPECT_EQ(idle.Submit(Sample(0), false), kNotInitialized);
  Rig rig;
  rig.scheduler.Submit(Sample(10 * kUnitsPerSecond), false);
  ASSERT_TRUE(WaitFor([&] { return rig.scheduler.QueueLength() == 1; }));
  rig.scheduler.Discard();
  EXPECT_EQ(rig.scheduler.QueueLength(), 0u);
  EXPECT_EQ(rig.scheduler.Start(rig.clock, 0), kUnexpected);
}

// A second of 25 frames per second, two of them late: 23 shown in the closed window.
TEST(SchedulerTest, OneSecondStatisticsWithTwoLateFrames) {
  Rig rig;
  for (int i = 0; i <= 25; ++i) {
    const RefTime t = i * 400000;
    rig.MoveTo(t);
    const bool late = i == 10 || i == 20;
    rig.scheduler.Submit(Sample(late ? t - 350000 : t), false);
    ASSERT_TRUE(WaitFor([&] {
      const auto s = rig.scheduler.Statistics();
      return s.framesDrawn + s.framesDropped == i + 1;
    })) << "frame " << i;
    if (i == 0) {
      // The first show closes an empty window: everything reads 0 for the first second.
      const auto first = rig.scheduler.Statistics();
      EXPECT_EQ(first.avgFrameRate, 0);
      EXPECT_EQ(first.jitter, 0);
    }
  }
  const auto s = rig.scheduler.Statistics();
  EXPECT_EQ(s.framesDrawn, 24);
  EXPECT_EQ(s.framesDropped, 2);
  EXPECT_EQ(s.avgFrameRate, 2300);  // 10 000 000 / 23 units a frame
  EXPECT_EQ(s.jitter, 14);          // one 0, twenty 40 ms and two 80 ms intervals
  EXPECT_EQ(s.avgSyncOffset, 0);
  EXPECT_EQ(s.devSyncOffset, 0);
  EXPECT_EQ(s.lastPresentTime, 25 * 400000);
}

TEST(PresentationTimeLineTest, MovesStampsFromEachInstantOnAndHoldsPicturesPastTheSound) {
  PresentationTimeLine line;
  EXPECT_EQ(line.Presented(5000), 5000);
  line.Shift(1000, 50);
  line.Shift(2000, 30);
  const std::pair<RefTime, RefTime> presented[] = {{999, 999}, {1000, 1050}, {1500, 1550}, {2000, 2080}, {9000, 9080}};
  for (const auto& [stamp, want] : presented) EXPECT_EQ(line.Presented(stamp), want) << stamp;
  // Many moves later the oldest count for every stamp still on its way.
  for (int i = 0; i < 100; ++i) line.Shift(10000 + i, 1);
  EXPECT_EQ(line.Presented(20000), 20000 + 80 + 100);
  EXPECT_FALSE(line.PictureWaits(kUnitsPerSecond)) << "no sound to wait for";
  line.SetSoundEnd(1000);
  EXPECT_FALSE(line.PictureWaits(1000 + PresentationTimeLine::kPictureAhead));
  EXPECT_TRUE(line.PictureWaits(1000 + PresentationTimeLine::kPictureAhead + 1));
  line.Reset();
  EXPECT_EQ(line.Presented(20000), 20000);
  EXPECT_FALSE(line.PictureWaits(kUnitsPerSecond));
}

// A live source's data came late: a picture due past the sound handed on waits for it, also
// once its time has passed, and shows when the time line moves it on with the sound; one within
// the sound is judged as ever.
TEST(SchedulerTest, APicturePastTheSoundWaitsForItAndShowsWhereTheTimeLineMovedIt) {
  Rig rig;
  auto line = std::make_shared<PresentationTimeLine>();
  rig.scheduler.SetTimeLine(line);
  line->SetSoundEnd(900000);
  rig.scheduler.Submit(Sample(1000000), false);
  rig.scheduler.Submit(Sample(1400000), false);
  rig.MoveTo(1000000);
  ASSERT_TRUE(WaitFor([&] { return rig.callback.Count() == 1; }));
  rig.MoveTo(2000000);  // the second 600 000 late: no sound for it yet
  const int judged = rig.callback.judged;
  ASSERT_TRUE(WaitFor([&] { return rig.callback.judged >= judged + 2; }));
  EXPECT_EQ(rig.callback.Count(), 1u);
  EXPECT_EQ(rig.scheduler.Statistics().framesDropped, 0);
  // The data comes: the sound from 1 200 000 on plays 2 000 000 later, and the picture with it.
  line->Shift(1200000, 2000000);
  line->SetSoundEnd(4000000);
  rig.MoveTo(3000000);
  EXPECT_EQ(rig.callback.Count(), 1u);
  rig.MoveTo(3400000);
  ASSERT_TRUE(WaitFor([&] { return rig.callback.Count() == 2; }));
  EXPECT_EQ(rig.callback.shown[1].second, 3400000);
  EXPECT_EQ(rig.scheduler.Statistics().lastPresentTime, 3400000);
  rig.scheduler.Submit(Sample(1800000), false);  // presented at 3 800 000, within the sound
  rig.MoveTo(4500000);
  ASSERT_TRUE(WaitFor([&] { return rig.scheduler.Statistics().framesDropped == 1; }));
  EXPECT_EQ(rig.callback.Count(), 2u);
}

TEST(VideoPlacementTest, ClampsFitsAndZooms) {
  VideoPlacement p;
  p.destination = Rect{-10, -5, 2000, 900};
  p.ClampTarget(640, 480);
  EXPECT_EQ(p.destination, (Rect{0, 0, 640, 480}));
  p.destination = Rect{100, 100, 100, 100};
  p.ClampTarget(640, 480);
  EXPECT_EQ(p.destination, (Rect{100, 100, 101, 101}));
  p.destination = Rect{0, 0, 400, 400};
  EXPECT_TRUE(p.FitTarget(1280, 720));
  EXPECT_EQ(p.fitted, (Rect{0, 88, 400, 313}));
  EXPECT_FALSE(p.FitTarget(1280, 720));
  p.SetZoom(NormalizedRect{0.25f, 0.5f, 0.75f, 1.0f}, 640, 480);
  EXPECT_EQ(p.source, (Rect{160, 240, 480, 480}));
}

TEST(SnapshotSizeTest, TargetSizeRule) {
  const VideoSize video{1280, 720};
  EXPECT_EQ(SnapshotTargetSize(video, 320, 240, true), video);
  EXPECT_EQ(SnapshotTargetSize(video, 320, 240, false), (VideoSize{320, 240}));
  EXPECT_EQ(SnapshotTargetSize(video, 0, 240, false), video);
  EXPECT_EQ(SnapshotTargetSize(video, 1920, 1080, true), (VideoSize{1920, 1080}));
}

TEST(ProcessOutputWrapperTest, RepeatsTheHeldFrameTwiceAfterARenegotiation) {
  ProcessOutputWrapper pair;
  pair.Renegotiated();
  EXPECT_EQ(pair.RepeatCount(), 0);  // nothing held yet
  pair.Finish(true);
  pair.Renegotiated();
  EXPECT_EQ(pair.RepeatCount(), 2);
  pair.Finish(false);
  pair.Finish(false);
  EXPECT_EQ(pair.RepeatCount(), 0);
  pair.Finish(false);
  EXPECT_EQ(pair.RepeatCount(), 0);
}

}  // namespace
}  // namespace qvl::media
