// ThreadSanitizer (gcc 12's and clang 14's) does not intercept pthread_mutex_clocklock, which the
// standard library's timed mutexes wait with (try_lock_for, try_lock_until on the steady clock):
// the sanitizer then misses every such lock and reports races on all that it guards, and an
// "unlock of an unlocked mutex". In a sanitizer build of the tests the wait goes to
// pthread_mutex_timedlock, which it does intercept, with the deadline moved to the realtime clock.
#include "platform/types/ThreadSanitizer.h"

#ifdef QVL_THREAD_SANITIZER

#include <pthread.h>

#include <cerrno>
#include <time.h>

extern "C" int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const struct timespec* deadline) {
  if (clock == CLOCK_REALTIME) return pthread_mutex_timedlock(mutex, deadline);
  timespec now{}, realNow{};
  if (clock_gettime(clock, &now) != 0 || clock_gettime(CLOCK_REALTIME, &realNow) != 0) return EINVAL;
  constexpr long kSecond = 1'000'000'000;
  long long left = (static_cast<long long>(deadline->tv_sec) - now.tv_sec) * kSecond + (deadline->tv_nsec - now.tv_nsec);
  if (left < 0) left = 0;
  const long long at = static_cast<long long>(realNow.tv_sec) * kSecond + realNow.tv_nsec + left;
  const timespec realDeadline{static_cast<time_t>(at / kSecond), static_cast<long>(at % kSecond)};
  return pthread_mutex_timedlock(mutex, &realDeadline);
}

#endif
