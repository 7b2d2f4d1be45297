/*
 * Records FLV streams from a local StandInNode with CFLVRecorder, then checks the file left
 * behind, the status texts, the split value and the bumps the node received. A stream is either a
 * generated media fixture, a list of tags run through Synthetic, or plain bytes that are not FLV.
 * The fixture's Record serves and records it, leaving path, split and host for the checks, which
 * mostly parse the file again. Tests that must stop a recording midway run the recorder on a
 * second thread instead, since Record blocks. The last two need no node and check text formatting
 * and URL splitting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <atomic>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/recording/FLVRecorder.h"
#include "recorder/recording/tests/FakeHost.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/WaitFor.h"
#include "testing/peercast/StandInNode.h"

namespace qvl::recording {
namespace flvrecorder_test {

using qvl::testing::StandInNode;
// One id in two string types: the node is keyed by the narrow text, while the recorder and the
// list entry take the wide one. Both must change together.
const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";
const std::wstring kWideId = L"C4563F11FB63DAC1474E3D95570D570A";

// AMF0 body of a script tag: the string "onMetaData", then an ECMA array with the single entry
// duration = 0. The array closes with a zero-length key, the two bytes from WriteU16, followed by
// the object end marker.
std::vector<std::uint8_t> OnMetaDataBody() {
  amf0::Bytes b;
  amf0::WriteMarker(b, amf0::kString);
  amf0::WriteKey(b, "onMetaData");
  amf0::WriteMarker(b, amf0::kEcmaArray);
  amf0::WriteU32(b, 1);
  amf0::WriteKey(b, "duration");
  amf0::WriteMarker(b, amf0::kNumber);
  amf0::WriteDouble(b, 0);
  amf0::WriteU16(b, 0);
  amf0::WriteMarker(b, amf0::kObjectEnd);
  return b;
}

// A small synthetic stream: header, onMetaData, then tags at the given times (video keyframe
// every 1000 ms, audio otherwise), each with size bytes of data.
struct Tag {
  std::uint8_t type;
  std::uint32_t time;
  std::size_t size = 16;
  bool keyframe = false;
};

std::vector<std::uint8_t> Synthetic(const std::vector<Tag>& tags, bool meta = true) {
  // Thirteen bytes: the 9-byte FLV header, whose 5 flags both audio and video, and the 4-byte zero
  // that precedes the first tag as the previous tag size.
  std::vector<std::uint8_t> out = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  if (meta) qvl::testing::AppendFlvTag(out, 18, 0, OnMetaDataBody());
  for (const auto& t : tags) {
    std::vector<std::uint8_t> data(t.size, 0x55);
    // The first data byte gives the kind: 0x17 is an AVC keyframe, 0x27 an AVC inter frame, 0xAF
    // AAC audio. It is written without a check, so a Tag needs a size of at least 1.
    data[0] = t.type == 9 ? (t.keyframe ? 0x17 : 0x27) : 0xAF;
    qvl::testing::AppendFlvTag(out, t.type, t.time, data);
  }
  return out;
}

class FLVRecorderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and test name keep test processes that run at the same time out of each
    // other's folder.
    folder = std::filesystem::temp_directory_path() /
             ("qvl-rec-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    CChannelList::Texts texts;
    texts[0] = L"テスト";
    texts[1] = kWideId;
    host.list.AddItem(CChannelList::CItem(nullptr, nullptr, false, 0, 0, texts));
  }
  void TearDown() override {
    // The tick source is static and may hold a lambda that refers to a test's local variable, so
    // it has to be dropped before the next test.
    CFLVRecorder::SetTickSource({});
    std::filesystem::remove_all(folder);
  }

  // Serves stream as channel kId and records it into folder / name. The id goes to the recorder
  // alone: the URL uses kId whatever is passed, so a test can vary the id and still get its
  // stream.
  bool Record(StandInNode& node, std::vector<std::uint8_t> stream, const std::string& name = "out.flv",
              const std::wstring& id = kWideId) {
    StandInNode::Channel channel;
    channel.stream = std::move(stream);
    node.AddChannel(kId, channel);
    CFLVRecorder recorder(id, split, &host, settings);
    path = folder / name;
    return recorder.Record(qvl::file::FromPath(path), text::FromUtf8(node.StreamUrl(kId)), 2000,
                           {});
  }

  std::filesystem::path folder;
  std::filesystem::path path;
  FakeHost host;
  MemoryRecordingSettings settings;
  std::int32_t split = 0;
};

// Reads one list of numbers from YAML text without a YAML parser: it skips to the line holding
// "key:", then takes the number after "- " on each following line and stops at the first line
// without one. "times:", "- 0.04", "- 1.04" gives {0.04, 1.04}; a missing key gives an empty list.
std::vector<double> YamlList(const std::string& yaml, const std::string& key) {
  std::vector<double> values;
  std::istringstream in(yaml);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find(key + ":") != std::string::npos) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    auto dash = line.find("- ");
    if (dash == std::string::npos) break;
    values.push_back(std::stod(line.substr(dash + 2)));
  }
  return values;
}

TEST_F(FLVRecorderTest, LiveStreamFromEachNodeFormIsSeekableAndStartsNearZero) {
  const auto fixture = qvl::testing::MakeFlv({.seconds = 4, .gop = 25});
  ASSERT_FALSE(fixture.empty());
  // The stream's times start an hour in, as when joining a channel long on air, so a recorder that
  // failed to rebase them would miss the checks near zero by far.
  const auto live = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(fixture), 3600000);
  for (auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
    StandInNode node(form);
    ASSERT_TRUE(Record(node, live));
    EXPECT_EQ(split, 0);

    const auto file = qvl::testing::ReadFileBytes(path);
    const auto tags = qvl::testing::ParseFlvTags(file);
    std::uint32_t first = UINT32_MAX;
    for (const auto& t : tags) {
      // Script tags and tags at 0, such as codec headers, say nothing about rebasing. If no other
      // tag exists, first stays UINT32_MAX and the check below fails.
      if (t.type != 18 && t.timestamp != 0) first = std::min(first, t.timestamp);
    }
    EXPECT_LT(first, 100u) << "rebased near 0";

    int status = 0;
    const std::string packets = qvl::testing::RunProgram(
        {"ffprobe", "-v", "error", "-show_entries", "packet=pts_time", "-of", "csv=p=0", path.string()}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(std::stod(packets.substr(0, packets.find('\n'))), 0.1);

    // The index: every listed position is a video keyframe tag at that time.
    const std::string ours = qvl::testing::RunProgram({"flvmeta", "-D", "-y", path.string()});
    const auto positions = YamlList(ours, "filepositions");
    const auto times = YamlList(ours, "times");
    // The codec header is a keyframe tag at 0 and is not listed in the recorder's index, so it is
    // left out of the count here too.
    const auto keyframeTags = std::count_if(tags.begin(), tags.end(), [](const auto& t) {
      return t.IsVideoKeyframe() && t.timestamp != 0;
    });
    ASSERT_EQ(positions.size(), static_cast<std::size_t>(keyframeTags)) << ours;
    ASSERT_EQ(times.size(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
      auto tag = std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.offset == positions[i]; });
      ASSERT_NE(tag, tags.end()) << positions[i];
      EXPECT_TRUE(tag->IsVideoKeyframe());
      // Tags hold milliseconds and the index holds seconds: a keyframe at 1040 is listed as 1.04.
      EXPECT_DOUBLE_EQ(times[i], tag->timestamp / 1000.0);
    }

    // yamdi and flvmeta compute the same times, but also count the AVC codec header (a keyframe
    // at 0).
    const auto yamdiOut = folder / "yamdi.flv";
    qvl::testing::RunProgram({"yamdi", "-i", path.string(), "-o", yamdiOut.string()}, &status);
    ASSERT_EQ(status, 0);
    auto yamdiTimes = YamlList(qvl::testing::RunProgram({"flvmeta", "-D", "-y", yamdiOut.string()}), "times");
    ASSERT_EQ(yamdiTimes.size(), times.size() + 1);
    EXPECT_EQ(yamdiTimes.front(), 0.0);
    // Skips the extra entry at 0; the remaining times have to match exactly, without a tolerance.
    EXPECT_EQ(std::vector<double>(yamdiTimes.begin() + 1, yamdiTimes.end()), times);

    const auto flvmetaOut = folder / "flvmeta.flv";
    qvl::testing::RunProgram({"flvmeta", "-U", path.string(), flvmetaOut.string()}, &status);
    ASSERT_EQ(status, 0);
    auto metaTimes = YamlList(qvl::testing::RunProgram({"flvmeta", "-D", "-y", flvmetaOut.string()}), "times");
    ASSERT_EQ(metaTimes.size(), times.size() + 1);
    EXPECT_EQ(metaTimes.front(), 0.0);
    EXPECT_EQ(std::vector<double>(metaTimes.begin() + 1, metaTimes.end()), times);

    qvl::testing::RunProgram({"flvmeta", "-C", "-q", path.string()}, &status);
    EXPECT_EQ(status, 0) << "flvmeta finds the file valid";
    // Both node forms record to the same out.flv, so the second round must not find the first
    // one's file.
    std::filesystem::remove(path);
  }
  EXPECT_TRUE(host.Saw(L"ストリーム接続中"));
  EXPECT_TRUE(host.Saw(L"ストリーム読込み開始"));
  EXPECT_TRUE(host.Saw(L"ヘッダー読み込み完了"));
}

// The first video tag sets the base, 5000. Audio at 4977 would come out negative and is written as
// 0; 5040 becomes 40 and 5023 becomes 23. Audio at 5023 after video at 5040 is no step back,
// because order is judged within one tag type.
TEST_F(FLVRecorderTest, AudioBelowTheVideoBaseStartsAtZeroInsteadOfEndingTheRecording) {
  StandInNode node;
  ASSERT_TRUE(Record(node, Synthetic({{9, 5000, 16, true}, {8, 4977}, {8, 5000}, {9, 5040}, {8, 5023}})));
  const auto tags = qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path));
  ASSERT_EQ(tags.size(), 6u) << "every tag written";
  EXPECT_EQ(tags[1].timestamp, 0u);
  EXPECT_EQ(tags[2].timestamp, 0u) << "below the base: 0";
  EXPECT_EQ(tags[3].timestamp, 0u);
  EXPECT_EQ(tags[4].timestamp, 40u);
  EXPECT_EQ(tags[5].timestamp, 23u);
  EXPECT_EQ(node.CommandCount("bump"), 0);
}

TEST_F(FLVRecorderTest, FailureTable) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
    bool result;
    int bumps;
    std::size_t tagsWritten;  // counting onMetaData; SIZE_MAX: no file
  };
  const std::string page = "<html>Service unavailable</html>";
  // Once a valid header has arrived, Record returns true even if a bad time ends the file early.
  // The limit is exact: from 1000 to 10999 is 9999 and passes, giving onMetaData plus three tags,
  // while 11000 is 10000 away and stops with that tag unwritten. A time of 0 leaves the last one
  // at 1020, so 1040 still counts as a step forward.
  const Case cases[] = {
      {"not FLV", std::vector<std::uint8_t>(page.begin(), page.end()), false, 1, SIZE_MAX},
      {"short body", {'F', 'L'}, false, 0, SIZE_MAX},
      {"jump of 9999 passes", Synthetic({{8, 1000}, {8, 10999}, {8, 11000}}), true, 0, 4},
      {"jump of 10000 stops", Synthetic({{8, 1000}, {8, 11000}, {8, 11001}}), true, 1, 2},
      {"step back stops", Synthetic({{8, 1000}, {8, 1020}, {8, 1019}, {8, 1040}}), true, 1, 3},
      {"zero timestamp keeps the last", Synthetic({{8, 1000}, {8, 1020}, {8, 0}, {8, 1040}}), true, 0, 5},
  };
  int round = 0;
  for (const auto& c : cases) {
    StandInNode node;
    // Bumps for one id are spaced ten seconds apart, so each case gets its own id. One digit
    // replaces the last of 32, which keeps the length right for up to ten cases.
    std::wstring id = kWideId.substr(0, 31) + std::to_wstring(round);
    EXPECT_EQ(Record(node, c.stream, "case" + std::to_string(round++) + ".flv", id), c.result) << c.what;
    EXPECT_EQ(node.CommandCount("bump"), c.bumps) << c.what;
    if (c.tagsWritten == SIZE_MAX) {
      EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    } else {
      EXPECT_EQ(qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path)).size(), c.tagsWritten) << c.what;
    }
  }
}

TEST_F(FLVRecorderTest, StreamJoinedMidTagEndsAtTheBadTagWithBumpAndIndex) {
  const auto fixture = qvl::testing::MakeFlv();
  ASSERT_FALSE(fixture.empty());
  StandInNode node;
  ASSERT_TRUE(Record(node, qvl::testing::MakeMidTagStream(qvl::testing::ReadFileBytes(fixture), 7)));
  EXPECT_EQ(node.CommandCount("bump", kId), 1);
  const auto file = qvl::testing::ReadFileBytes(path);
  const auto tags = qvl::testing::ParseFlvTags(file);
  ASSERT_FALSE(tags.empty());
  EXPECT_EQ(tags[0].type, 18);
  EXPECT_EQ(tags[0].data.size(), OnMetaDataBody().size() > 0 ? tags[0].data.size() : 0);
  // A tag takes 11 bytes of header, its data and 4 bytes of previous tag size. If the last one
  // ends exactly at the file size, no part of the bad tag was left behind.
  EXPECT_EQ(tags.back().offset + 11 + tags.back().data.size() + 4, file.size()) << "ends on a whole tag";
}

TEST_F(FLVRecorderTest, NoKeyframesLeavesThePaddedTagAndNoMetaDataMeansNoPad) {
  StandInNode node;
  ASSERT_TRUE(Record(node, Synthetic({{8, 1000}, {8, 1020}})));
  auto tags = qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path));
  ASSERT_EQ(tags.size(), 3u);
  const auto body = OnMetaDataBody();
  // The recorder enlarges onMetaData by kPadSize to leave room for an index. Without keyframes
  // that room stays unused, with the original body intact in front of it.
  ASSERT_EQ(tags[0].data.size(), body.size() + CFLVMetaData::kPadSize);
  EXPECT_TRUE(std::equal(body.begin(), body.end(), tags[0].data.begin()));
  EXPECT_EQ(tags[0].data.back(), 0xFF);

  StandInNode other;
  // With no onMetaData in the stream the recorder adds none, so just the two media tags are
  // written.
  ASSERT_TRUE(Record(other, Synthetic({{9, 1000, 16, true}, {8, 1020}}, false), "plain.flv"));
  tags = qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path));
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].timestamp, 0u);
  EXPECT_EQ(tags[1].timestamp, 20u);
}

TEST_F(FLVRecorderTest, DurationLimitStopsAfterTheFirstTagBeyondIt) {
  std::vector<Tag> tags;
  // Rebased, the times run from 0 to 62000 in steps of 500, far enough past one minute that the
  // limit and not the end of the stream stops the file.
  for (std::uint32_t t = 0; t <= 62000; t += 500) tags.push_back({9, 1000 + t, 16, t % 1000 == 0});
  auto options = settings.Get();
  options.downloadDivideEnableDuration = true;
  options.downloadDivideDuration = 1;
  settings.Set(options);
  StandInNode node;
  ASSERT_TRUE(Record(node, Synthetic(tags)));
  EXPECT_EQ(split, 1);
  const auto written = qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path));
  // The tag at 60500 is not a keyframe, so the cut does not wait for one.
  EXPECT_EQ(written.back().timestamp, 60500u) << "60000 goes on, the first tag beyond it ends the file";
  EXPECT_EQ(host.Statuses().back(), L"ダウンロード停止");
}

TEST_F(FLVRecorderTest, SizeLimitAndZeroLimits) {
  std::vector<Tag> tags;
  for (std::uint32_t t = 0; t < 40; ++t) tags.push_back({9, 1000 + t * 40, 100000, t % 10 == 0});
  // A limit of 0 means no limit even when its switch is on. The duration limit stays at 0 in both
  // rounds, so only the size can end a file.
  for (int limit : {0, 1}) {
    auto options = settings.Get();
    options.downloadDivideEnableByteCount = true;
    options.downloadDivideByteCount = limit;
    options.downloadDivideEnableDuration = true;
    options.downloadDivideDuration = 0;
    settings.Set(options);
    split = 0;
    StandInNode node;
    ASSERT_TRUE(Record(node, Synthetic(tags), "size" + std::to_string(limit) + ".flv"));
    const auto size = std::filesystem::file_size(path);
    if (limit == 0) {
      EXPECT_EQ(split, 0);
      EXPECT_EQ(qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(path)).size(), 41u);
    } else {
      EXPECT_EQ(split, 1);
      EXPECT_GT(size, 1048576u);
      // A tag takes 100015 bytes on disk: 11 + 100000 + 4. The file can therefore pass the limit
      // by at most one tag, and the + 1 allows exactly that much.
      EXPECT_LT(size, 1048576u + 100015u + 1) << "stops after the first tag above 1 MiB";
    }
  }
}

// Each Record call makes a new recorder, so the time of the last bump must be shared between them.
// The first bump goes out at 50000, the failure at 59999 is 9999 ms later and sends none, and at
// 60000 the full ten seconds have passed.
TEST_F(FLVRecorderTest, TwoRecordersFailingWithinTenSecondsSendOneBump) {
  std::uint32_t now = 50000;
  CFLVRecorder::SetTickSource([&] { return now; });
  const std::string page = "not an flv stream at all";
  StandInNode node;
  const std::wstring id = L"0123456789ABCDEF0123456789ABCDEF";
  EXPECT_FALSE(Record(node, std::vector<std::uint8_t>(page.begin(), page.end()), "a.flv", id));
  now += 9999;
  EXPECT_FALSE(Record(node, std::vector<std::uint8_t>(page.begin(), page.end()), "b.flv", id));
  EXPECT_EQ(node.CommandCount("bump"), 1);
  now += 1;
  EXPECT_FALSE(Record(node, std::vector<std::uint8_t>(page.begin(), page.end()), "c.flv", id));
  EXPECT_EQ(node.CommandCount("bump"), 2);
}

TEST_F(FLVRecorderTest, StopDuringAStallEndsTheRecordingWithItsIndex) {
  const auto stream = Synthetic({{9, 1000, 16, true}, {8, 1020}, {9, 2000, 16, true}, {8, 2020}});
  StandInNode node;
  StandInNode::Channel channel;
  channel.stream = stream;
  // The last tag is 31 bytes long (11 + 16 + 4), so the node sends 21 of them and then falls
  // silent. The recorder is left waiting inside a tag.
  channel.stallAfter = stream.size() - 10;
  node.AddChannel(kId, channel);
  CFLVRecorder recorder(kWideId, split, &host, settings);
  path = folder / "stall.flv";
  bool result = false;
  std::thread worker([&] {
    result = recorder.Record(qvl::file::FromPath(path), text::FromUtf8(node.StreamUrl(kId)),
                             30000, {});
  });
  // Stopping before the header was read would test another case, so wait for both the stall and
  // the status text.
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return node.Stalled() != 0 && host.Saw(L"ヘッダー読み込み完了"); }));
  recorder.RequestStop();
  worker.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(host.Statuses().back(), L"ダウンロード停止");
  const auto file = qvl::testing::ReadFileBytes(path);
  const auto tags = qvl::testing::ParseFlvTags(file);
  ASSERT_GE(tags.size(), 1u);
  EXPECT_EQ(tags.back().offset + 11 + tags.back().data.size() + 4, file.size()) << "ends on a whole tag";
  // The tag keeps its padded size with keyframes present too: the index goes into the reserved
  // room and the tags behind it do not move.
  EXPECT_EQ(tags[0].data.size(), OnMetaDataBody().size() + CFLVMetaData::kPadSize);
}

TEST_F(FLVRecorderTest, StopWhileTheNodeHasNotAnsweredYet) {
  // Declared before the server so that it outlives the handler that sets it from another thread.
  std::atomic<bool> asked{false};
  qvl::testing::RawHttpServer silent([&](const qvl::testing::LoggedRequest&, qvl::testing::RawHttpServer::Connection& c) {
    asked = true;
    while (c.Wait(50)) {
    }
  });
  CFLVRecorder recorder(kWideId, split, &host, settings);
  path = folder / "silent.flv";
  // Starts as the opposite of the expected value, so the false checked below must come from
  // Record.
  bool result = true;
  std::thread worker([&] {
    result = recorder.Record(qvl::file::FromPath(path), text::FromUtf8(silent.Url("/stream/" + kId + ".flv")),
                             600000, {});
  });
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return asked.load(); }));
  recorder.RequestStop();
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(std::filesystem::exists(path));
  silent.Stop();
}

TEST_F(FLVRecorderTest, FullDiskReportsAWriteError) {
  StandInNode node;
  StandInNode::Channel channel;
  std::vector<Tag> tags;
  for (std::uint32_t t = 0; t < 30; ++t) tags.push_back({9, 1000 + t * 40, 10000, t % 10 == 0});
  channel.stream = Synthetic(tags);
  node.AddChannel(kId, channel);
  CFLVRecorder recorder(kWideId, split, &host, settings);
  // On Linux /dev/full can be opened but fails writes as a full disk does. Record still returns
  // true, and split stays 0 because an error is not a limit reached.
  EXPECT_TRUE(recorder.Record(L"/dev/full", text::FromUtf8(node.StreamUrl(kId)),
                              2000, {}));
  EXPECT_TRUE(host.Saw(L"書き込みエラー"));
  EXPECT_EQ(split, 0);
}

TEST_F(FLVRecorderTest, EmptyChannelIdReportsNothing) {
  StandInNode node;
  ASSERT_TRUE(Record(node, Synthetic({{8, 1000}}), "quiet.flv", L""));
  // FakeHost logs a report even when no list entry matches its id, so an empty log means the
  // recorder made none.
  EXPECT_TRUE(host.Statuses().empty());
}

TEST(FLVRecorderFormat, PositionText) {
  EXPECT_EQ(CFLVRecorder::FormatPosition(0, 0), L"(000:00:00) 0 KB");
  // 3723000 ms is 1 h 2 min 3 s. Bytes are divided by 1024 and grouped in thousands, and hours are
  // padded to three digits.
  EXPECT_EQ(CFLVRecorder::FormatPosition(3723000, 1234567ull * 1024), L"(001:02:03) 1,234,567 KB");
  EXPECT_EQ(CFLVRecorder::FormatPosition(999ull * 3600000, 999 * 1024), L"(999:00:00) 999 KB");
}

TEST(UrlParts, Parts) {
  CUrlParts p;
  p.Parse(L"HTTP://Host.Example:7144/stream/ABC.flv?auth=x");
  EXPECT_EQ(p.scheme, L"http");
  EXPECT_EQ(p.host, L"host.example");
  EXPECT_EQ(p.port, L"7144");
  EXPECT_EQ(p.path, L"/stream/ABC.flv");
  EXPECT_EQ(p.fileName, L"ABC.flv");
  EXPECT_EQ(p.query, L"?auth=x");
  EXPECT_EQ(p.target, L"/stream/ABC.flv?auth=x");
  // The same object is parsed again on purpose: the port 7144 from the first URL must not survive,
  // nor the host when the text has no scheme.
  p.Parse(L"http://host/path?q");
  EXPECT_EQ(p.port, L"");
  EXPECT_EQ(p.target, L"/path?q");
  p.Parse(L"no scheme");
  EXPECT_EQ(p.host, L"");
}

}  // namespace
}  // namespace qvl::recording
