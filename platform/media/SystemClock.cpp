/*
 * Serves a time that never steps back and runs callbacks at their due times on one thread.
 * Requests wait in advises_ under lock_; a new one, or a jump reported by the time source, wakes
 * Loop to choose the earliest again. Callbacks run without lock_, and firing_ names the one under
 * way so that Unadvise can wait for it.
 */
#include "platform/media/SystemClock.h"

#include <chrono>
#include <limits>

#include "platform/media/SteadyTimeSource.h"

namespace qvl::media {

namespace {
constexpr RefTime kMax = std::numeric_limits<RefTime>::max();
constexpr RefTime kEarly = kUnitsPerMs;  // advises fire up to 1 ms ahead
}  // namespace

SystemClock::SystemClock(std::shared_ptr<TimeSource> source)
    : source_(source ? std::move(source) : std::make_shared<SteadyTimeSource>()) {
  source_->SetOnMoved([this] { Wake(); });
  thread_ = std::thread([this] { Loop(); });
}

SystemClock::~SystemClock() {
  // The source may be shared and outlive the clock, so it must stop calling Wake here first.
  source_->SetOnMoved(nullptr);
  {
    std::lock_guard guard(lock_);
    abort_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

HResult SystemClock::GetTime(RefTime& time) {
  const RefTime now = source_->Now();
  std::lock_guard guard(lock_);
  HResult hr = kFalse;
  // Threads can arrive with their readings out of order: after 500 was returned, a reading of 480
  // gives 500 and kFalse.
  if (now > lastReturned_) {
    lastReturned_ = now;
    hr = kOk;
  }
  time = lastReturned_;
  return hr;
}

HResult SystemClock::AdviseTime(RefTime base, RefTime stream, Callback callback, Cookie& cookie) {
  cookie = 0;
  if (!callback) return kPointer;
  // Checked before adding, as signed overflow is undefined: base kMax - 5 with stream 10 is
  // refused.
  if ((stream > 0 && base > kMax - stream) || (stream < 0 && base < std::numeric_limits<RefTime>::min() - stream)) {
    return kInvalidArg;
  }
  const RefTime due = base + stream;
  if (due <= 0 || due == kMax) return kInvalidArg;
  {
    std::lock_guard guard(lock_);
    cookie = nextCookie_++;
    advises_[cookie] = Advise{due, 0, std::move(callback)};
  }
  // Outside the block above, because Wake takes lock_ itself.
  Wake();
  return kOk;
}

HResult SystemClock::AdvisePeriodic(RefTime start, RefTime period, Callback callback, Cookie& cookie) {
  cookie = 0;
  if (!callback) return kPointer;
  if (start <= 0 || period <= 0 || start == kMax) return kInvalidArg;
  {
    std::lock_guard guard(lock_);
    cookie = nextCookie_++;
    advises_[cookie] = Advise{start, period, std::move(callback)};
  }
  Wake();
  return kOk;
}

HResult SystemClock::Unadvise(Cookie cookie) {
  if (cookie == 0) return kFalse;
  std::unique_lock guard(lock_);
  const bool found = advises_.erase(cookie) != 0;
  // A one-shot under way has already left advises_, so it is waited for although found is false.
  // The clock's own thread must not wait for itself.
  if (firing_ == cookie && std::this_thread::get_id() != thread_.get_id()) {
    fired_.wait(guard, [&] { return firing_ != cookie; });
  }
  return found ? kOk : kFalse;
}

void SystemClock::SetDefaultTimerResolution(RefTime resolution) {
  std::lock_guard guard(lock_);
  // Rounds down to whole milliseconds, but at least one: 25000 becomes 20000 and 3000 becomes
  // 10000.
  resolution_ = resolution <= 0 ? 0 : std::max<RefTime>(resolution / kUnitsPerMs, 1) * kUnitsPerMs;
}

RefTime SystemClock::GetDefaultTimerResolution() const {
  std::lock_guard guard(lock_);
  return resolution_;
}

std::size_t SystemClock::PendingAdvises() const {
  std::lock_guard guard(lock_);
  return advises_.size();
}

std::optional<RefTime> SystemClock::NextAdvise() const {
  std::lock_guard guard(lock_);
  std::optional<RefTime> next;
  for (const auto& [cookie, advise] : advises_) {
    if (!next || advise.due < *next) next = advise.due;
  }
  return next;
}

void SystemClock::Wake() {
  {
    std::lock_guard guard(lock_);
    moved_ = true;
  }
  wake_.notify_all();
}

void SystemClock::Loop() {
  std::unique_lock guard(lock_);
  while (!abort_) {
    moved_ = false;
    const RefTime now = source_->Now();
    auto earliest = advises_.end();
    for (auto it = advises_.begin(); it != advises_.end(); ++it) {
      // With equal due times the lower cookie, the older request, goes first.
      if (earliest == advises_.end() || it->second.due < earliest->second.due) earliest = it;
    }
    if (earliest != advises_.end() && earliest->second.due <= now + kEarly) {
      const Cookie cookie = earliest->first;
      // Copied, since the entry may be erased below or by Unadvise during the call.
      Callback callback = earliest->second.callback;
      if (earliest->second.period > 0) {
        // A periodic advise that fell behind fires once and moves past now.
        const RefTime period = earliest->second.period;
        RefTime due = earliest->second.due + period;
        // With due 100, period 10 and now 135, due is first 110, then moves by 30 to 140.
        if (due <= now) due += ((now - due) / period + 1) * period;
        earliest->second.due = due;
      } else {
        advises_.erase(earliest);
      }
      firing_ = cookie;
      guard.unlock();
      callback();
      guard.lock();
      firing_ = 0;
      fired_.notify_all();
      continue;
    }
    if (earliest == advises_.end()) {
      wake_.wait(guard, [&] { return abort_ || moved_; });
    } else {
      const RefTime wait = std::max<RefTime>(earliest->second.due - kEarly - now, 0);
      // Units become microseconds, rounded up so as not to wake too soon: 30000 units wait 3001
      // microseconds.
      wake_.wait_for(guard, std::chrono::microseconds(wait / 10 + 1), [&] { return abort_ || moved_; });
    }
  }
}

}  // namespace qvl::media
