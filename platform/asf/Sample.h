#pragma once

#include <cstdint>
#include <vector>

namespace qvl::asf {

// One compressed media object of one stream, as the reader delivers it and the writer takes it.
struct Sample {
  std::uint16_t stream = 0;
  std::uint64_t time = 0;      // 100 ns presentation time, preroll removed (a reader's from its first sample)
  std::uint64_t duration = 0;  // 100 ns; 0 when the source does not say
  std::uint32_t flags = 0;     // kCleanPoint, kDiscontinuity, kDataLoss
  std::vector<std::uint8_t> data;
};

}  // namespace qvl::asf
