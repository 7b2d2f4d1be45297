/*
 * Adds a steered offset to a base time and returns the highest sum so far, so Now never goes back
 * even when Steer lowers the offset.
 */
#include "platform/media/SlavedTimeSource.h"

#include <algorithm>

namespace qvl::media {

SlavedTimeSource::SlavedTimeSource(std::shared_ptr<TimeSource> base) : base_(std::move(base)) {}

RefTime SlavedTimeSource::Now() const {
  const RefTime base = base_->Now();
  std::lock_guard guard(lock_);
  last_ = std::max(last_, base + offset_);
  return last_;
}

void SlavedTimeSource::Steer(RefTime target) {
  // Read before locking, since Now takes lock_ itself.
  const RefTime now = Now();
  std::lock_guard guard(lock_);
  offset_ += std::clamp(target - now, -kMaxStep, kMaxStep);
}

RefTime SlavedTimeSource::Offset() const {
  std::lock_guard guard(lock_);
  return offset_;
}

}  // namespace qvl::media
