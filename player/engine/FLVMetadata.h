#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dsp {

struct FLVKeyframe {
  double filePosition = 0;
  double time = 0;  // seconds
};

// What the FLV splitter takes from an onMetaData script tag.
struct FLVMetadata {
  std::vector<FLVKeyframe> keyframes;
  std::string encoder;  // the stored bytes, no conversion
  std::int32_t videoDataRate = 0;
  std::int32_t audioDataRate = 0;
  std::int32_t frameRate = 0;  // frames per second x 100

  // Before each script tag; the frame rate survives tags that do not carry one.
  void clearForTag() {
    keyframes.clear();
    encoder.clear();
    videoDataRate = 0;
    audioDataRate = 0;
  }
};

}  // namespace dsp
