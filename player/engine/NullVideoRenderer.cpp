#include "player/engine/NullVideoRenderer.h"

namespace dsp {

bool NullVideoRenderer::create(qvl::media::FilterGraph* graph, const PlayerWindow& window) {
  (void)window;
  if (graph == nullptr) return false;
  auto sink = std::make_shared<qvl::media::VideoSink>(clocked_);
  if (qvl::media::Failed(graph->AddFilter(sink, "Null Video Renderer"))) return false;
  filter_ = sink;
  return true;
}

bool NullVideoRenderer::getNativeVideoSize(qvl::SIZE& size) {
  if (!filter_) return false;
  int width = 0, height = 0;
  if (!filter_->NativeSize(width, height)) return false;
  size = {width, height};
  return true;
}

bool NullVideoRenderer::getFramesDrawn(int& count) {
  if (!filter_) return false;
  count = static_cast<int>(filter_->FramesDrawn());
  return true;
}

bool NullVideoRenderer::getFramesDropped(int& count) {
  if (!filter_) return false;
  count = static_cast<int>(filter_->FramesDropped());
  return true;
}

bool NullVideoRenderer::getRenderProp(std::int64_t& time) {
  if (!filter_) return false;
  return filter_->LastPresented(time);
}

}  // namespace dsp
