#pragma once

#include <atomic>
#include <memory>

#include "platform/media/VideoSink.h"
#include "player/engine/IBaseVideoRenderer.h"

namespace dsp {

// A video renderer that shows nothing: it takes the decoded frames at their time and counts
// them. Stands where no window draws (no presenter, tests, benchmarks).
class NullVideoRenderer : public IBaseVideoRenderer {
 public:
  explicit NullVideoRenderer(bool clocked = true) : clocked_(clocked) {}
  qvl::media::Filter* getFilter() const override { return sink_.get(); }
  std::shared_ptr<qvl::media::Filter> getFilterPtr() const override { return sink_; }
  void release() override { sink_.reset(); }
  bool create(qvl::media::FilterGraph* graph, std::shared_ptr<qvl::media::VideoDisplay> window) override;
  bool repaint() override { return false; }
  bool setVideoPosition(const qvl::media::Rect&) override { return false; }
  bool getNativeVideoSize(qvl::media::VideoSize& size) override;
  bool getFramesDrawn(int& count) override;
  bool getFramesDropped(int& count) override;
  bool getRenderProp(std::int64_t& time) override;
  const std::shared_ptr<qvl::media::VideoSink>& sink() const { return sink_; }

 private:
  bool clocked_;
  std::shared_ptr<qvl::media::VideoSink> sink_;
};

}  // namespace dsp
