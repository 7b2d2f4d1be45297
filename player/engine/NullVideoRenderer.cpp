/*
 * Puts a VideoSink into the graph in place of a drawing renderer and answers size, frame count and
 * presentation time from it. The base's filter_ and qualProp_ stay unset, so inherited queries
 * such as getJitter and isRunning answer false.
 */
#include "player/engine/NullVideoRenderer.h"

namespace dsp {

bool NullVideoRenderer::create(qvl::media::FilterGraph* graph, std::shared_ptr<qvl::media::VideoDisplay> window) {
  (void)window;
  if (graph == nullptr) return false;
  auto sink = std::make_shared<qvl::media::VideoSink>(clocked_);
  if (qvl::media::Failed(graph->AddFilter(sink, "Null Video Renderer"))) return false;
  // Kept only once the graph has accepted it, so a failed create leaves sink_ unchanged.
  sink_ = sink;
  return true;
}

bool NullVideoRenderer::getNativeVideoSize(qvl::media::VideoSize& size) {
  if (!sink_) return false;
  int width = 0, height = 0;
  if (!sink_->NativeSize(width, height)) return false;
  size = {width, height};
  return true;
}

bool NullVideoRenderer::getFramesDrawn(int& count) {
  if (!sink_) return false;
  count = static_cast<int>(sink_->FramesDrawn());
  return true;
}

bool NullVideoRenderer::getFramesDropped(int& count) {
  if (!sink_) return false;
  count = static_cast<int>(sink_->FramesDropped());
  return true;
}

bool NullVideoRenderer::getRenderProp(std::int64_t& time) {
  if (!sink_) return false;
  return sink_->LastPresented(time);
}

}  // namespace dsp
