#pragma once

#include <cstdint>

namespace qvl::asf {

// Laid out like the runtime's writer statistics record.
struct WriterStatistics {
  std::uint64_t sampleCount = 0;
  std::uint64_t byteCount = 0;
  std::uint64_t droppedSampleCount = 0;
  std::uint64_t droppedByteCount = 0;
  std::uint32_t currentBitrate = 0;
  std::uint32_t averageBitrate = 0;
  std::uint32_t expectedBitrate = 0;
  std::uint32_t currentSampleRate = 0;
  std::uint32_t averageSampleRate = 0;
  std::uint32_t expectedSampleRate = 0;
};

}  // namespace qvl::asf
