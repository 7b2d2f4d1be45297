/*
 * Builds the graph for a local file and posts kEventFileEnd when playback reaches the end or no
 * graph can be built. build tries two sources in turn under the graph lock; onLoop compares
 * position with duration and uses endReported to post once per end.
 */
#include "player/engine/OfflineBuilder.h"

namespace dsp {

bool OfflineBuilder::build(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  DecoderConfig decoders;
  bool dxva2 = true;
  {
    std::lock_guard lock(configLock);
    decoders = config.decoders;
    dxva2 = config.dxva2;
  }
  std::unique_lock lock(graphLock);
  setStatus(L"構築中");
  if (auto wma = parts.wmaSource ? parts.wmaSource() : nullptr;
      wma && graph.render(window, address, wma, parts.videoRenderer(dxva2), parts.audioRenderer(), decoders)) {
    clearStatus();
    return true;
  }
  // An interrupted build ends quietly, without the failure text or the event.
  if (interrupted()) {
    clearStatus();
    return false;
  }
  if (graph.renderEx(window, address, parts.asyncSource(), parts.videoRenderer(dxva2), parts.audioRenderer(),
                     decoders, false)) {
    clearStatus();
    return true;
  }
  setStatus(L"構築失敗");
  postEvent(window, message, kEventFileEnd);
  return false;
}

bool OfflineBuilder::onLoop(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  (void)address;
  if (!isRunning()) return true;
  std::int64_t position = 0;
  if (!getPosition(position)) {
    endReported = false;
    return true;
  }
  std::int64_t duration = 0;
  getDuration(duration);
  // At 5000 of 5000 the event goes out once; a later pass at 3000 rearms it. A duration of 0
  // counts as the end too.
  if (duration == 0 || duration == position) {
    if (!endReported) {
      endReported = true;
      PrintDetail(L"OfflineBuilder::onLoop (Restart)", L"current:%lld\r\nduration:%lld", position, duration);
      postEvent(window, message, kEventFileEnd);
    }
  } else {
    endReported = false;
  }
  return true;
}

}  // namespace dsp
