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
  qvl::media::Filter* getFilter() const override { return filter_.get(); }
  void release() override { filter_.reset(); }
  bool create(qvl::media::FilterGraph* graph, const PlayerWindow& window) override;
  bool getNativeVideoSize(qvl::SIZE& size) override;
  bool getFramesDrawn(int& count) override;
  bool getFramesDropped(int& count) override;
  bool getRenderProp(std::int64_t& time) override;
  const std::shared_ptr<qvl::media::VideoSink>& sink() const { return filter_; }

 private:
  bool clocked_;
  std::shared_ptr<qvl::media::VideoSink> filter_;
};

}  // namespace dsp
