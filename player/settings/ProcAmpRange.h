#pragma once

namespace sl {

// One adjustment's range as the video mixer reports it, in hundredths of its unit.
struct ProcAmpRange {
  int minimum = 0;
  int maximum = 0;
  int defaultValue = 0;
  int step = 1;

  enum class Scroll { LineLeft, LineRight, PageLeft, PageRight, ThumbPosition, ThumbTrack, Other };

  // The slider's next value for a scroll action: a step at a time inside the range, a dragged
  // thumb rounded toward zero to a whole step.
  int Next(Scroll action, int position, int thumb) const;

  friend bool operator==(const ProcAmpRange&, const ProcAmpRange&) = default;
};

}  // namespace sl
