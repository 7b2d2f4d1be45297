#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/media/ReferenceClock.h"
#include "platform/media/TimeSource.h"

namespace qvl::media {

// The engine's reference clock: a private time that follows its time source, never goes
// backwards, and an advise thread that fires one-shot and periodic advises up to 1 ms early.
class SystemClock : public ReferenceClock {
 public:
  // Without a source, the monotonic system clock.
  explicit SystemClock(std::shared_ptr<TimeSource> source = nullptr);
  ~SystemClock() override;
  SystemClock(const SystemClock&) = delete;
  SystemClock& operator=(const SystemClock&) = delete;

  HResult GetTime(RefTime& time) override;
  HResult AdviseTime(RefTime base, RefTime stream, Callback callback, Cookie& cookie) override;
  HResult AdvisePeriodic(RefTime start, RefTime period, Callback callback, Cookie& cookie) override;
  // After it returns the callback is not running and will not run, unless called from inside
  // that very callback.
  HResult Unadvise(Cookie cookie) override;

  // The timer period of the Windows clock, kept only to answer for it: Linux timers need none.
  void SetDefaultTimerResolution(RefTime resolution);
  RefTime GetDefaultTimerResolution() const;
  std::size_t PendingAdvises() const;
  // The earliest time an advise is due at; for tests that step an injected time.
  std::optional<RefTime> NextAdvise() const;

 private:
  struct Advise {
    RefTime due = 0;
    RefTime period = 0;  // 0: one shot
    Callback callback;
  };
  void Loop();
  void Wake();

  std::shared_ptr<TimeSource> source_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable fired_;
  RefTime lastReturned_ = 0;
  RefTime resolution_ = 10000;
  std::map<Cookie, Advise> advises_;
  Cookie nextCookie_ = 1;
  Cookie firing_ = 0;
  bool abort_ = false;
  bool moved_ = false;
  std::thread thread_;
};

}  // namespace qvl::media
