#pragma once

#include <chrono>
#include <memory>

#include "platform/media/SteadyTimeSource.h"
#include "player/engine/tests/EngineFixture.h"
#include "testing/media/ScaledTime.h"

namespace dsp::test {

// The parts as the programs make them, on a graph clock and a tick `speed` times as fast as the
// wall's, so that a live stream of some seconds plays in a fraction of them.
inline BuilderParts ScaledParts(Recorder& recorder, int speed) {
  BuilderParts parts = recorder.Parts();
  parts.clockTime = std::make_shared<qvl::testing::ScaledTime>(std::make_shared<qvl::media::SteadyTimeSource>(), speed);
  const auto begun = std::chrono::steady_clock::now();
  parts.tick = [begun, speed] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    return static_cast<std::uint32_t>(ms.count() * speed);
  };
  return parts;
}

// A stream played this fast ends within seconds and is then rebuilt, as for any stream address:
// the countdown before the rebuild keeps it (and its request) out of the way while a test looks
// at the first request alone.
inline BuildConfig FirstRequestConfig() {
  BuildConfig config;
  config.connect.rebuildWait = 60;
  config.connect.connectTimeout = 5000;
  config.connect.readerTimeout = 3000;
  return config;
}

}  // namespace dsp::test
