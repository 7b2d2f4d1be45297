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

}  // namespace dsp::test
