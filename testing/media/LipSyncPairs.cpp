/*
 * Measures lip sync from two lists of times, those of the flashes and those of the beeps. Match
 * keeps the offset of each paired flash, and Median and P90Abs sum those up; Heard looks at the
 * beeps alone for gaps in the sound. The stall checks compare neighbouring beeps, so the beeps
 * must come in time order.
 */
#include "testing/media/LipSyncPairs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvl::testing {
namespace {

// Beeps further apart than this: the sound stood still between them.
constexpr media::RefTime kStall = 1200 * media::kUnitsPerMs;

}  // namespace

LipSyncPairs LipSyncPairs::Match(const std::vector<media::RefTime>& flashes, const std::vector<media::RefTime>& beeps,
                                 media::RefTime from, media::RefTime to) {
  LipSyncPairs pairs;
  for (media::RefTime f : flashes) {
    if (f < from || f > to) continue;
    const media::RefTime* best = nullptr;
    for (const media::RefTime& b : beeps)
      if (std::abs(b - f) < 500 * media::kUnitsPerMs && (!best || std::abs(b - f) < std::abs(*best - f))) best = &b;
    if (best) {
      // Positive when the picture is late: a flash at 2040 ms and a beep at 2000 ms give 40.
      pairs.offsets.push_back(static_cast<double>(f - *best) / media::kUnitsPerMs);
      pairs.afterStall.push_back(best != beeps.data() && *best - *(best - 1) > kStall);
    } else {
      ++pairs.unpaired;
    }
  }
  return pairs;
}

LipSyncPairs::Beeps LipSyncPairs::Heard(const std::vector<media::RefTime>& beeps, media::RefTime from, media::RefTime to) {
  Beeps heard;
  const media::RefTime* last = nullptr;
  for (const media::RefTime& b : beeps) {
    // Skipped before last is set, so a gap reaching back before from is no stall.
    if (b < from || b > to) continue;
    ++heard.count;
    if (last && b - *last > kStall) {
      ++heard.stalls;
      heard.stood.push_back(static_cast<double>(b - *last - media::kUnitsPerSecond) / media::kUnitsPerMs);
    }
    last = &b;
  }
  return heard;
}

double LipSyncPairs::Median() const {
  if (offsets.empty()) return 0;
  // Sorts a copy, as offsets runs index for index with afterStall.
  std::vector<double> v = offsets;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double LipSyncPairs::P90Abs() const {
  if (offsets.empty()) return 0;
  std::vector<double> v;
  for (double o : offsets) v.push_back(std::abs(o));
  std::sort(v.begin(), v.end());
  // Of 12 offsets, rank ceil(10.8) = 11 picks index 10.
  const auto rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

}  // namespace qvl::testing
