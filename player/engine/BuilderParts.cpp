/*
 * Fills in the factories a builder uses to make its sources and renderers, each call giving a new
 * object; clockTime and secondMs keep their declared defaults.
 */
#include "player/engine/BuilderParts.h"

#include "player/engine/AsyncSource.h"
#include "player/engine/DSR.h"
#include "player/engine/EVRCustom.h"
#include "player/engine/MediaTimer.h"
#include "player/engine/URLBufferSource.h"
#include "player/engine/WMASFSource.h"

namespace dsp {

BuilderParts BuilderParts::Defaults() {
  BuilderParts parts;
  parts.urlBufferSource = [](const std::wstring& userAgent, int timeoutMs) -> std::shared_ptr<IBaseSource> {
    return std::make_shared<URLBufferSource>(userAgent, timeoutMs);
  };
  parts.wmaSource = []() -> std::shared_ptr<IBaseSource> { return std::make_shared<WMASFSource>(); };
  parts.asyncSource = [] { return std::make_shared<AsyncSource>(); };
  parts.videoRenderer = [](bool dxva2) -> std::shared_ptr<IBaseVideoRenderer> {
    return std::make_shared<EVRCustom>(dxva2);
  };
  parts.audioRenderer = [] { return std::make_shared<DSR>(); };
  // A 32-bit millisecond count spans about 49.7 days, so intervals need unsigned subtraction: from
  // 0xFFFFFFF0 to 0x10 is 32 ms.
  parts.tick = [] { return utl::TimeGetTime(); };
  return parts;
}

}  // namespace dsp
