/*
 * Drives a SystemClock from a ManualTimeSource, so that most tests decide when time passes instead
 * of sleeping. A test registers an advise, moves the time and then blocks in Calls until the
 * callback has counted itself, because callbacks may come from another thread. One test runs on
 * the default clock in real time, and the last steers a SlavedTimeSource against a manual base.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/media/ManualTimeSource.h"
#include "platform/media/SlavedTimeSource.h"
#include "platform/media/SystemClock.h"
#include "testing/main/WaitFor.h"

namespace qvl::media {
namespace clock_test {

using namespace std::chrono_literals;

// Counts advise calls and lets the test wait for a count, bounded.
struct Calls {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  // Told under the lock: the test may end, and this go, as soon as it sees the count.
  ReferenceClock::Callback Callback() {
    return [this] {
      std::lock_guard guard(lock);
      ++count;
      changed.notify_all();
    };
  }
  bool WaitFor(int n) {
    std::unique_lock guard(lock);
    // Returns at once if the count is already reached, and false if the deadline passes first.
    return changed.wait_for(guard, qvl::testing::kWaitDeadline, [&] { return count >= n; });
  }
  int Count() {
    std::lock_guard guard(lock);
    return count;
  }
};

struct ClockTest : ::testing::Test {
  // Must stay above clock, whose initializer uses it: members are built in declaration order.
  std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>(1000 * kUnitsPerMs);
  SystemClock clock{time};
};

TEST_F(ClockTest, TimeNeverGoesBackAndAnUnchangedTimeSaysSo) {
  RefTime a = 0, b = 0;
  EXPECT_EQ(clock.GetTime(a), kOk);
  EXPECT_EQ(clock.GetTime(b), kFalse);
  EXPECT_EQ(a, b);
  time->AdvanceMs(5);
  EXPECT_EQ(clock.GetTime(b), kOk);
  EXPECT_EQ(b - a, 5 * kUnitsPerMs);
}

TEST_F(ClockTest, AdviseArgumentsAreChecked) {
  struct Case {
    RefTime base, stream;
    HResult expected;
  };
  // The sum must be positive and below the largest RefTime: -5 + 2 gives -3 and is refused, max +
  // 0 is refused although it fits, and 1 + 0 passes.
  const Case cases[] = {{0, 0, kInvalidArg},
                        {-5, 2, kInvalidArg},
                        {std::numeric_limits<RefTime>::max(), 0, kInvalidArg},
                        {std::numeric_limits<RefTime>::max(), 1, kInvalidArg},
                        {1, 0, kOk}};
  for (const Case& c : cases) {
    // Starts non-zero, so a refused call has to write 0 itself to pass the check below.
    ReferenceClock::Cookie cookie = 99;
    EXPECT_EQ(clock.AdviseTime(c.base, c.stream, [] {}, cookie), c.expected) << c.base << "+" << c.stream;
    EXPECT_EQ(cookie != 0, c.expected == kOk);
    clock.Unadvise(cookie);
  }
  ReferenceClock::Cookie cookie = 0;
  EXPECT_EQ(clock.AdvisePeriodic(0, 10, [] {}, cookie), kInvalidArg);
  EXPECT_EQ(clock.AdvisePeriodic(10, 0, [] {}, cookie), kInvalidArg);
  EXPECT_EQ(clock.AdviseTime(1, 1, nullptr, cookie), kPointer);
}

TEST_F(ClockTest, OneShotAdviseFiresOnceItsTimeIsReached) {
  Calls calls;
  ReferenceClock::Cookie cookie = 0;
  const RefTime now = clock.Now();
  ASSERT_EQ(clock.AdviseTime(now, 100 * kUnitsPerMs, calls.Callback(), cookie), kOk);
  // 50 + 48 leaves the clock at 98 of the 100 ms; one more makes 99, which is near enough to fire.
  time->AdvanceMs(50);
  time->AdvanceMs(48);  // 2 ms early: not yet
  EXPECT_EQ(calls.Count(), 0);
  time->AdvanceMs(1);  // 1 ms early: fires
  ASSERT_TRUE(calls.WaitFor(1));
  time->AdvanceMs(500);
  EXPECT_EQ(clock.Unadvise(cookie), kFalse);  // gone once fired
  EXPECT_EQ(calls.Count(), 1);
}

TEST_F(ClockTest, PeriodicAdviseFiresEachPeriodUntilRemoved) {
  Calls calls;
  ReferenceClock::Cookie cookie = 0;
  ASSERT_EQ(clock.AdvisePeriodic(clock.Now() + 10 * kUnitsPerMs, 10 * kUnitsPerMs, calls.Callback(), cookie), kOk);
  for (int i = 1; i <= 3; ++i) {
    time->AdvanceMs(10);
    // Waiting before the next advance keeps the periods apart, so call i belongs to step i.
    ASSERT_TRUE(calls.WaitFor(i));
  }
  EXPECT_EQ(clock.Unadvise(cookie), kOk);
  // Ten more periods' worth of time, which must add no call after Unadvise.
  time->AdvanceMs(100);
  EXPECT_EQ(clock.PendingAdvises(), 0u);
  EXPECT_EQ(calls.Count(), 3);
}

TEST_F(ClockTest, TimerResolutionIsKeptAndReleased) {
  clock.SetDefaultTimerResolution(25000);
  EXPECT_EQ(clock.GetDefaultTimerResolution(), 20000);
  clock.SetDefaultTimerResolution(0);
  EXPECT_EQ(clock.GetDefaultTimerResolution(), 0);
}

TEST(SystemClockTest, DestroyingWithPendingAdvisesEndsAtOnce) {
  auto time = std::make_shared<ManualTimeSource>(1);
  auto clock = std::make_unique<SystemClock>(time);
  ReferenceClock::Cookie cookie = 0;
  ASSERT_EQ(clock->AdviseTime(kUnitsPerSecond * 3600, 0, [] {}, cookie), kOk);
  clock.reset();  // would hang here if the advise thread waited for its advise
  time->AdvanceMs(1);
  SUCCEED();
}

TEST(SystemClockTest, FollowsTheMonotonicClockByDefault) {
  SystemClock clock;
  RefTime a = clock.Now();
  Calls calls;
  ReferenceClock::Cookie cookie = 0;
  ASSERT_EQ(clock.AdviseTime(a, 2 * kUnitsPerMs, calls.Callback(), cookie), kOk);
  ASSERT_TRUE(calls.WaitFor(1));
  // An advise may fire up to 1 ms early, so only 1 of the 2 ms is demanded.
  EXPECT_GE(clock.Now(), a + kUnitsPerMs);
}

TEST(SlavedTimeSourceTest, SteersTowardsTheDeviceAStepAtATimeWithoutGoingBack) {
  auto base = std::make_shared<ManualTimeSource>(1000 * kUnitsPerMs);
  SlavedTimeSource slaved(base);
  const RefTime start = slaved.Now();
  slaved.Steer(start + 50 * kUnitsPerMs);  // the device is ahead: at most one step
  EXPECT_EQ(slaved.Now(), start + SlavedTimeSource::kMaxStep);
  // The two steers take the offset from +kMaxStep through 0 to -kMaxStep. Now() holds the value it
  // already gave until the base catches up; after 10 ms it reads start + 10 ms - kMaxStep.
  slaved.Steer(start - 50 * kUnitsPerMs);  // behind: the offset shrinks, the time stands
  slaved.Steer(start - 50 * kUnitsPerMs);
  EXPECT_EQ(slaved.Now(), start + SlavedTimeSource::kMaxStep);
  base->AdvanceMs(10);
  EXPECT_EQ(slaved.Now(), start + 10 * kUnitsPerMs - SlavedTimeSource::kMaxStep);
  EXPECT_EQ(slaved.Offset(), -SlavedTimeSource::kMaxStep);
}

}  // namespace
}  // namespace qvl::media
