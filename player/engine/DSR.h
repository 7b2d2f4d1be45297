#pragma once

#include "player/engine/IBaseAudioRenderer.h"

namespace dsp {

// The sound renderer of every graph: the PulseAudio output filter, following the graph's clock.
class DSR : public IBaseAudioRenderer {
 public:
  qvl::media::Filter* getFilter() const override { return filter.get(); }
  void release() override { filter.reset(); }
  bool create(qvl::media::FilterGraph* graph) override;
};

}  // namespace dsp
