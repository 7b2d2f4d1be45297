#pragma once

#include <cstdint>
#include <vector>

#include "player/engine/FLVMetadata.h"

namespace dsp {

// The body of a script tag (type 18). True when an onMetaData object was read whole and applied;
// a partial or foreign body changes nothing.
bool parseOnMetaData(const std::vector<std::uint8_t>& body, FLVMetadata& metadata);

// The value bytes of "keyframes", marker included; fills keyframes when it is a readable object.
void parseKeyframes(const std::vector<std::uint8_t>& value, FLVMetadata& metadata);

// Where a seek to time (100 ns units) starts by the index: the file position of the last
// keyframe at or before time, 0 when the first one comes later, -1 when no entry is usable. An
// entry is used only when its time is finite and its position finite, inside [first, end) and
// after that of the entry used before it; the index is the file's word, not ours.
std::int64_t keyframeSeekPosition(const std::vector<FLVKeyframe>& keyframes, std::int64_t time, std::int64_t first,
                                  std::int64_t end);

}  // namespace dsp
