#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include "platform/media/TimeSource.h"

namespace qvl::testing {

// A graph clock's time that runs rate times another (a sound card's): a clock that runs apart
// from the card.
class ScaledTime : public media::TimeSource {
 public:
  ScaledTime(std::shared_ptr<media::TimeSource> base, double rate) : base_(std::move(base)), rate_(rate) {}
  media::RefTime Now() const override { return At(base_->Now()); }
  void SetOnMoved(std::function<void()> moved) override { base_->SetOnMoved(std::move(moved)); }
  // This time when the base reads base.
  media::RefTime At(media::RefTime base) const {
    return static_cast<media::RefTime>(std::floor(static_cast<double>(base) * rate_));
  }

 private:
  std::shared_ptr<media::TimeSource> base_;
  double rate_;
};

}  // namespace qvl::testing
