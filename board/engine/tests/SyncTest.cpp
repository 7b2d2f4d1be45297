#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "board/engine/SyncOptional.h"
#include "board/engine/SyncThread.h"
#include "board/engine/SyncValue.h"

namespace sync_test {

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

TEST(SyncThread, EmptySlotReturnsAtOnce) {
  utl::SyncThread slot;
  EXPECT_FALSE(slot.Joinable());
  EXPECT_FALSE(slot.TryJoin());
  slot.Interrupt();
  slot.Join();
}

TEST(SyncThread, TryJoinOnlyJoinsFinishedThread) {
  utl::SyncThread slot;
  std::atomic<bool> go{false};
  slot.Assign(boost::thread([&] {
    while (!go) std::this_thread::yield();
  }));
  EXPECT_FALSE(slot.TryJoin());
  EXPECT_TRUE(slot.Joinable());
  go = true;
  while (!slot.TryJoin()) std::this_thread::yield();
  EXPECT_FALSE(slot.Joinable());
}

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
  while (!started) std::this_thread::yield();
  slot.Interrupt();
  slot.Join();
  EXPECT_TRUE(interrupted);
}

TEST(SyncThread, DestroyingDoesNotWait) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto release = std::make_shared<std::atomic<bool>>(false);
  {
    utl::SyncThread slot;
    slot.Assign(boost::thread([done, release] {
      while (!*release) std::this_thread::yield();
      *done = true;
    }));
  }
  EXPECT_FALSE(*done);
  *release = true;
  while (!*done) std::this_thread::yield();
}

}  // namespace
