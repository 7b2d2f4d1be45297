/*
 * Runs decoders from the catalogue inside real filter graphs and checks what comes out. An FLV
 * clip is parsed once into media types and timed packets; a TestSource feeds these to a decoder
 * that RenderStream puts in place, and a TestSink or a renderer takes the result. Each graph needs
 * its filters added and connected before it runs, and samples are counted only after the end of
 * the stream has arrived. The other tests cover catalogue lookup, refused types, the fallback from
 * hardware decoding, and state changes while samples flow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "platform/media/AudioRenderer.h"
#include "platform/media/DecoderCatalogue.h"
#include "platform/media/DecoderFilter.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/ManualTimeSource.h"
#include "platform/media/SystemClock.h"
#include "platform/media/VideoFrame.h"
#include "platform/media/VideoRenderer.h"
#include "platform/media/tests/TestSink.h"
#include "platform/media/tests/TestSource.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"

namespace qvl::media {
namespace decoder_test {

using namespace std::chrono_literals;
using test::Packet;
using test::TestSink;
using test::TestSource;

// The streams of the ffmpeg-made FLV as the splitter will hand them on: media types from the
// sequence headers, packets with times in 100 ns units.
struct FlvStreams {
  // Filled from the sequence headers; left at their defaults when no clip could be made.
  MediaType video, audio;
  std::vector<Packet> videoPackets, audioPackets;
  // The latest tag timestamp, so it marks where the last tag starts, not where it ends.
  RefTime duration = 0;
};

FlvStreams ReadFixture() {
  FlvStreams s;
  const auto path = qvl::testing::MakeFlv();
  // Empty streams are the sign of failure; tests that need packets assert that there are some.
  if (path.empty()) return s;
  for (const auto& tag : qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path))) {
    const RefTime time = static_cast<RefTime>(tag.timestamp) * kUnitsPerMs;
    s.duration = std::max(s.duration, time);
    // Tag type 9 is video and codec 7 in the low four bits is AVC. Five bytes come before the
    // payload: frame type and codec, packet type, and a 3-byte composition offset.
    if (tag.type == 9 && tag.data.size() > 5 && (tag.data[0] & 0x0F) == 7) {
      // The offset is a signed 24-bit number. Shifting it up by 8 puts its sign bit at the top of
      // the 32 bits, and shifting back down extends the sign: FF FF D8 becomes -40, not 16777176.
      const std::int32_t cts = (tag.data[2] << 16 | tag.data[3] << 8 | tag.data[4]) << 8 >> 8;
      std::vector<std::uint8_t> body(tag.data.begin() + 5, tag.data.end());
      // Packet type 0 carries the decoder configuration record. It describes the stream, so it
      // goes into the media type and is not sent as a packet.
      if (tag.data[1] == 0) {
        s.video.major = MajorType::Video;
        s.video.sub = subtype::kAvc1;
        s.video.format = FormatType::Mpeg2Video;
        s.video.video.width = 160;
        s.video.video.height = 120;
        // The low two bits of byte 4 hold the size of the NAL length prefix less one, so 3 means
        // 4-byte lengths.
        s.video.video.flags = (body[4] & 3) + 1;
        s.video.video.avgTimePerFrame = kUnitsPerSecond / 25;
        s.video.extra = body;
      } else if (tag.data[1] == 1) {
        // A tag's timestamp is its decoding time; adding the offset gives the time to show the
        // frame. A tag at 80 ms with an offset of 40 is shown at 120 ms. The packets stay in
        // decoding order.
        s.videoPackets.push_back(Packet{body, time + cts * kUnitsPerMs, tag.IsVideoKeyframe()});
      }
    } else if (tag.type == 8 && tag.data.size() > 2 && (tag.data[0] >> 4) == 10) {
      // AAC has two bytes before the payload: the sound format, then 0 for the configuration or 1
      // for raw data.
      std::vector<std::uint8_t> body(tag.data.begin() + 2, tag.data.end());
      if (tag.data[1] == 0) {
        static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
        // The 4-bit rate index straddles two bytes: three bits end the first and one starts the
        // second, with the channel count in the next four. Bytes 12 08 (hex) give index 2 << 1 | 0
        // = 4, so 44100 Hz, and 1 channel.
        const int index = ((body[0] & 7) << 1) | (body[1] >> 7);
        s.audio.major = MajorType::Audio;
        s.audio.sub = subtype::kAacRaw;
        s.audio.format = FormatType::WaveFormatEx;
        s.audio.audio.formatTag = 0xFF;
        s.audio.audio.sampleRate = static_cast<std::uint32_t>(rates[index]);
        s.audio.audio.channels = static_cast<std::uint16_t>((body[1] >> 3) & 0x0F);
        s.audio.audio.bitsPerSample = 16;
        s.audio.extra = body;
      } else {
        s.audioPackets.push_back(Packet{body, time, true});
      }
    }
  }
  return s;
}

const FlvStreams& Fixture() {
  // Made on the first call and shared by the tests after it, hence const: a test that wants a
  // variant copies the type first.
  static const FlvStreams streams = ReadFixture();
  return streams;
}

// The parameter sets one after another with 2-byte lengths, as the FLV splitter's MPEG2VIDEOINFO
// carries them, cut out of an AVCDecoderConfigurationRecord.
std::vector<std::uint8_t> ParameterSets(const std::vector<std::uint8_t>& record) {
  std::vector<std::uint8_t> out;
  // Skips version, profile, compatibility, level and length size, and lands on the count of
  // sequence parameter sets.
  std::size_t at = 5;
  for (int list = 0; list < 2 && at < record.size(); ++list) {
    // The first count shares its byte with three reserved bits, so E1 (hex) means one set; the
    // count of picture parameter sets has a whole byte.
    const int count = list == 0 ? record[at] & 0x1F : record[at];
    ++at;
    for (int i = 0; i < count && at + 2 <= record.size(); ++i) {
      const std::size_t size = static_cast<std::size_t>(record[at] << 8 | record[at + 1]);
      // Copies the 2-byte length along with the set. With a first set of 4 bytes, at is 6, six
      // bytes are copied and at moves to 12, where the second count stands.
      out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(at),
                 record.begin() + static_cast<std::ptrdiff_t>(at + 2 + size));
      at += 2 + size;
    }
  }
  return out;
}

// source -> (decoder from the catalogue) -> sink, played to the end on a clock nobody moves.
std::vector<test::Received> Play(const MediaType& type, const std::vector<Packet>& packets, RefTime duration,
                                 const MediaType& accept, std::string* decoderName = nullptr) {
  FilterGraph graph(DecoderCatalogue::System());
  graph.SetSyncSource(std::make_shared<SystemClock>(std::make_shared<ManualTimeSource>(1)));
  auto source = std::make_shared<TestSource>(type, packets, duration);
  auto sink = std::make_shared<TestSink>(accept, true);
  graph.AddFilter(source, "Source");
  graph.AddFilter(sink, "Sink");
  // A failed connection shows up as no samples at all.
  if (graph.RenderStream(*source, accept.major, *sink) != kOk) return {};
  // The sink's upstream neighbour is whatever RenderStream put there, so its name tells which
  // decoder was chosen.
  if (decoderName) *decoderName = sink->Input().ConnectedTo()->Owner().Name();
  graph.Run();
  // Stopping before the end arrives could cut off frames still on their way.
  sink->WaitForEnd();
  graph.Stop();
  return sink->Samples();
}

TEST(DecoderCatalogueTest, PublishesTheFlvDecodersWithStableIds) {
  auto catalogue = DecoderCatalogue::System();
  for (const char* name : {"h264", "flv", "vp6f", "aac", "mp3float", "nellymoser", "adpcm_swf"}) {
    auto info = catalogue->FindByName(name);
    ASSERT_TRUE(info) << name;
    EXPECT_EQ(info->id, DecoderCatalogue::IdForName(name));
    // 36 characters of hex digits and hyphens plus the two braces.
    EXPECT_EQ(info->id.size(), 38u);
    // Ids are found whatever their letter case.
    auto lower = info->id;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(catalogue->Find(lower)->name, info->name);
  }
  // Kept in settings: must not change between runs or builds.
  EXPECT_EQ(DecoderCatalogue::IdForName("h264"), "{5156DEC0-" + DecoderCatalogue::IdForName("h264").substr(10));
  EXPECT_EQ(DecoderCatalogue::IdForName("h264"), DecoderCatalogue::IdForName(std::string("h2") + "64"));
  EXPECT_NE(DecoderCatalogue::IdForName("h264"), DecoderCatalogue::IdForName("aac"));

  MediaType avc;
  avc.major = MajorType::Video;
  avc.sub = subtype::kAvc1;
  ASSERT_EQ(catalogue->Candidates(avc).size(), 1u);
  EXPECT_EQ(catalogue->Candidates(avc)[0].name, "h264");
  // Both major type and subtype must match: the same subtype under Audio finds nothing.
  avc.major = MajorType::Audio;
  EXPECT_TRUE(catalogue->Candidates(avc).empty());
  EXPECT_EQ(catalogue->Create("{00000000-0000-0000-0000-000000000000}"), nullptr);
}

TEST(DecoderFilterTest, DecodesTheFixtureVideoToFramesOfItsSize) {
  const FlvStreams& flv = Fixture();
  ASSERT_FALSE(flv.videoPackets.empty());
  // The same stream with its parameter sets in the other layout; the decoder has to take either.
  MediaType prefixed = flv.video;
  prefixed.extra = ParameterSets(flv.video.extra);
  // The casts give both pointers one type, without which the list's element type could not be
  // deduced.
  for (const MediaType* type : {static_cast<const MediaType*>(&flv.video), static_cast<const MediaType*>(&prefixed)}) {
    std::string decoder;
    auto frames = Play(*type, flv.videoPackets, flv.duration, MediaType::RawVideo(0, 0, -1), &decoder);
    // One frame per packet, so none may stay behind in the decoder at the end of the stream. The
    // message shows the first byte, which tells the layouts apart: 1 is the record's version,
    // while a short first set starts with a 0 length byte.
    ASSERT_EQ(frames.size(), flv.videoPackets.size()) << "extra data starting " << int(type->extra[0]);
    EXPECT_EQ(decoder.rfind("FFmpeg", 0), 0u);
    // Below zero, so that a first frame at time 0 passes. Times must then rise strictly, which
    // shows that frames leave in display order.
    RefTime last = -1;
    for (const auto& f : frames) {
      ASSERT_TRUE(f.sample->Frame());
      EXPECT_EQ(f.sample->Frame()->Width(), 160);
      EXPECT_EQ(f.sample->Frame()->Height(), 120);
      EXPECT_EQ(f.sample->Frame()->PixelFormat(), AV_PIX_FMT_YUV420P);
      EXPECT_GT(f.start, last);
      last = f.start;
    }
    EXPECT_TRUE(frames.front().sync);
    EXPECT_TRUE(frames.front().discontinuity);
    // At 25 frames a second each lasts 40 ms, so frame 25 comes 1000 ms after frame 0.
    EXPECT_EQ(frames[25].start - frames[0].start, kUnitsPerSecond);
  }
}

TEST(DecoderFilterTest, DecodesTheFixtureAudioToPcmOfItsRateAndChannels) {
  const FlvStreams& flv = Fixture();
  ASSERT_FALSE(flv.audioPackets.empty());
  FilterGraph graph(DecoderCatalogue::System());
  graph.SetSyncSource(std::make_shared<SystemClock>(std::make_shared<ManualTimeSource>(1)));
  auto source = std::make_shared<TestSource>(flv.audio, flv.audioPackets, flv.duration);
  // Zero rate and channels leave both open, so the connected type shows what the decoder offers.
  auto sink = std::make_shared<TestSink>(MediaType::Pcm(0, 0), true);
  graph.AddFilter(source, "Source");
  graph.AddFilter(sink, "Sink");
  ASSERT_EQ(graph.RenderStream(*source, MajorType::Audio, *sink), kOk);
  MediaType connected;
  ASSERT_EQ(sink->Input().ConnectionMediaType(connected), kOk);
  EXPECT_EQ(connected.audio.sampleRate, 44100u);
  EXPECT_EQ(connected.audio.channels, 1);
  EXPECT_EQ(connected.audio.bitsPerSample, 16);
  graph.Run();
  ASSERT_TRUE(sink->WaitForEnd());
  graph.Stop();
  std::size_t bytes = 0;
  for (const auto& s : sink->Samples()) bytes += s.length;
  // Mono 16-bit sound takes 44100 * 2 = 88200 bytes a second, so 4 seconds are 352800 bytes. AAC
  // decodes in whole blocks, hence the tolerance.
  const double seconds = static_cast<double>(bytes) / (44100 * 2);
  EXPECT_NEAR(seconds, 4.0, 0.1);
  // Asked again after playing: decoding real data must not have changed the agreed format.
  ASSERT_EQ(sink->Input().ConnectionMediaType(connected), kOk);
  EXPECT_EQ(connected.audio.sampleRate, 44100u);
  EXPECT_EQ(connected.audio.channels, 1);
}

TEST(DecoderFilterTest, RefusesTypesItDoesNotDecodeAndBrokenSetup) {
  auto catalogue = DecoderCatalogue::System();
  auto h264 = catalogue->Create(catalogue->FindByName("h264")->id);
  ASSERT_NE(h264, nullptr);
  MediaType aac = Fixture().audio;
  EXPECT_EQ(h264->FirstInputPin()->QueryAccept(aac), kInvalidMediaType);
  // Without a connected input the decoder has no stream to derive an output type from.
  EXPECT_EQ(h264->FirstOutputPin()->QueryAccept(MediaType::RawVideo(1, 1, 0)), kNotConnected);

  // Garbage in the packets: the decoder drops them and the stream still ends.
  std::vector<Packet> junk = TestSource::Ticks(10, 40 * kUnitsPerMs);
  // The type is the clip's real one, so only the packet contents are bad; ten of them 40 ms apart
  // make the 400 ms.
  auto frames = Play(Fixture().video, junk, 400 * kUnitsPerMs, MediaType::RawVideo(0, 0, -1));
  EXPECT_TRUE(frames.empty());
}

// The renderer's hardware allowance reaches the decoder connected to it; a machine without a
// usable render node decodes in software, and the decoder says why.
TEST(DecoderFilterTest, HardwareDecodingFallsBackToSoftwareAndSaysWhy) {
  const FlvStreams& flv = Fixture();
  ASSERT_FALSE(flv.videoPackets.empty());
  // One directory stays empty, so no device is found; the other holds a plain file under a
  // device's name, which is found but cannot be opened.
  qvl::testing::TempDir none, broken;
  std::ofstream(broken.path() / "renderD128") << "not a device";
  const struct {
    bool allowed;
    std::filesystem::path devices;
    std::string decoding;
  } cases[] = {
      {false, none.path(), "software (hardware decoding is off)"},
      {true, none.path(), "software (no VA-API device in " + none.path().string() + ")"},
      {true, broken.path(), "software (the VA-API device " + (broken.path() / "renderD128").string() + " could not be opened)"},
  };
  for (const auto& c : cases) {
    auto time = std::make_shared<ManualTimeSource>(kUnitsPerSecond);
    FilterGraph graph(DecoderCatalogue::System());
    graph.SetSyncSource(std::make_shared<SystemClock>(time));
    auto source = std::make_shared<TestSource>(flv.video, flv.videoPackets, flv.duration);
    // Shares its time source with the graph's clock, so one AdvanceMs moves both.
    auto renderer = std::make_shared<VideoRenderer>(nullptr, time);
    HardwareDecoding hardware;
    hardware.allowed = c.allowed;
    hardware.devices = c.devices;
    // Set before connecting, so the allowance is there when the decoder is set up.
    renderer->SetHardwareDecoding(hardware);
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "Renderer");
    ASSERT_EQ(graph.RenderStream(*source, MajorType::Video, *renderer), kOk) << c.decoding;
    // The pointer form of the cast gives null, not an exception, if the neighbour is some other
    // filter.
    auto* decoder = dynamic_cast<DecoderFilter*>(&renderer->Input().ConnectedTo()->Owner());
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->Decoding(), c.decoding);
    // Still plays: every frame shown, each one's time to get ready reported.
    ASSERT_EQ(graph.Run(), kOk);
    // Jumps far past the clip's end, making every frame due. Late ones may be dropped, which is
    // why drawn and dropped are added up below.
    time->AdvanceMs(60000);
    bool complete = false;
    int latencies = 0;
    // Ends at the completion event, or when none arrives within the deadline, leaving complete
    // false. Latency reports are counted on the way, negative ones left out.
    for (GraphEvent e; !complete && graph.Events().GetEvent(e, qvl::testing::kWaitDeadline) == kOk;) {
      complete = e.code == event::kComplete;
      if (e.code == event::kProcessingLatency && e.param1 >= 0) ++latencies;
    }
    EXPECT_TRUE(complete) << c.decoding;
    graph.Stop();
    EXPECT_EQ(renderer->Statistics().framesDrawn + renderer->Statistics().framesDropped,
              static_cast<int>(flv.videoPackets.size())) << c.decoding;
    EXPECT_GT(latencies, 0);
  }
}

TEST(DecoderFilterTest, DecodingChainsSurviveStateChangesAndSeeksWhileSamplesFlow) {
  const FlvStreams& flv = Fixture();
  ASSERT_FALSE(flv.audioPackets.empty());
  ::setenv("PULSE_SERVER", "unix:/nonexistent/qvl-no-pulse", 1);
  auto time = std::make_shared<ManualTimeSource>(kUnitsPerSecond);
  FilterGraph graph(DecoderCatalogue::System());
  auto video = std::make_shared<TestSource>(flv.video, flv.videoPackets, flv.duration);
  auto audio = std::make_shared<TestSource>(flv.audio, flv.audioPackets, flv.duration);
  auto frames = std::make_shared<TestSink>(MediaType::RawVideo(0, 0, -1));
  auto renderer = std::make_shared<AudioRenderer>(time);  // its clock only moves when told
  for (auto f : std::vector<std::shared_ptr<Filter>>{video, audio, frames, renderer}) graph.AddFilter(f, "");
  ASSERT_EQ(graph.RenderStream(*video, MajorType::Video, *frames), kOk);
  ASSERT_EQ(graph.RenderStream(*audio, MajorType::Audio, *renderer), kOk);
  // Fifteen rounds of run, seek, pause and stop, with no wait in between so that samples are still
  // moving. The seeks go to 1, 2 and 0 seconds in turn, as i is 1, 5, 9 and so on.
  for (int i = 0; i < 60; ++i) {
    switch (i % 4) {
      case 0: ASSERT_EQ(graph.Run(), kOk); time->AdvanceMs(30); break;
      case 1: ASSERT_EQ(graph.SetPositions((i % 3) * kUnitsPerSecond, std::nullopt), kOk); break;
      case 2: ASSERT_EQ(graph.Pause(), kOk); break;
      case 3: ASSERT_EQ(graph.Stop(), kOk); break;
    }
  }
  // Still whole: a last run from the start plays every frame to the end.
  frames->Clear();
  // The loop's last step, i = 59, was a Stop, so the final count covers this run alone.
  ASSERT_EQ(graph.SetPositions(0, std::nullopt), kOk);
  ASSERT_EQ(graph.Run(), kOk);
  time->AdvanceMs(10000);
  EXPECT_TRUE(frames->WaitForEnd());
  EXPECT_EQ(graph.Stop(), kOk);
  EXPECT_EQ(frames->Samples().size(), flv.videoPackets.size());
  ::unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace qvl::media
