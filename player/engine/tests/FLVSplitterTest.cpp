/*
 * Runs FLV files through a file source, the splitter and recording sinks, and compares what
 * arrives with ffprobe's packet list or with values worked out from the tags. FilePlay loads a
 * file and builds the graph; a test may then seek, runs the graph, waits for the end and reads the
 * sinks. Inputs are generated with external tools, patched byte by byte or taken from the source
 * tree. Times on the graph are in 100 ns units and FLV timestamps in milliseconds, hence the
 * factor 10000.
 */
#include <gtest/gtest.h>

#include "platform/media/AsyncFileSource.h"
#include "platform/media/DecoderCatalogue.h"
#include "player/engine/tests/FlvProbe.h"
#include "testing/main/SourceTree.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"

namespace dsp::test {
namespace flvsplitter_test {

using namespace std::chrono_literals;
using qvl::media::RefTime;

struct FilePlay {
  SplitterRig rig;
  std::shared_ptr<qvl::media::AsyncFileSource> source = std::make_shared<qvl::media::AsyncFileSource>();
  // False when the file cannot be loaded or the graph cannot be built; Build is not tried after a
  // failed load.
  bool Open(const std::filesystem::path& path) {
    return qvl::media::Succeeded(source->Load(path)) && rig.Build(source, source->Output());
  }
};

TEST(FLVSplitter, FilePacketsEqualWhatFfprobeLists) {
  const std::vector<qvl::testing::FlvSpec> specs = {
      {.seconds = 4},
      {.seconds = 3, .gop = 10},
      {.seconds = 2, .video = false},
      {.seconds = 2, .audio = false},
  };
  for (const auto& spec : specs) {
    const auto path = qvl::testing::MakeFlv(spec);
    ASSERT_FALSE(path.empty());
    FilePlay play;
    ASSERT_TRUE(play.Open(path));
    // A stream the file lacks has no sink; its packet list is then empty on both sides, so the
    // comparisons below still hold.
    EXPECT_EQ(play.rig.audio != nullptr, spec.audio);
    EXPECT_EQ(play.rig.video != nullptr, spec.video);
    ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.Run()));
    ASSERT_TRUE(play.rig.WaitForEnd());
    ExpectSameAsProbe(play.rig.Video(), ProbePackets(path, true), "video");
    ExpectSameAsProbe(play.rig.Audio(), ProbePackets(path, false), "audio");
  }
}

TEST(FLVSplitter, DurationIsTheLargestMediaTimestamp) {
  const auto path = qvl::testing::MakeFlv({.seconds = 3});
  std::uint32_t largest = 0;
  for (const auto& tag : qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path))) {
    if (tag.type == 8 || tag.type == 9) largest = std::max(largest, tag.timestamp);
  }
  FilePlay play;
  ASSERT_TRUE(play.Open(path));
  RefTime duration = 0;
  ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.GetDuration(duration)));
  EXPECT_EQ(duration, static_cast<RefTime>(largest) * 10000);
  // Guards against a match on an empty or barely filled file: three seconds of media must end
  // beyond 2.5 s.
  EXPECT_GT(largest, 2500u);
}

// The file with every previous-tag-size field zeroed: the splitter then cannot trust the chain.
std::vector<std::uint8_t> WithoutPreviousSizes(const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> out(file.begin(), file.begin() + 9);
  for (const auto& tag : qvl::testing::ParseFlvTags(file)) {
    std::vector<std::uint8_t> one;
    qvl::testing::AppendFlvTag(one, tag.type, tag.timestamp, tag.data);
    out.insert(out.end(), {0, 0, 0, 0});
    // AppendFlvTag ends the tag with its size field; those last four bytes are cut and zeros go in
    // before the next tag instead, so tags keep their offsets.
    out.insert(out.end(), one.begin(), one.end() - 4);
  }
  out.insert(out.end(), {0, 0, 0, 0});
  return out;
}

TEST(FLVSplitter, SeeksStartAtTheKeyframeBeforeTheTarget) {
  const auto plain = qvl::testing::MakeFlv({.seconds = 6, .gop = 25});
  qvl::testing::TempDir dir;
  const auto indexed = dir.path() / "indexed.flv";
  qvl::testing::RunProgram({"yamdi", "-i", plain.string(), "-o", indexed.string()});
  ASSERT_TRUE(std::filesystem::exists(indexed));
  const auto chainless = dir.path() / "chainless.flv";
  WriteBytes(chainless, WithoutPreviousSizes(qvl::testing::ReadFileBytes(plain)));

  struct Case {
    std::filesystem::path path;
    std::filesystem::path probe;
    bool index;
    bool scan;
  };
  // One file per way to find the place: by the keyframe index yamdi writes, by the tags with
  // intact size fields, and by scanning when those fields are zero. The chainless file is probed
  // through the plain one, which holds the same packets.
  const std::vector<Case> cases = {{indexed, indexed, true, false},
                                 {plain, plain, false, false},
                                 {chainless, plain, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    FilePlay play;
    ASSERT_TRUE(play.Open(c.path));
    EXPECT_EQ(!play.rig.splitter->metadata().keyframes.empty(), c.index);
    EXPECT_EQ(play.rig.splitter->ignoresPrevTagSize(), c.scan);
    const RefTime target = 3500 * 10000;  // between the keyframes at 3 s and 4 s
    // The seek precedes Run, so the first packet delivered already belongs to the new segment.
    ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.SetPositions(target, std::nullopt)));
    ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.Run()));
    ASSERT_TRUE(play.rig.WaitForEnd());
    const auto video = play.rig.Video();
    ASSERT_FALSE(video.empty());
    const auto probe = ProbePackets(c.probe, true);
    // The first packet is the keyframe at 3 s, on the segment's time line.
    EXPECT_TRUE(video.front().sync);
    const auto key = std::find_if(probe.begin(), probe.end(), [](const ProbePacket& p) { return p.key && p.pts >= 3000; });
    ASSERT_NE(key, probe.end());
    // Sample times count from the target: a keyframe with pts 3000 starts at 30000000 - 35000000 =
    // -5000000, half a second early.
    EXPECT_EQ(video.front().start, key->pts * 10000 - target);
    EXPECT_EQ(video.size(), static_cast<std::size_t>(probe.end() - key));
    const auto audio = play.rig.Audio();
    ASSERT_FALSE(audio.empty());
    EXPECT_LE(audio.front().start, 0);
  }
}

TEST(FLVSplitter, EightBitPcmGetsATypeTheDecodersTake) {
  qvl::testing::TempDir dir;
  const auto path = dir.path() / "pcm8.flv";
  qvl::testing::RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=22050", "-t", "1", "-c:a", "pcm_u8", "-f", "flv", path.string()});
  ASSERT_TRUE(std::filesystem::exists(path));
  SplitterRig rig(qvl::media::DecoderCatalogue::System());
  // Build hands this flag to the audio sink, so it has to be set first.
  rig.pcm16Only = true;
  auto source = std::make_shared<qvl::media::AsyncFileSource>();
  ASSERT_TRUE(qvl::media::Succeeded(source->Load(path)));
  ASSERT_TRUE(rig.Build(source, source->Output()));
  // Output pins are numbered by FLV tag type: 8 is audio and 9 is video.
  auto* pin = rig.splitter->GetOutputPin(8);
  ASSERT_NE(pin, nullptr);
  const auto& type = pin->OfferedTypes().front();
  EXPECT_EQ(type.sub, qvl::media::subtype::kPcm);
  EXPECT_EQ(type.audio.bitsPerSample, 8);
  EXPECT_EQ(type.audio.sampleRate, 22050u);
  EXPECT_FALSE(qvl::media::DecoderCatalogue::System()->Candidates(type).empty());
  // Through the graph's intelligent connect the 16-bit sink gets decoded samples.
  qvl::media::MediaType decoded;
  ASSERT_TRUE(qvl::media::Succeeded(rig.audio->Input().ConnectionMediaType(decoded)));
  EXPECT_EQ(decoded.audio.bitsPerSample, 16);
  ASSERT_TRUE(qvl::media::Succeeded(rig.graph.Run()));
  ASSERT_TRUE(rig.WaitForEnd());
  std::size_t bytes = 0;
  for (const auto& s : rig.Audio()) bytes += s.length;
  // One second of mono at 16 bits is 22050 * 2 = 44100 bytes; the bound of 39690 allows a tenth to
  // be missing, yet undecoded 8-bit data, about 22050 bytes, would fail.
  EXPECT_GE(bytes, 22050u * 2 * 9 / 10);
}

TEST(FLVSplitter, NoSignatureMakesNoOutputs) {
  qvl::testing::TempDir dir;
  const auto path = dir.path() / "bad.flv";
  // Only the third letter is wrong; version, flags, header length 9 and the first size field are
  // well formed, so the refusal rests on the signature.
  WriteBytes(path, {'F', 'L', 'X', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0});
  FilePlay play;
  EXPECT_FALSE(play.Open(path));
  EXPECT_FALSE(play.rig.splitter->Input().IsConnected());
}

// The picture size the video type gives comes from the SPS with its crop, whatever the chroma
// format and the field coding; a crop the syntax does not allow leaves the size to the decoder.
TEST(FLVSplitter, AvcSizeIsTheCroppedPictureOrLeftToTheDecoder) {
  qvl::testing::TempDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> options;  // of ffmpeg's, or none for the seed named what
    int width, height;
  };
  // 120 lines do not fill whole 16-line macroblocks, so the coded height is 128 and 8 lines are
  // cropped. The SPS counts them in units that depend on the format: 4 units of 2 lines for 4:2:0,
  // 8 of 1 for 4:4:4, and 2 of 4 for 4:2:0 fields.
  const Case cases[] = {
      {"4:2:0", {"-pix_fmt", "yuv420p"}, 160, 120},
      {"4:4:4", {"-pix_fmt", "yuv444p"}, 160, 120},
      {"fields", {"-pix_fmt", "yuv420p", "-flags", "+ildct+ilme", "-x264opts", "interlaced=1"}, 160, 120},
      {"sps-crop-offset-2pow31.flv", {}, 0, 0},
      {"sps-scaling-delta-2pow31.flv", {}, 0, 0},  // a scaling-list step of 2^31 - 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto path = qvl::testing::SourceTreePath(std::string("fuzz/seeds/flv_file/") + c.what);
    if (!c.options.empty()) {
      path = dir.path() / (std::string(c.what) + ".flv");
      std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc=size=160x120:rate=25", "-t", "0.2", "-c:v", "libx264"};
      argv.insert(argv.end(), c.options.begin(), c.options.end());
      argv.insert(argv.end(), {"-f", "flv", path.string()});
      qvl::testing::RunProgram(argv);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    FilePlay play;
    ASSERT_TRUE(play.Open(path));
    auto* pin = play.rig.splitter->GetOutputPin(9);
    ASSERT_NE(pin, nullptr);
    const auto& type = pin->OfferedTypes().front();
    EXPECT_EQ(type.sub, qvl::media::subtype::kAvc1);
    EXPECT_EQ(type.video.width, c.width);
    EXPECT_EQ(type.video.height, c.height);
  }
}

// An onMetaData index whose file positions no 64-bit integer holds (1e300, NaN): the seek leaves
// the index aside and finds its place by the tags.
TEST(FLVSplitter, SeekPastAnIndexOfImpossiblePositions) {
  FilePlay play;
  ASSERT_TRUE(play.Open(qvl::testing::SourceTreePath("fuzz/seeds/flv_file/index-positions-1e300-nan.flv")));
  // Parsing keeps both entries, so the index is not empty and it is the seek that has to reject
  // them.
  ASSERT_EQ(play.rig.splitter->metadata().keyframes.size(), 2u);
  const RefTime target = 750 * 10000;  // between the PCM tags at 500 and 1000 ms
  ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.SetPositions(target, std::nullopt)));
  ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.Run()));
  ASSERT_TRUE(play.rig.WaitForEnd());
  // From a tag at or before the target (the splitter starts one tag early) to the end.
  const auto audio = play.rig.Audio();
  ASSERT_GE(audio.size(), 2u);
  EXPECT_LE(audio.front().start, 500 * 10000 - target);
  // Relative to 750 ms, the tag at 500 ms starts at -2500000 and the one at 1000 ms at 2500000;
  // counting from the back allows for the extra early tag.
  EXPECT_EQ(audio[audio.size() - 2].start, 500 * 10000 - target);
  EXPECT_EQ(audio.back().start, 1000 * 10000 - target);
}

}  // namespace
}  // namespace dsp::test
