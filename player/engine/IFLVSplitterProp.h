#pragma once

#include <cstdint>
#include <string>

#include "platform/media/Result.h"
#include "player/settings/FLVSplitterSettings.h"

// What the player asks of and hands to its FLV splitter. Every operation with an out argument
// answers kPointer for a null one.
class IFLVSplitterProp {
 public:
  virtual ~IFLVSplitterProp() = default;
  virtual qvl::media::HResult getEncoder(std::string* encoder) = 0;
  // Video plus audio data rate of the metadata.
  virtual qvl::media::HResult getDataRate(int* rate) = 0;
  // Frames per second x 100.
  virtual qvl::media::HResult getFrameRate(int* rate) = 0;
  // kFail until the first timed tag.
  virtual qvl::media::HResult getCurrentTime(std::int64_t* time) = 0;
  virtual qvl::media::HResult getTimeOffset(std::int64_t* offset) = 0;
  // Taken at the start of the next demux loop.
  virtual qvl::media::HResult setSettings(const FLVSplitterSettings& settings) = 0;
  virtual qvl::media::HResult getSettings(FLVSplitterSettings* settings) = 0;
};
