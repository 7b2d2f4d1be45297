/*
 * Copies the samples of a generated ASF file through the writer and reads the result back, both
 * with the project's own parser and with outside tools. Load turns a file into a header and whole
 * samples, Write replays them in the order the writer needs, and the tests compare the copy with
 * its source. The editor test then changes the finished copy in place. All of them share one
 * output path, which TearDown clears between tests.
 */
#include "platform/asf/Writer.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/asf/MetadataEditor.h"
#include "platform/asf/PacketParser.h"
#include "platform/asf/SampleAssembler.h"
#include "testing/asf/AsfFixture.h"
#include "testing/media/FlvFixture.h"

namespace qvl::asf {
namespace writer_test {

struct Source {
  AsfHeader header;
  std::vector<Sample> samples;
};

// Any failure returns a Source without samples, so callers check samples before relying on the
// rest.
Source Load(const qvl::testing::AsfSpec& spec = {.framed = false}) {
  Source s;
  auto path = qvl::testing::MakeAsf(spec);
  if (path.empty()) return s;
  auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(path));
  auto h = AsfHeader::Parse(parts.header);
  if (!h) return s;
  s.header = *h;
  // One assembler for all packets, since a sample's payloads may be spread over several of them.
  SampleAssembler assembler(h->file.preroll);
  for (auto& p : parts.packets) {
    ParsedPacket parsed;
    if (!ParsePacket(p, h->PacketSize(), parsed)) continue;
    for (auto& payload : parsed.payloads) assembler.Add(payload, [&](Sample&& x) { s.samples.push_back(std::move(x)); });
  }
  return s;
}

// What a header keeps of attributes set one by one: the last value per stream and name.
std::map<std::pair<std::uint16_t, std::u16string>, std::vector<std::uint8_t>> LastValues(const std::vector<Attribute>& v) {
  std::map<std::pair<std::uint16_t, std::u16string>, std::vector<std::uint8_t>> m;
  // Setting (1, "a") to x and then to y leaves y, while (2, "a") stays an entry of its own.
  for (auto& a : v) m[{a.stream, a.name}] = a.value;
  return m;
}

class WriterTest : public ::testing::Test {
protected:
  // The process id keeps test processes running side by side from writing to the same file.
  std::filesystem::path out_ = std::filesystem::temp_directory_path() /
                               ("qvl-asf-writer-" + std::to_string(::getpid()) + ".wmv");
  void TearDown() override { std::filesystem::remove(out_); }

  // Profile, file name and attributes come before BeginWriting, samples after it. A count beyond
  // the source's samples copies them all; a smaller one cuts the copy short. The result is
  // EndWriting's, left for the test to check.
  HResult Write(const Source& src, std::size_t count) {
    auto writer = Writer::Create();
    EXPECT_EQ(writer->SetProfile(std::make_shared<Profile>(src.header)), kOk);
    EXPECT_EQ(writer->SetOutputFilename(out_), kOk);
    for (auto& a : src.header.attributes) writer->Header()->SetAttribute(a.stream, a.name, a.type, a.value);
    EXPECT_EQ(writer->BeginWriting(), kOk);
    for (std::size_t i = 0; i < count && i < src.samples.size(); ++i) {
      auto& x = src.samples[i];
      EXPECT_EQ(writer->WriteStreamSample(x.stream, x.time, 0, x.duration, x.flags, x), kOk);
    }
    return writer->EndWriting();
  }
};

TEST_F(WriterTest, CopiedFileReadsWholeWithDurationAndPackets) {
  auto src = Load();
  ASSERT_FALSE(src.samples.empty());
  ASSERT_EQ(Write(src, src.samples.size()), kOk);
  // Made from the same spec as Load's default, so the two probes compare like with like.
  auto source = qvl::testing::ProbeMedia(qvl::testing::MakeAsf({.framed = false}));
  auto copy = qvl::testing::ProbeMedia(out_);
  ASSERT_TRUE(copy.ok);
  EXPECT_EQ(copy.packets, source.packets);
  EXPECT_NEAR(copy.duration, source.duration, 0.1);
  EXPECT_EQ(qvl::testing::CopiedPacketCount(out_), static_cast<int>(src.samples.size()));

  auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(out_));
  auto h = AsfHeader::Parse(parts.header);
  ASSERT_TRUE(h);
  // A finished file must not be marked as a live broadcast, and its header must give the real
  // packet count and size, which are known only once writing ends.
  EXPECT_EQ(h->file.flags & kBroadcastFlag, 0u);
  EXPECT_NE(h->file.flags & kSeekableFlag, 0u);
  EXPECT_EQ(h->file.packetCount, parts.packets.size());
  EXPECT_EQ(h->file.fileSize, std::filesystem::file_size(out_));
  // Compared through LastValues because Write sets attributes one at a time, so a repeated name
  // keeps only its last value.
  EXPECT_EQ(LastValues(h->attributes), LastValues(src.header.attributes));
}

TEST_F(WriterTest, ACutCopyIsStillAPlayableFile) {
  auto src = Load();
  // More than 40, so that writing 40 really leaves some out.
  ASSERT_GT(src.samples.size(), 40u);
  ASSERT_EQ(Write(src, 40), kOk);
  auto copy = qvl::testing::ProbeMedia(out_);
  ASSERT_TRUE(copy.ok);
  EXPECT_EQ(qvl::testing::CopiedPacketCount(out_), 40);
  EXPECT_GT(copy.duration, 0.0);
}

TEST_F(WriterTest, EditorAddsMarkersAndKeepsTheData) {
  auto src = Load();
  ASSERT_FALSE(src.samples.empty());
  ASSERT_EQ(src.header.markers.size(), 2u);
  ASSERT_EQ(Write(src, src.samples.size()), kOk);
  auto editor = MetadataEditor::Create();
  ASSERT_EQ(editor->Open(out_), kOk);
  // Write hands over attributes but no markers, so the editor adds them to the finished file.
  for (auto& m : src.header.markers) ASSERT_EQ(editor->Header()->AddMarker(m.name, m.time), kOk);
  ASSERT_EQ(editor->Flush(), kOk);
  editor->Close();
  auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(out_));
  auto h = AsfHeader::Parse(parts.header);
  ASSERT_TRUE(h);
  // Compares whole lists, so order and number must match too.
  EXPECT_EQ(h->markers, src.header.markers);
  // Markers make the header longer, and the size it states has to follow.
  EXPECT_EQ(h->file.fileSize, std::filesystem::file_size(out_));
  EXPECT_EQ(qvl::testing::CopiedPacketCount(out_), static_cast<int>(src.samples.size()));
  std::string chapters = qvl::testing::RunProgram({"ffprobe", "-v", "error", "-show_chapters", out_.string()});
  // ffprobe shows markers as chapters; a title beyond ASCII shows that the name's encoding
  // survives.
  EXPECT_NE(chapters.find("title=第一"), std::string::npos);
}

TEST_F(WriterTest, RefusesWorkOutOfOrder) {
  auto writer = Writer::Create();
  Sample s;
  // No profile or file name has been set, and the two calls after this one come without a
  // successful BeginWriting.
  EXPECT_EQ(writer->BeginWriting(), kInvalidState);
  EXPECT_EQ(writer->WriteStreamSample(1, 0, 0, 0, 0, s), kInvalidState);
  EXPECT_EQ(writer->EndWriting(), kInvalidState);
  auto editor = MetadataEditor::Create();
  // Nothing was written in this test, so there is no file at out_ to open.
  EXPECT_EQ(editor->Open(out_), kFileOpen);
}

}  // namespace
}  // namespace qvl::asf
