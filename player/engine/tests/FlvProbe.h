#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/FilterGraph.h"
#include "testing/media/FlvFixture.h"
#include "player/engine/FLVSplitterFilter.h"
#include "player/engine/tests/RecordingSink.h"
#include "testing/main/WaitFor.h"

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
// The packets a file's output delivered are those ffprobe lists: times, sizes and sync points.
void ExpectSameAsProbe(const std::vector<Delivered>& got, const std::vector<ProbePacket>& want, const char* what);

// One media packet as the splitter delivers it: its kind, its time on the stream and its bytes.
struct Expected {
  bool video = false;
  std::int64_t stamp = 0;  // ms, composition offset included
  std::vector<std::uint8_t> data;
};

// The codec headers and script data a node sends first.
bool IsHeadTag(const qvl::testing::FlvTag& tag);

// The media tags of a file as the stand-in node lays them behind the codec headers, with the
// position of each in that media part.
struct MediaTag {
  std::size_t offset = 0;
  std::size_t size = 0;  // header, body and the size field after it
  Expected packet;
};
std::vector<MediaTag> MediaTags(const std::vector<std::uint8_t>& file);
// Half way into the longest of the first tags (the first keyframe): a join there waits longest
// for the tag after it.
std::size_t InFirstKeyframe(const std::vector<MediaTag>& media);

// The texts of the log's entries so far, taken out of it.
std::vector<std::wstring> LogTexts(utl::SyncLog& log);
bool HasText(const std::vector<std::wstring>& texts, const std::wstring& prefix);
// The texts one a line, for a failing test's output.
std::string Joined(const std::vector<std::wstring>& texts);

// A source, the FLV splitter and one recording sink per output, in one graph.
struct SplitterRig {
  explicit SplitterRig(std::shared_ptr<const qvl::media::DecoderCatalogue> catalogue = nullptr);
  ~SplitterRig();
  // True when the splitter connected and every output reached its sink.
  bool Build(std::shared_ptr<qvl::media::Filter> source, qvl::media::OutputPin& output);
  std::vector<Delivered> Audio() const { return audio ? audio->Samples() : std::vector<Delivered>{}; }
  std::vector<Delivered> Video() const { return video ? video->Samples() : std::vector<Delivered>{}; }
  bool WaitForEnd(std::chrono::milliseconds timeout = qvl::testing::kWaitDeadline) const;
  // Times each live tag on the tick clock(its timestamp, zero for timestamp 0), once the
  // packets before it have reached the sinks: a flush then takes nothing away.
  void PaceTags(std::function<std::uint32_t(std::uint32_t stamp)> clock, std::uint32_t zero);

  bool pcm16Only = false;
  // False leaves the video output without a downstream filter, as a graph without a decoder
  // for the stream's video has it.
  bool connectVideo = true;
  utl::SyncLog log;
  qvl::media::FilterGraph graph;
  std::shared_ptr<CFLVSplitterFilter> splitter;
  std::shared_ptr<RecordingSink> audio, video;
  std::atomic<std::uint32_t> tick{0};
};

}  // namespace dsp::test
