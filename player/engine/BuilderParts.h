#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/TimeSource.h"
#include "player/engine/IBaseAudioRenderer.h"
#include "player/engine/IBaseSource.h"
#include "player/engine/IBaseVideoRenderer.h"

namespace dsp {

// What a builder makes for each attempt, and the time it counts with. The programs use the
// defaults; tests put their own renderers, clocks and a shorter second in.
struct BuilderParts {
  std::function<std::shared_ptr<IBaseSource>(const std::wstring& userAgent, int timeoutMs)> urlBufferSource;
  std::function<std::shared_ptr<IBaseSource>()> wmaSource;
  std::function<std::shared_ptr<IBaseSource>()> asyncSource;
  std::function<std::shared_ptr<IBaseVideoRenderer>(bool dxva2)> videoRenderer;
  std::function<std::shared_ptr<IBaseAudioRenderer>()> audioRenderer;
  // The millisecond tick of the stall watch, the bump interval and the live demux loop.
  std::function<std::uint32_t()> tick;
  // The time base of each graph's reference clock; the monotonic clock when null.
  std::shared_ptr<qvl::media::TimeSource> clockTime;
  // The length of one countdown step and of the bump pause's seconds.
  int secondMs = 1000;

  static BuilderParts Defaults();
};

}  // namespace dsp
