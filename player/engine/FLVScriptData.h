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

}  // namespace dsp
