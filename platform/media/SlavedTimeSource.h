#pragma once

#include <memory>
#include <mutex>

#include "platform/media/TimeSource.h"

namespace qvl::media {

// A time that follows another (the system clock) and is steered a little at a time towards the
// time a device reports, so a clock read from it follows the sound card without ever stepping
// back. Without steering it is its base.
class SlavedTimeSource : public TimeSource {
 public:
  explicit SlavedTimeSource(std::shared_ptr<TimeSource> base);
  RefTime Now() const override;
  void SetOnMoved(std::function<void()> moved) override { base_->SetOnMoved(std::move(moved)); }
  // Moves towards target by at most kMaxStep per call.
  void Steer(RefTime target);
  RefTime Offset() const;

  static constexpr RefTime kMaxStep = 2 * kUnitsPerMs;

 private:
  std::shared_ptr<TimeSource> base_;
  mutable std::mutex lock_;
  RefTime offset_ = 0;
  mutable RefTime last_ = 0;
};

}  // namespace qvl::media
