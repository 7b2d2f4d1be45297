/*
 * Turns sample stamps into presentation times by adding up the recorded moves, and keeps how far
 * the sound has got, under one lock as source and renderers call from their own threads.
 */
#include "platform/media/PresentationTimeLine.h"

namespace qvl::media {

void PresentationTimeLine::Shift(RefTime from, RefTime by) {
  std::lock_guard guard(lock_);
  if (moves_.size() == kKept) {
    // The oldest move joins the sum added to all stamps, so its own start no longer counts.
    folded_ += moves_.front().by;
    moves_.erase(moves_.begin());
  }
  moves_.push_back({from, by});
}

RefTime PresentationTimeLine::Presented(RefTime stamp) const {
  std::lock_guard guard(lock_);
  RefTime by = folded_;
  for (const Move& move : moves_) {
    // With moves of 10 from 100 and 5 from 200, stamp 150 gives 160 and 250 gives 265.
    if (stamp >= move.from) by += move.by;
  }
  return stamp + by;
}

void PresentationTimeLine::SetSoundEnd(std::optional<RefTime> end) {
  std::lock_guard guard(lock_);
  soundEnd_ = end;
}

bool PresentationTimeLine::PictureWaits(RefTime presented) const {
  std::lock_guard guard(lock_);
  return soundEnd_ && presented > *soundEnd_ + kPictureAhead;
}

void PresentationTimeLine::Reset() {
  std::lock_guard guard(lock_);
  moves_.clear();
  folded_ = 0;
  soundEnd_.reset();
  soundMoved_ = 0;
}

void PresentationTimeLine::SetSoundAlone(bool alone) {
  std::lock_guard guard(lock_);
  soundAlone_ = alone;
}

bool PresentationTimeLine::SoundAlone() const {
  std::lock_guard guard(lock_);
  return soundAlone_;
}

void PresentationTimeLine::MoveSound(RefTime by) {
  std::lock_guard guard(lock_);
  soundMoved_ += by;
}

RefTime PresentationTimeLine::SoundMoved() const {
  std::lock_guard guard(lock_);
  return soundMoved_;
}

}  // namespace qvl::media
