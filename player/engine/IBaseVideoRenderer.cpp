/*
 * Answers statistics and state queries for renderers that set filter_ and qualProp_. Frame time
 * comes from the media type on the filter's first input pin, counters and sync figures from the
 * quality statistics, the running state from the filter itself. A query that answers false leaves
 * its out argument as it was.
 */
#include "player/engine/IBaseVideoRenderer.h"

#include "platform/media/Pin.h"

namespace dsp {

bool IBaseVideoRenderer::getAvgTimePerFrame(double& seconds) {
  if (!filter_) return false;
  qvl::media::InputPin* pin = filter_->FirstInputPin();
  qvl::media::MediaType type;
  if (pin == nullptr || pin->ConnectionMediaType(type) != qvl::media::kOk) return false;
  // Stored in 100 ns units, so 400000 becomes 0.04 s, which is 25 frames per second. A stored 0
  // still answers true, so check before dividing by the result.
  seconds = static_cast<double>(type.video.avgTimePerFrame) / static_cast<double>(qvl::media::kUnitsPerSecond);
  return true;
}

bool IBaseVideoRenderer::getAvgFrameRate(int& rateTimes100) {
  if (!qualProp_) return false;
  rateTimes100 = qualProp_->Statistics().avgFrameRate;
  return true;
}

bool IBaseVideoRenderer::getFramesDrawn(int& count) {
  if (!qualProp_) return false;
  count = qualProp_->Statistics().framesDrawn;
  return true;
}

bool IBaseVideoRenderer::getFramesDropped(int& count) {
  if (!qualProp_) return false;
  count = qualProp_->Statistics().framesDropped;
  return true;
}

bool IBaseVideoRenderer::getJitter(int& ms) {
  if (!qualProp_) return false;
  ms = qualProp_->Statistics().jitter;
  return true;
}

bool IBaseVideoRenderer::getAvgSyncOffset(int& ms) {
  if (!qualProp_) return false;
  ms = qualProp_->Statistics().avgSyncOffset;
  return true;
}

bool IBaseVideoRenderer::getDevSyncOffset(int& ms) {
  if (!qualProp_) return false;
  ms = qualProp_->Statistics().devSyncOffset;
  return true;
}

// A state change still pending when the timeout ends gives a result other than kOk and counts as
// not running.
bool IBaseVideoRenderer::isRunning(int timeoutMs) {
  if (!filter_) return false;
  qvl::media::FilterState state = qvl::media::FilterState::Stopped;
  const qvl::media::HResult hr = filter_->GetState(std::chrono::milliseconds(timeoutMs), state);
  return hr == qvl::media::kOk && state == qvl::media::FilterState::Running;
}

}  // namespace dsp
