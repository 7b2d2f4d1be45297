#pragma once

#include <memory>

namespace qvl::media {

class VideoFrame;

// The frame pair of a video display: the first slot takes the next frame, the second holds the
// last frame shown (at its native size, for repaints and snapshots). After the output was
// renegotiated (new place or size, new nominal range) the next two output steps show the held
// frame again instead of taking a new one: the repeat count. Not locked: its owner locks it.
class ProcessOutputWrapper {
 public:
  using Frame = std::shared_ptr<const VideoFrame>;

  // Puts a frame into the first slot (the output step's new frame).
  void SetNext(Frame frame) { first_ = std::move(frame); }
  const Frame& Next() const { return first_; }
  const Frame& Last() const { return second_; }
  bool HasPrevious() const { return previous_; }
  int RepeatCount() const { return repeat_; }
  // A renegotiation: repeat the held frame twice, when there is one.
  void Renegotiated() {
    if (previous_) repeat_ = 2;
  }
  // The end of an output step: the repeat count goes down; a new frame changes places with the
  // held one.
  void Finish(bool newFrame) {
    if (repeat_ > 0) --repeat_;
    if (newFrame) {
      first_.swap(second_);
      previous_ = true;
    }
  }
  void Clear() {
    first_.reset();
    second_.reset();
    previous_ = false;
    repeat_ = 0;
  }

 private:
  Frame first_, second_;
  bool previous_ = false;
  int repeat_ = 0;
};

}  // namespace qvl::media
