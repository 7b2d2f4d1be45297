#pragma once

#include <memory>

#include "platform/media/AudioRenderer.h"
#include "platform/media/FilterGraph.h"

namespace dsp {

// The engine's audio renderer: the sound output filter and the player's percent scales for it.
class IBaseAudioRenderer {
 public:
  virtual ~IBaseAudioRenderer() = default;
  virtual qvl::media::Filter* getFilter() const = 0;
  // Forgets the filter without touching the graph.
  virtual void release() = 0;
  virtual bool create(qvl::media::FilterGraph* graph) = 0;

  // In the filter's own units, -10000 (left) to 10000 (right).
  bool getBalance(int& balance) const;
  bool getVolume(int& percent) const;
  bool setBalance(int percent);
  bool setVolume(int percent);
  bool isRunning(int timeoutMs) const;

  // Percent 0..100 to hundredths of a decibel and back; 0 is silence (-10000).
  static long ToAttenuation(int percent);
  static int ToPercent(long attenuation);

 protected:
  std::shared_ptr<qvl::media::AudioRenderer> filter;
  qvl::media::InputPin* pin = nullptr;
};

}  // namespace dsp
