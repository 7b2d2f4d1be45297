#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/amf0/Amf0.h"

namespace qvl::recording {

// One keyframe of a recording: file offset of its tag (bytes) and its time (seconds).
using KeyframeEntry = std::pair<double, double>;
using KeyframeList = std::vector<KeyframeEntry>;

// The onMetaData state of one recording: the kept body, padded in the file when it passes by
// and rewritten with a keyframe index when the recording ends.
class CFLVMetaData {
public:
  static constexpr std::uint32_t kMaxEntries = 1000;
  // Exactly what an index of kMaxEntries adds to the stored body.
  static constexpr std::uint32_t kPadSize = 18047;
  // A tag's data size is 24 bits; a body larger than this cannot be grown by the pad.
  static constexpr std::size_t kMaxPaddableBody = 0xFFFFFF - kPadSize;

  void Reset();

  // Keeps the body of a script tag when it is the first acceptable onMetaData.
  bool TakeOnMetaData(const amf0::Bytes& data);
  // True when v is an onMetaData body without keyframes; trims v after the value and raises
  // an ECMA array's count by one. The data rates of every readable body replace the earlier.
  bool ParseOnMetaData(amf0::Bytes& v);
  // The stored body with a keyframes object of at most kMaxEntries entries.
  bool RebuildKeyframeIndex(const KeyframeList& keyframes, amf0::Bytes& out) const;

  bool IsTaken() const { return taken_; }
  std::uint32_t PadSize() const { return padSize_; }
  std::int32_t VideoDataRate() const { return videoDataRate_; }
  std::int32_t AudioDataRate() const { return audioDataRate_; }
  const amf0::Bytes& StoredData() const { return stored_; }

private:
  amf0::Bytes stored_;
  std::uint32_t maxEntries_ = 0;
  bool taken_ = false;
  std::uint32_t padSize_ = 0;
  std::int32_t videoDataRate_ = 0;
  std::int32_t audioDataRate_ = 0;
};

}  // namespace qvl::recording
