#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/FilterGraph.h"
#include "player/engine/FLVSplitterFilter.h"
#include "player/engine/tests/RecordingSink.h"

namespace dsp::test {

// One packet as ffprobe lists it.
struct ProbePacket {
  bool video = false;
  long long pts = 0;  // ms
  std::size_t size = 0;
  bool key = false;
};

std::vector<ProbePacket> ProbePackets(const std::filesystem::path& path, bool video);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A source, the FLV splitter and one recording sink per output, in one graph.
struct SplitterRig {
  explicit SplitterRig(std::shared_ptr<const qvl::media::DecoderCatalogue> catalogue = nullptr);
  ~SplitterRig();
  // True when the splitter connected and every output reached its sink.
  bool Build(std::shared_ptr<qvl::media::Filter> source, qvl::media::OutputPin& output);
  std::vector<Delivered> Audio() const { return audio ? audio->Samples() : std::vector<Delivered>{}; }
  std::vector<Delivered> Video() const { return video ? video->Samples() : std::vector<Delivered>{}; }
  bool WaitForEnd(std::chrono::milliseconds timeout) const;

  bool pcm16Only = false;
  utl::SyncLog log;
  qvl::media::FilterGraph graph;
  std::shared_ptr<CFLVSplitterFilter> splitter;
  std::shared_ptr<RecordingSink> audio, video;
};

}  // namespace dsp::test
