#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/media/Result.h"

namespace qvl::media {

// The presentation times of a live source whose time line moved on while its samples were on
// their way. A source hands its packets on in decode order, so pictures of a later time than
// the sound it has handed on are already in a decoder or a renderer's queue when it finds its
// data late and plays on later: their stamps stay, and the renderer that times them asks here
// for the time they are presented at, later from the same instant as the sound. While the
// sound it has handed on runs out (the data late), a picture past its end waits for it.
// One per graph; the source writes it, renderers read it from their own threads.
class PresentationTimeLine {
 public:
  // How far past the sound handed on a picture may be shown.
  static constexpr RefTime kPictureAhead = 40 * kUnitsPerMs;

  // Samples stamped from `from` on are presented `by` later, beyond the moves before.
  void Shift(RefTime from, RefTime by);
  RefTime Presented(RefTime stamp) const;
  // Up to which presentation time sound has been handed on; none when there is no sound to
  // wait for (no sound stream, or it has ended).
  void SetSoundEnd(std::optional<RefTime> end);
  // Whether a picture of this presentation time waits for the sound.
  bool PictureWaits(RefTime presented) const;
  // Back to stamps as they are, nothing to wait for (a new run, a flush).
  void Reset();
  // A live stream of sound and no picture (a radio channel): nothing keeps step with its sound,
  // so its renderer may hold more of it in the sound server. Set by the source for each run.
  void SetSoundAlone(bool alone);
  bool SoundAlone() const;
  // How much later than its stamps a sound alone is heard: its renderer plays what came too late
  // to be heard at its time (the machine fell behind) rather than leave it out, and what follows
  // as much later. Back to none with the time line.
  void MoveSound(RefTime by);
  RefTime SoundMoved() const;

 private:
  // Kept: enough for every sample still on its way; older moves fold into one sum.
  static constexpr std::size_t kKept = 64;
  struct Move {
    RefTime from = 0;
    RefTime by = 0;
  };
  mutable std::mutex lock_;
  std::vector<Move> moves_;
  RefTime folded_ = 0;
  std::optional<RefTime> soundEnd_;
  bool soundAlone_ = false;
  RefTime soundMoved_ = 0;
};

}  // namespace qvl::media
