#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "player/engine/tests/FlvProbe.h"
#include "testing/media/HeldSource.h"

// The player's FLV splitter over bytes held in memory, as a file or as a live stream, with a
// recording sink on each output: the graph runs to the end, seeks and runs again.
namespace qvl::fuzz {

inline void PlayFlv(const std::uint8_t* data, std::size_t size, testing::HeldSource::Form form) {
  using namespace std::chrono_literals;
  dsp::test::SplitterRig rig;
  auto source = std::make_shared<testing::HeldSource>(std::vector<std::uint8_t>(data, data + size), form);
  // A live stream is timed by the tick: each tag finds the clock at its own timestamp.
  std::atomic<std::uint32_t> tick{1000};
  rig.splitter->setTickSource([&] { return tick.load(); });
  rig.splitter->setPollWait([] {});
  rig.splitter->setTagObserver([&](std::uint32_t stamp, std::uint8_t) { tick = 1000 + (stamp & 0x3FFFFFFF); });
  if (!rig.Build(source, source->Output())) return;
  if (media::Failed(rig.graph.Run())) return;
  rig.WaitForEnd(2s);
  rig.graph.Stop();
  if (form != testing::HeldSource::Form::File) return;
  media::RefTime duration = 0;
  if (media::Failed(rig.graph.GetDuration(duration)) || duration <= 0) return;
  // Seeks into the middle and to the end, as the seek bar makes them.
  for (media::RefTime at : {duration / 3, duration}) {
    if (media::Failed(rig.graph.SetPositions(at, std::nullopt)) || media::Failed(rig.graph.Run())) return;
    rig.WaitForEnd(2s);
    rig.graph.Stop();
  }
}

}  // namespace qvl::fuzz
