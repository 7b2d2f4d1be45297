#pragma once

#include <cstdint>

// Progress of one recording. Laid out like the statistics record a Windows Media writer fills,
// so the copier can hand it over whole; the FLV recorder fills only the bytes and bitrates.
struct DownloadStats {
  std::uint64_t sampleCount = 0;
  std::uint64_t totalBytes = 0;
  std::uint64_t droppedSamples = 0;
  std::uint64_t droppedBytes = 0;
  std::uint32_t currentBitrate = 0;
  std::uint32_t averageBitrate = 0;
  std::uint32_t expectedBitrate = 0;
  std::uint32_t currentSampleRate = 0;
  std::uint32_t averageSampleRate = 0;
  std::uint32_t expectedSampleRate = 0;

  friend bool operator==(const DownloadStats&, const DownloadStats&) = default;
};

static_assert(sizeof(DownloadStats) == 56);
