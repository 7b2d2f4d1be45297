#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/media/EventCodes.h"
#include "player/engine/tests/FlvProbe.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/HeldSource.h"
#include "testing/peercast/StandInNode.h"

// Sound-only channels (PeerCast radio) and streams whose video is not shown: nothing waits for
// a video keyframe, so every audio tag sent reaches the sound's output, from the first one on
// and after a buffer optimisation or a delay correction. A stream whose video is shown still
// waits for its keyframe, as before.
namespace dsp::test {
namespace audio_only_demux_test {

using namespace std::chrono_literals;
using namespace qvl::media;

constexpr int kSeconds = 12;  // beyond the keyframe wait's 10 s
constexpr std::uint32_t kOffsetMs = 20000;

struct Stream {
  const char* name;
  std::vector<std::uint8_t> bytes;  // as the node relays it
  std::filesystem::path probe;      // the same media as a file, for ffprobe
  bool videoPin = false;  // the splitter makes one
  bool connectVideo = true;
  bool videoShown = false;
};

// The live form of an ffmpeg FLV, written beside for ffprobe; change edits the file's tags first.
Stream Make(const char* name, const qvl::testing::FlvSpec& spec, const qvl::testing::TempDir& dir,
            std::function<void(std::vector<std::uint8_t>&)> change = nullptr) {
  auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv(spec));
  EXPECT_GT(file.size(), 13u) << name;
  if (file.size() <= 13) return {name, {}, {}};
  if (change) change(file);
  const auto probe = dir / (std::string(name) + ".flv");
  WriteBytes(probe, file);
  return {name, qvl::testing::MakeLiveStream(file, kOffsetMs), probe};
}

// The file without its video tags: header flags and onMetaData still announce video.
void DropVideo(std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> out(file.begin(), file.begin() + 13);
  for (const auto& tag : qvl::testing::ParseFlvTags(file))
    if (tag.type != 9) qvl::testing::AppendFlvTag(out, tag.type, tag.timestamp, tag.data);
  file = out;
}

struct Sequence {
  const char* name;
  std::function<void(FLVSplitterSettings&)> settings;
  // The wall clock when a tag with this timestamp is timed (ms tick).
  std::function<std::uint32_t(std::uint32_t stamp)> clock;
  const wchar_t* logged;  // what the sequence must have gone through
};

std::uint32_t RealTime(std::uint32_t stamp) { return 1000 + stamp - kOffsetMs; }
// The stream comes twice as fast as it plays: the delay grows past the limit again and again.
std::uint32_t HalfSpeed(std::uint32_t stamp) { return 1000 + (stamp - kOffsetMs) / 2; }

bool Logged(const std::vector<utl::Log>& entries, const wchar_t* prefix) {
  return std::any_of(entries.begin(), entries.end(), [&](const utl::Log& e) { return e.text.rfind(prefix, 0) == 0; });
}

int CountLogged(const std::vector<utl::Log>& entries, const wchar_t* prefix) {
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [&](const utl::Log& e) { return e.text.rfind(prefix, 0) == 0; }));
}

TEST(AudioOnlyDemux, EveryAudioTagSentIsDeliveredWhenNoVideoIsShown) {
  qvl::testing::TempDir dir;
  const qvl::testing::FlvSpec aac{.seconds = kSeconds, .video = false};
  const qvl::testing::FlvSpec mp3{.seconds = kSeconds, .video = false, .audioCodec = "libmp3lame"};
  const qvl::testing::FlvSpec both{.seconds = kSeconds};
  std::vector<Stream> streams = {
      Make("AAC without video", aac, dir),
      Make("MP3 without video", mp3, dir),
      // Nodes and encoders often set both flags whatever they send.
      Make("AAC whose header says video too", aac, dir, [](auto& file) { file[4] |= 0x01; }),
      Make("video tags left out, header and onMetaData say video", both, dir, DropVideo),
      Make("video without a downstream filter", both, dir),
      // The pins decide, not the header: this one says sound only.
      Make("video shown, header says sound only", both, dir, [](auto& file) { file[4] &= ~0x01; }),
  };
  streams[4].videoPin = streams[5].videoPin = true;
  streams[4].connectVideo = false;
  streams[5].videoShown = true;
  const std::vector<Sequence> sequences = {
      {"keyframe wait on, at real time", [](auto&) {}, RealTime, L"DemuxLoop (Data)"},
      {"buffer optimisation", [](auto& s) { s.optimize = true; }, RealTime, L"バッファ最適化 ("},
      {"delay correction",
       [](auto& s) {
         s.limit = 1000;
         s.interval = 2000;
       },
       HalfSpeed, L"遅延補正 ("},
  };
  for (const auto& stream : streams) {
    ASSERT_FALSE(stream.bytes.empty()) << stream.name;
    const auto sent = ProbePackets(stream.probe, false);
    ASSERT_GT(sent.size(), static_cast<std::size_t>(kSeconds * 30)) << stream.name;
    for (const auto& sequence : sequences) {
      SCOPED_TRACE(std::string(stream.name) + ", " + sequence.name);
      SplitterRig rig;
      rig.connectVideo = stream.connectVideo;
      auto source = std::make_shared<qvl::testing::HeldSource>(stream.bytes, qvl::testing::HeldSource::Form::Live);
      FLVSplitterSettings settings;
      sequence.settings(settings);
      ASSERT_TRUE(settings.keyframe);
      rig.splitter->setSettings(settings);
      // A flush takes nothing away: every packet missing was dropped.
      rig.PaceTags(sequence.clock, kOffsetMs);
      ASSERT_TRUE(rig.Build(source, source->Output()));
      ASSERT_EQ(rig.splitter->GetOutputPin(9) != nullptr, stream.videoPin);
      ASSERT_TRUE(Succeeded(rig.graph.Run()));
      ASSERT_TRUE(rig.WaitForEnd(60s));
      std::vector<utl::Log> entries;
      rig.log.TakeMatching(entries, [](const utl::Log&) { return true; });
      EXPECT_TRUE(Logged(entries, sequence.logged));
      const auto audio = rig.Audio();
      if (stream.videoShown) {
        // The wait as it was: at the start, and again after each optimisation and correction,
        // with the tags before the keyframe dropped.
        EXPECT_GE(CountLogged(entries, L"キーフレーム (Count:"),
                  1 + CountLogged(entries, L"バッファ最適化 (") + CountLogged(entries, L"遅延補正 ("));
        if (std::string(sequence.name) != sequences[0].name) {
          EXPECT_LT(audio.size(), sent.size());
        }
        continue;
      }
      EXPECT_FALSE(Logged(entries, L"キーフレーム ("));
      EXPECT_EQ(audio.size(), sent.size());
      if (audio.size() != sent.size()) continue;
      for (std::size_t i = 0; i < audio.size(); ++i) {
        ASSERT_EQ(audio[i].length, sent[i].size) << i;
        if (std::string(sequence.name) == sequences[0].name) {
          ASSERT_EQ(audio[i].start - audio[0].start, (sent[i].pts - sent[0].pts) * 10000) << i;
        }
      }
    }
  }
}

}  // namespace audio_only_demux_test
}  // namespace dsp::test
