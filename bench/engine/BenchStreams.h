#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/FilterGraph.h"
#include "player/engine/FLVSplitterFilter.h"

namespace bench {

// An ffmpeg-made 640x360 H.264 (noisy, about 1.5 Mbit/s) and AAC FLV whose media tags are
// repeated with growing timestamps until the file holds about bytes.
std::filesystem::path MakeLargeFlv(std::uint64_t bytes);
// The same, in memory, as a live node relays it (codec headers first, then the media).
std::vector<std::uint8_t> MakeLongLiveStream(std::uint64_t bytes);

// Takes every sample of one major type and counts it.
class CountingSink : public qvl::media::Filter {
 public:
  explicit CountingSink(qvl::media::MajorType major);
  qvl::media::InputPin& Input() { return *input_; }
  bool IsRenderer() const override { return true; }
  qvl::media::HResult CheckMediaType(const qvl::media::Pin& pin, const qvl::media::MediaType& type) const override;
  qvl::media::HResult Receive(qvl::media::InputPin& pin, const qvl::media::SamplePtr& sample) override;
  qvl::media::HResult EndOfStream(qvl::media::InputPin& pin) override;
  bool WaitForEnd(std::chrono::milliseconds timeout);
  std::uint64_t packets = 0;
  std::uint64_t bytes = 0;

 private:
  qvl::media::MajorType major_;
  qvl::media::InputPin* input_;
  std::mutex lock_;
  std::condition_variable ended_;
  bool end_ = false;
};

// A source, the FLV splitter and counting sinks for its outputs.
struct SplitterPipeline {
  utl::SyncLog log;
  qvl::media::FilterGraph graph;
  std::shared_ptr<CFLVSplitterFilter> splitter = std::make_shared<CFLVSplitterFilter>(&log);
  std::vector<std::shared_ptr<CountingSink>> sinks;
  bool Build(std::shared_ptr<qvl::media::Filter> source, qvl::media::OutputPin& output);
  bool WaitForEnd(std::chrono::milliseconds timeout);
  std::uint64_t Packets() const;
  std::uint64_t Bytes() const;
};

// Resident set size of this process in bytes.
std::uint64_t ResidentBytes();

}  // namespace bench
