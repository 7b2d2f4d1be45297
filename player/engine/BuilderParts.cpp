#include "player/engine/BuilderParts.h"

#include "player/engine/AsyncSource.h"
#include "player/engine/DSR.h"
#include "player/engine/MediaTimer.h"
#include "player/engine/NullVideoRenderer.h"

namespace dsp {

BuilderParts BuilderParts::Defaults() {
  BuilderParts parts;
  parts.urlBufferSource = [](const std::wstring&, int) -> std::shared_ptr<IBaseSource> { return nullptr; };
  parts.wmaSource = []() -> std::shared_ptr<IBaseSource> { return nullptr; };
  parts.asyncSource = [] { return std::make_shared<AsyncSource>(); };
  parts.videoRenderer = [](bool) -> std::shared_ptr<IBaseVideoRenderer> { return std::make_shared<NullVideoRenderer>(); };
  parts.audioRenderer = [] { return std::make_shared<DSR>(); };
  parts.tick = [] { return utl::TimeGetTime(); };
  return parts;
}

}  // namespace dsp
