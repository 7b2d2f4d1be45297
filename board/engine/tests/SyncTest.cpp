/*
 * Exercises the small thread-sharing helpers: an optional value, a locked value and a slot that
 * holds one boost thread. The value tests run on a single thread. The thread tests steer a worker
 * through atomic flags and poll with WaitFor, so they depend on conditions being reached and not
 * on fixed sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "board/engine/SyncOptional.h"
#include "board/engine/SyncThread.h"
#include "board/engine/SyncValue.h"
#include "testing/main/WaitFor.h"

namespace sync_test {

// Get reports absence through its result and must leave the caller's variable alone, hence the 42
// set beforehand. A second Set replaces the first value.
TEST(SyncOptional, AbsentLeavesOutputAndResetClears) {
  utl::SyncOptional<int> v;
  int out = 42;
  EXPECT_FALSE(v.Get(out));
  EXPECT_EQ(out, 42);
  v.Set(1);
  v.Set(2);
  EXPECT_TRUE(v.Get(out));
  EXPECT_EQ(out, 2);
  v.Reset();
  EXPECT_FALSE(v.HasValue());
}

TEST(SyncValue, CallbackCopiedOutAndLockIsRecursive) {
  utl::SyncValue<std::function<void(int)>> cb([](int) {});
  int seen = 0;
  cb.Set([&seen](int n) { seen = n; });
  {
    auto lock = cb.Lock();
    cb.Get()(5);  // the holder's own lock taken again on this thread
  }
  EXPECT_EQ(seen, 5);
  utl::SyncValue<std::wstring> s(L"a");
  s.Set(L"b");
  EXPECT_EQ(s.Get(), L"b");
}

// Interrupt and Join on a slot without a thread must return; a hang here would be the failure.
TEST(SyncThread, EmptySlotReturnsAtOnce) {
  utl::SyncThread slot;
  EXPECT_FALSE(slot.Joinable());
  EXPECT_FALSE(slot.TryJoin());
  slot.Interrupt();
  slot.Join();
}

// The worker stays alive until go is set, so the first TryJoin has to fail and leave the thread in
// the slot.
TEST(SyncThread, TryJoinOnlyJoinsFinishedThread) {
  utl::SyncThread slot;
  std::atomic<bool> go{false};
  slot.Assign(boost::thread([&] {
    qvl::testing::WaitFor([&] { return go.load(); });
  }));
  EXPECT_FALSE(slot.TryJoin());
  EXPECT_TRUE(slot.Joinable());
  go = true;
  // The worker needs a moment to end after go is set, so TryJoin is repeated until it succeeds.
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return slot.TryJoin(); }));
  EXPECT_FALSE(slot.Joinable());
}

// Uninterrupted, the loop would sleep 600 times one second, ten minutes in all, so Join returning
// soon depends on the interruption.
TEST(SyncThread, InterruptEndsOneSecondSleepSteps) {
  utl::SyncThread slot;
  std::atomic<bool> interrupted{false};
  std::atomic<bool> started{false};
  slot.Assign(boost::thread([&] {
    try {
      started = true;
      for (int i = 0; i < 600; ++i) utl::SyncThread::Sleep(1000);
    } catch (const boost::thread_interrupted&) {
      interrupted = true;
    }
  }));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return started.load(); }));
  // An interruption asked before the worker reaches its first sleep is not lost: boost keeps it
  // pending until the next interruption point.
  slot.Interrupt();
  slot.Join();
  EXPECT_TRUE(interrupted);
}

TEST(SyncThread, DestroyingDoesNotWait) {
  // The flags are shared with the worker by value because it outlives the slot.
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto release = std::make_shared<std::atomic<bool>>(false);
  {
    utl::SyncThread slot;
    slot.Assign(boost::thread([done, release] {
      qvl::testing::WaitFor([&] { return release->load(); });
      *done = true;
    }));
  }
  // The worker cannot have finished while release is unset, so getting here with done still false
  // shows that the destructor did not join.
  EXPECT_FALSE(*done);
  *release = true;
  EXPECT_TRUE(qvl::testing::WaitFor([&] { return done->load(); }));
}

}  // namespace
