/*
 * Advances a hand-driven time and then calls the registered callback.
 */
#include "platform/media/ManualTimeSource.h"

namespace qvl::media {

void ManualTimeSource::SetOnMoved(std::function<void()> moved) {
  std::lock_guard guard(lock_);
  moved_ = std::move(moved);
}

void ManualTimeSource::Advance(RefTime step) {
  if (step > 0) now_ += step;
  std::function<void()> moved;
  {
    std::lock_guard guard(lock_);
    // Copied so the callback runs without lock_ and may call SetOnMoved.
    moved = moved_;
  }
  if (moved) moved();
}

}  // namespace qvl::media
