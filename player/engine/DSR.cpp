/*
 * Puts a new audio renderer into the graph and keeps it and its input pin only once the graph has
 * accepted it.
 */
#include "player/engine/DSR.h"

namespace dsp {

bool DSR::create(qvl::media::FilterGraph* graph) {
  if (graph == nullptr) return false;
  auto renderer = std::make_shared<qvl::media::AudioRenderer>(nullptr, makeOutput_ ? makeOutput_() : nullptr);
  if (qvl::media::Failed(graph->AddFilter(renderer, "DirectSound Renderer"))) return false;
  filter = renderer;
  pin = renderer->FirstInputPin();
  return true;
}

}  // namespace dsp
