/*
 * Converts the monotonic clock's time since its epoch to RefTime units, dropping fractions: 1234
 * ns becomes 12.
 */
#include "platform/media/SteadyTimeSource.h"

#include <chrono>

namespace qvl::media {

RefTime SteadyTimeSource::Now() const {
  using Units = std::chrono::duration<RefTime, std::ratio<1, kUnitsPerSecond>>;
  return std::chrono::duration_cast<Units>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace qvl::media
