/*
 * Supplies the shared parts of the splitter tests: packet lists from ffprobe, expected packets
 * worked out of a file's own tags, log helpers, and a rig that joins a source, the splitter and
 * recording sinks in a graph. ProbePackets and MediaTags give the reference side, the rig's sinks
 * the delivered side. The rig is configured through its flags before Build, then run, waited for
 * and read. PaceTags can also tie the splitter's clock to the tags it meets.
 */
#include "player/engine/tests/FlvProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/text/Utf8.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"

namespace dsp::test {

void ExpectSameAsProbe(const std::vector<Delivered>& got, const std::vector<ProbePacket>& want, const char* what) {
  // Stops at unequal counts, so the loop cannot index past want.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].start, want[i].pts * 10000) << what << " #" << i;
    EXPECT_EQ(got[i].length, want[i].size) << what << " #" << i;
    EXPECT_EQ(got[i].sync, want[i].key) << what << " #" << i;
  }
}

std::vector<ProbePacket> ProbePackets(const std::filesystem::path& path, bool video) {
  const std::string out = qvl::testing::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                                    "packet=codec_type,pts,size,flags", "-of", "csv=p=0", path.string()});
  std::vector<ProbePacket> packets;
  std::istringstream lines(out);
  std::string line;
  // A line such as video,40,1234,K__ becomes pts 40, size 1234 and a key packet. Packets of other
  // kinds, and of the stream not asked for, are skipped before their numbers are parsed.
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string type, pts, size, flags;
    std::getline(fields, type, ',');
    std::getline(fields, pts, ',');
    std::getline(fields, size, ',');
    std::getline(fields, flags, ',');
    if ((type == "video") != video || (type != "video" && type != "audio")) continue;
    ProbePacket p;
    p.video = video;
    p.pts = std::stoll(pts);
    p.size = static_cast<std::size_t>(std::stoull(size));
    p.key = !flags.empty() && flags[0] == 'K';
    packets.push_back(p);
  }
  return packets;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool IsHeadTag(const qvl::testing::FlvTag& tag) {
  if (tag.type == 18) return true;
  // For AAC and AVC the second body byte is the packet type, and 0 marks the codec header. Bodies
  // shorter than two bytes count as media.
  return (tag.type == 8 || tag.type == 9) && tag.data.size() > 1 && tag.data[1] == 0;
}

std::vector<MediaTag> MediaTags(const std::vector<std::uint8_t>& file) {
  std::vector<MediaTag> tags;
  std::size_t offset = 0;
  for (const auto& tag : qvl::testing::ParseFlvTags(file)) {
    if (IsHeadTag(tag)) continue;
    MediaTag m;
    // Skipped head tags do not advance offset, so positions count from the first media tag.
    m.offset = offset;
    m.size = 11 + tag.data.size() + 4;
    offset += m.size;
    m.packet.video = tag.type == 9;
    // AAC raw frames after their two flag bytes, AVC NAL units after five (with the composition
    // offset in three of them).
    const std::size_t skip = m.packet.video ? 5 : 2;
    std::int32_t composition = 0;
    if (m.packet.video && tag.data.size() >= 5) {
      std::uint32_t cts = (std::uint32_t{tag.data[2]} << 16) | (std::uint32_t{tag.data[3]} << 8) | tag.data[4];
      // Extends the sign of the 24-bit offset: 0xFFFFD8 becomes 0xFFFFFFD8, which is -40 ms.
      if (cts & 0x800000) cts |= 0xFF000000u;
      composition = static_cast<std::int32_t>(cts);
    }
    m.packet.stamp = static_cast<std::int64_t>(tag.timestamp) + composition;
    // A body no longer than its prefix leaves data empty.
    if (tag.data.size() > skip) m.packet.data.assign(tag.data.begin() + static_cast<std::ptrdiff_t>(skip), tag.data.end());
    tags.push_back(std::move(m));
  }
  return tags;
}

std::size_t InFirstKeyframe(const std::vector<MediaTag>& media) {
  const auto end = media.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(media.size(), 10));
  const auto key = std::max_element(media.begin(), end, [](const MediaTag& a, const MediaTag& b) { return a.size < b.size; });
  // An empty list gives 0. With an offset of 400 and a size of 3000 the result is 1900.
  return key == end ? 0 : key->offset + key->size / 2;
}

std::vector<std::wstring> LogTexts(utl::SyncLog& log) {
  std::vector<utl::Log> entries;
  log.TakeMatching(entries, [](const utl::Log&) { return true; });
  std::vector<std::wstring> texts;
  for (const auto& e : entries) texts.push_back(e.text);
  return texts;
}

bool HasText(const std::vector<std::wstring>& texts, const std::wstring& prefix) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::wstring& t) { return t.rfind(prefix, 0) == 0; });
}

std::string Joined(const std::vector<std::wstring>& texts) {
  std::string all;
  for (const auto& t : texts) all += qvl::text::ToUtf8(t) + "\n";
  return all;
}

SplitterRig::SplitterRig(std::shared_ptr<const qvl::media::DecoderCatalogue> catalogue)
    : graph(std::move(catalogue)), splitter(std::make_shared<CFLVSplitterFilter>(&log)) {}

// Stops the graph while all members still exist, since the callbacks PaceTags installs reach tick
// and splitter through this.
SplitterRig::~SplitterRig() { graph.Stop(); }

bool SplitterRig::Build(std::shared_ptr<qvl::media::Filter> source, qvl::media::OutputPin& output) {
  if (qvl::media::Failed(graph.AddFilter(source, "Source"))) return false;
  if (qvl::media::Failed(graph.AddFilter(splitter, "FLV Splitter"))) return false;
  if (qvl::media::Failed(graph.ConnectDirect(output, splitter->Input()))) return false;
  // The outputs depend on the file, so they are walked only after the input is connected.
  for (auto* pin : splitter->OutputPins()) {
    const bool isVideo = pin->Id() == 9;
    // Leaves video null, so Video() returns nothing and WaitForEnd does not wait for it.
    if (isVideo && !connectVideo) continue;
    auto sink = std::make_shared<RecordingSink>(isVideo ? qvl::media::MajorType::Video : qvl::media::MajorType::Audio,
                                                 !isVideo && pcm16Only);
    (isVideo ? video : audio) = sink;
    graph.AddFilter(sink, isVideo ? "Video Sink" : "Audio Sink");
    if (qvl::media::Failed(graph.Connect(*pin, sink->Input()))) return false;
  }
  return true;
}

// Missing sinks count as ended. The timeout applies to each sink in turn, so the whole wait can
// take twice as long.
bool SplitterRig::WaitForEnd(std::chrono::milliseconds timeout) const {
  return (!audio || audio->WaitForEnd(timeout)) && (!video || video->WaitForEnd(timeout));
}

void SplitterRig::PaceTags(std::function<std::uint32_t(std::uint32_t)> clock, std::uint32_t zero) {
  // Sets the starting time before the callbacks are installed, and uses clock before it is moved
  // into the observer.
  tick = clock(zero);
  splitter->setTickSource([this] { return tick.load(); });
  splitter->setPollWait([] {});
  splitter->setTagObserver([this, clock = std::move(clock), zero](std::uint32_t stamp, std::uint8_t) {
    // Short sleeps, not a spin: the delivery threads that empty the queues need the core
    // (each takes a packet once its batch wait of a few milliseconds is over).
    if (!qvl::testing::WaitFor([this] { return splitter->QueuedPackets() == 0; }, qvl::testing::kWaitDeadline,
                               [](std::chrono::milliseconds) { std::this_thread::sleep_for(std::chrono::microseconds(100)); }))
      ADD_FAILURE() << "the splitter's queues did not empty before tag " << stamp;
    // Time moves on only once the wait for empty queues is over; a timeout there records a
    // failure, but time still advances.
    tick = clock(stamp == 0 ? zero : stamp);
  });
}

}  // namespace dsp::test
