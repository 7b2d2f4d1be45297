#pragma once

#include <functional>
#include <memory>

#include "platform/media/SoundOutput.h"
#include "player/engine/IBaseAudioRenderer.h"

namespace dsp {

// The sound renderer of every graph: the PulseAudio output filter, following the graph's clock.
class DSR : public IBaseAudioRenderer {
 public:
  // makeOutput: where the renderer's sound goes (PulseAudio when empty); tests put a stand-in in.
  explicit DSR(std::function<std::unique_ptr<qvl::media::SoundOutput>()> makeOutput = {})
      : makeOutput_(std::move(makeOutput)) {}
  qvl::media::Filter* getFilter() const override { return filter.get(); }
  void release() override { filter.reset(); }
  bool create(qvl::media::FilterGraph* graph) override;

 private:
  std::function<std::unique_ptr<qvl::media::SoundOutput>()> makeOutput_;
};

}  // namespace dsp
