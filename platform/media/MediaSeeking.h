#pragma once

#include <optional>

#include "platform/media/Result.h"

namespace qvl::media {

// Seeking as a filter offers it (normally the splitter or the file source); the graph forwards
// its own seeking to it.
class MediaSeeking {
 public:
  virtual ~MediaSeeking() = default;
  virtual HResult GetDuration(RefTime& duration) = 0;
  // Absolute positions; an empty one is left as it is.
  virtual HResult SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) = 0;
  virtual HResult SetRate(double rate) { return rate == 1.0 ? kOk : kNotImpl; }
};

}  // namespace qvl::media
