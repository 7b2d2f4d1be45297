// A script tag's body as the player's splitter takes it: onMetaData read, then its keyframe
// index asked for seek positions inside a file of the body's size.
#include <cstdint>
#include <vector>

#include "player/engine/FLVScriptData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> body(data, data + size);
  dsp::FLVMetadata metadata;
  if (!dsp::parseOnMetaData(body, metadata)) return 0;
  const auto end = static_cast<std::int64_t>(size) * 64;
  for (std::int64_t seconds : {0, 1, 60, 3600, 1000000}) {
    dsp::keyframeSeekPosition(metadata.keyframes, seconds * 10000000, 9, end);
  }
  return 0;
}
