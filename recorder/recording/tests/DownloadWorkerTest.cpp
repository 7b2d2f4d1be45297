#include <gtest/gtest.h>
#include <limits.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/recording/DownloadWorker.h"
#include "recorder/recording/FLVRecorder.h"
#include "recorder/recording/WMVCopyList.h"
#include "recorder/recording/tests/FakeHost.h"
#include "testing/asf/AsfFixture.h"
#include "testing/asf/MmshStandIn.h"
#include "testing/main/OtherUserFiles.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/WaitFor.h"
#include "testing/peercast/StandInNode.h"

namespace qvl::recording {
namespace {

using qvl::testing::StandInNode;
const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";
const std::wstring kWideId = L"C4563F11FB63DAC1474E3D95570D570A";

// A minimal FLV: the 9-byte header, a zero previous-tag-size, then video tags 40 ms apart from
// 1000 ms, so ten tags end at 1360 ms. Each fifth tag is marked as a key frame. The size must be
// at least 1, because the first data byte carries that mark.
std::vector<std::uint8_t> SmallStream(int tags = 10, std::size_t size = 16) {
  std::vector<std::uint8_t> out = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  for (int i = 0; i < tags; ++i) {
    std::vector<std::uint8_t> data(size, 0x55);
    data[0] = i % 5 == 0 ? 0x17 : 0x27;
    qvl::testing::AppendFlvTag(out, 9, 1000 + 40 * static_cast<std::uint32_t>(i), data);
  }
  return out;
}

// The worker and the copy list are built from the host and settings, so these are declared first
// and destroyed last.
class DownloadWorkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process ID and test name make the folder unique, so tests running in parallel do not see
    // each other's files.
    folder = std::filesystem::temp_directory_path() /
             ("qvl-dl-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    options.networkBaseHost = text::FromUtf8(node.HostPort());
    options.downloadBasePath = qvl::file::FromPath(folder) + L"/";
    // With no retries by default, a run is a single attempt unless the test raises this.
    options.downloadLimitRetryMax = 0;
    options.downloadLimitRetryInterval = 2;
    settings.Set(options);
    AddEntry(kWideId, L"テスト局", L"FLV");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  void AddEntry(const std::wstring& id, const std::wstring& name, const std::wstring& type) {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = name;
    texts[CChannelList::kTextId] = id;
    texts[CChannelList::kTextType] = type;
    host.list.AddItem(CChannelList::CItem(nullptr, nullptr, false, 0, 0, texts));
  }
  // The settings hold their own copy, so a changed option has no effect until this is called.
  void Apply() { settings.Set(options); }
  void Channel(std::vector<std::uint8_t> stream, bool brokenPlaylist = false) {
    StandInNode::Channel channel;
    channel.stream = std::move(stream);
    channel.brokenPlaylist = brokenPlaylist;
    node.AddChannel(kId, channel);
  }
  // Runs the worker of entry 0 to its end.
  void RunToEnd() {
    // A failed assertion here leaves only RunToEnd, not the test that called it.
    ASSERT_TRUE(worker.StartDownload(0));
    worker.JoinAll();
    // Whatever the outcome, a finished worker must have given back its slot and its started mark.
    EXPECT_FALSE(host.list.GetDownloadStarted(0));
    EXPECT_EQ(host.list.GetDownloadCount(), 0);
    EXPECT_EQ(host.list.GetActiveCount(), 0);
  }
  std::vector<std::filesystem::path> Files() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
    // Directory order is unspecified. Sorted, the unnumbered name comes first, because "." sorts
    // before "_": "rec.flv", then "rec_001.flv".
    std::sort(files.begin(), files.end());
    return files;
  }

  std::filesystem::path folder;
  StandInNode node;
  FakeHost host;
  RecordingOptions options;
  MemoryRecordingSettings settings;
  CWMVCopyList copies{&host, settings};
  CDownloadWorker worker{host, settings, copies};
};

TEST_F(DownloadWorkerTest, NormalEndThenOneRetryThenRetriesUsedUp) {
  // One retry means two full cycles, with the countdown from the two-second interval between them.
  options.downloadLimitRetryMax = 1;
  Apply();
  Channel(SmallStream());
  RunToEnd();
  const std::vector<std::wstring> cycle = {
      L"PeerCastへ接続中", L"プレイリスト解析成功", L"ダウンロード準備中", L"ダウンロード開始", L"ストリーム接続中",
      L"ストリーム読込み開始", L"ヘッダー読み込み完了", L"ダウンロード終了"};
  std::vector<std::wstring> expected = {L"ダウンロード待機中", L"ダウンロード開始"};
  expected.insert(expected.end(), cycle.begin(), cycle.end());
  expected.insert(expected.end(), {L"ダウンロード終了(2)", L"ダウンロード終了(1)"});
  expected.insert(expected.end(), cycle.begin(), cycle.end());
  expected.push_back(L"リトライ終了");
  // Compares the whole sequence, so a missing, extra or reordered status fails as well.
  EXPECT_EQ(host.Statuses(), expected);
  EXPECT_EQ(host.stopped, std::vector<std::wstring>{kWideId}) << "the retry stop option";
  EXPECT_EQ(host.list.GetRetryCount(0), 1);
  EXPECT_EQ(host.list.GetStartTime(0), 3600);
  EXPECT_EQ(host.list.GetEndTime(0), 3600);
  const auto files = Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].parent_path().filename().string(), "テスト局") << "sub-folder by channel name";
  EXPECT_EQ(files[0].filename().string(), kId + ".flv");
  EXPECT_EQ(files[1].filename().string(), kId + "_001.flv");
  // The playlist has to be asked for before any stream.
  EXPECT_EQ(node.Log().All()[0].target, "/pls/" + kId);
  std::wstring path;
  host.list.GetFilePath(0, &path);
  // After a retry the entry points to the newest file, not the first one.
  EXPECT_EQ(path, qvl::file::FromPath(files[1]));
}

TEST_F(DownloadWorkerTest, SizeLimitGoesOnInNewFilesWithoutCountingRetries) {
  options.downloadDivideEnableByteCount = true;
  options.downloadDivideByteCount = 1;
  Apply();
  StandInNode::Channel channel;
  // Each tag takes 100000 + 11 + 4 bytes, so ten come to 1000150 bytes and the eleventh passes 1
  // MiB (1048576). The stream of about 2 MB is thus sure to meet the limit.
  channel.stream = SmallStream(20, 100000);
  channel.servings = 2;
  node.AddChannel(kId, channel);
  RunToEnd();
  const auto files = Files();
  ASSERT_EQ(files.size(), 2u) << "two files cut at 1 MiB; the third request finds the channel gone";
  EXPECT_EQ(node.Log().CountPath("/pls/" + kId), 1u) << "a split fetches no playlist";
  EXPECT_EQ(node.StreamRequests(kId), 3);
  // The retry maximum is 0 here, so the second file could not exist if a split were counted as a
  // retry.
  EXPECT_EQ(host.list.GetRetryCount(0), 0);
  for (const auto& f : files) EXPECT_GT(std::filesystem::file_size(f), 0u);
}

// A Windows Media channel on air for 90 s, relayed from a recent packet inside a frame that is
// not a key frame, served twice: with a limit every file is one limit long from its own first
// sample, never an empty one, and the third request finds the channel gone; without one the first
// file holds it all and its end ends the download (no retries left).
TEST_F(DownloadWorkerTest, WindowsMediaFilesStartAtTheirFirstSampleAndLastTheirLimit) {
  // The content runs for 70 s, longer than the one-minute limit, while its time stamps start 90 s
  // into the broadcast.
  const auto broadcast = qvl::testing::MakeAsf({.seconds = 70, .chapters = false, .offsetSeconds = 90});
  ASSERT_FALSE(broadcast.empty());
  const auto parts = qvl::testing::SplitFramed(qvl::testing::ReadFileBytes(broadcast));
  const std::size_t start = qvl::testing::MidFramePacket(parts, 40);
  ASSERT_LT(start, parts.packets.size());
  struct Case {
    const char* what;
    bool duration, size;
    std::size_t files;
    int requests;
  };
  // The last two columns are the expected files and stream requests. Without a limit the second
  // serving stays unused, since no retry is allowed; with one, both servings are used up and a
  // third request fails.
  const Case cases[] = {
      {"no limit", false, false, 1, 1}, {"one minute", true, false, 2, 3}, {"one MiB", false, true, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's recordings, so that Files sees only those of this case.
    std::filesystem::remove_all(folder / "テスト局");
    qvl::testing::TestHttpServer server;
    // Hides the fixture's node inside the loop; the host setting below sends the worker to this
    // one.
    qvl::testing::MmshStandIn node(server, "/stream/" + kId + ".wmv", parts,
                                   {.startAtPacket = start, .servings = 2, .playlistPath = "/pls/" + kId});
    options.networkBaseHost = text::FromUtf8(server.HostPort());
    options.downloadDivideEnableDuration = c.duration;
    options.downloadDivideDuration = 1;
    options.downloadDivideEnableByteCount = c.size;
    options.downloadDivideByteCount = 1;
    Apply();
    // The entry made by SetUp is of type FLV, so it is replaced to take the Windows Media path.
    host.list.Clear();
    AddEntry(kWideId, L"テスト局", L"WMV");
    host.statuses.clear();
    RunToEnd();
    EXPECT_EQ(host.Statuses().back(), L"リトライ終了");
    EXPECT_EQ(node.StreamRequests(), c.requests) << "one request a file; after a split, one finding the channel gone";
    EXPECT_EQ(server.Log().CountPath("/pls/" + kId), 1u);
    const auto files = Files();
    ASSERT_EQ(files.size(), c.files) << ::testing::PrintToString(files);
    for (const auto& f : files) {
      SCOPED_TRACE(f.filename().string());
      EXPECT_EQ(f.extension(), ".wmv");
      const auto span = qvl::testing::ProbePackets(f);
      const auto probe = qvl::testing::ProbeMedia(f);
      ASSERT_TRUE(span.ok && probe.ok);
      // Guards against a file that opens correctly but holds next to nothing, which the time
      // checks alone might not show.
      EXPECT_GT(span.packets, 500);
      // Without rebasing, the first packet would carry the broadcast's time, beyond 90 s.
      EXPECT_NEAR(span.start, 0.0, 0.05);
      EXPECT_NEAR(probe.duration, span.end - span.start, 0.1);
      if (c.duration) {
        EXPECT_NEAR(span.end, 60.0, 0.1);
      } else if (c.size) {
        // The limit is met by passing it, so a file ends somewhat above 1 MiB rather than below.
        EXPECT_GT(std::filesystem::file_size(f), 1u << 20);
      } else {
        // Less than the full 70 s, because the relay starts at a later packet.
        EXPECT_GT(span.end, 50.0);
      }
    }
    // The tab shows the last file's own length, not the broadcast's time.
    EXPECT_GT(host.list.GetSampleTime(0), 0u);
    // Stream time is in units of 100 ns, so 60 s is 600000000. Broadcast time would exceed the
    // bound, as it starts at 90 s.
    EXPECT_LE(host.list.GetSampleTime(0), (c.duration ? 60u : 70u) * 10000000ull);
  }
}

TEST_F(DownloadWorkerTest, PlaylistFailures) {
  struct Case {
    const char* what;
    bool known;
    bool broken;
    std::wstring id;
    std::wstring last;
  };
  // In the third case the channel exists on the node, so the failure can come only from the ID
  // itself.
  const Case cases[] = {
      {"unknown channel", false, false, kWideId, L"PeerCastへ接続失敗"},
      {"no stream address", true, true, kWideId, L"プレイリストの解析に失敗"},
      {"ID that is no ID", true, false, L"../admin?cmd=stop&id=", L"PeerCastへ接続失敗"},
  };
  options.downloadLimitRetryStop = false;
  // One retry with a one-second interval makes the failure text appear with "(1)" after it, which
  // the loop looks for.
  options.downloadLimitRetryMax = 1;
  options.downloadLimitRetryInterval = 1;
  Apply();
  for (const auto& c : cases) {
    // Removed first, so a channel from the previous case cannot answer for one meant to be
    // unknown.
    node.RemoveChannel(kId);
    if (c.known) Channel(SmallStream(), c.broken);
    host.list.Clear();
    AddEntry(c.id, L"x", L"FLV");
    host.statuses.clear();
    node.Log().Clear();
    RunToEnd();
    auto statuses = host.Statuses();
    EXPECT_EQ(statuses.back(), L"リトライ終了") << c.what;
    EXPECT_TRUE(host.Saw(c.last + L"(1)")) << c.what;
    if (c.id != kWideId) {
      // The ID carries a path and a command, so even one logged request would mean that it had
      // been put into a URL.
      EXPECT_EQ(node.Log().Count(), 0u) << "nothing reaches the node";
    }
    EXPECT_TRUE(Files().empty()) << c.what;
  }
}

TEST_F(DownloadWorkerTest, OversizedPlaylistIsAFailedRequest) {
  StandInNode::Channel channel;
  channel.stream = SmallStream();
  channel.auth = std::string(70000, 'a');
  node.AddChannel(kId, channel);
  RunToEnd();
  // This text with dots is not among the statuses of the normal run above, so it tells the failed
  // request from a good one.
  EXPECT_TRUE(host.Saw(L"PeerCastへ接続中..."));
  EXPECT_FALSE(host.Saw(L"プレイリスト解析成功"));
}

TEST_F(DownloadWorkerTest, StopWhileWaitingForASlotLeavesSlotAndTimes) {
  // With no slots at all the worker can only wait, which holds it in the state under test for as
  // long as needed.
  options.downloadLimitDownloadMax = 0;
  Apply();
  ASSERT_TRUE(worker.StartDownload(0));
  // The stop must arrive during the wait, so the waiting status is awaited first.
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return host.Saw(L"ダウンロード待機中"); }));
  host.list.SetStopRequested(0, true);
  worker.JoinAll();
  EXPECT_EQ(host.Statuses().back(), L"ダウンロード停止");
  // Both times stay at -1 because the recording never began.
  EXPECT_EQ(host.list.GetStartTime(0), -1);
  EXPECT_EQ(host.list.GetEndTime(0), -1);
  EXPECT_EQ(host.list.GetActiveCount(), 0);
  EXPECT_EQ(host.list.GetDownloadCount(), 0);
  // The list has a single entry, so index 5 is refused.
  EXPECT_FALSE(worker.StartDownload(5));
}

TEST_F(DownloadWorkerTest, StopRightAfterTheStartIsNotLost) {
  options.downloadLimitDownloadMax = 0;
  Apply();
  host.list.SetStopRequested(0, true);  // left over from before: the start clears it
  ASSERT_TRUE(worker.StartDownload(0));
  EXPECT_FALSE(host.list.IsStopRequested(0));
  // If the worker thread cleared the flag itself, this request could be wiped out and the join
  // below would never return, as no slot ever comes free.
  host.list.SetStopRequested(0, true);  // before the thread may have run at all
  worker.JoinAll();
  EXPECT_EQ(host.list.GetDownloadCount(), 0);
  EXPECT_FALSE(host.list.GetDownloadStarted(0));
}

TEST_F(DownloadWorkerTest, NothingStartsOrKeepsWaitingOnceClosing) {
  // A start during the close would clear the close's stop request and outlive the copies.
  host.closing = true;
  EXPECT_FALSE(worker.StartDownload(0));
  EXPECT_EQ(host.list.GetDownloadCount(), 0);

  host.closing = false;
  options.downloadLimitDownloadMax = 0;
  Apply();
  ASSERT_TRUE(worker.StartDownload(0));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return host.Saw(L"ダウンロード待機中"); }));
  host.closing = true;
  // No stop request is set here: the closing flag alone has to end the wait.
  worker.JoinAll();
  EXPECT_EQ(host.list.GetDownloadCount(), 0);
  EXPECT_FALSE(host.list.GetDownloadStarted(0));
}

TEST_F(DownloadWorkerTest, EveryThirdRetryStopsTheChannel) {
  options.downloadLimitRetryMax = 5;
  // A zero interval leaves no countdown between the attempts.
  options.downloadLimitRetryInterval = 0;
  options.downloadLimitRetryEnableForeach = true;
  options.downloadLimitRetryForeach = 3;
  Apply();
  // The broken playlist makes each attempt fail early, so all five retries are used.
  Channel(SmallStream(), true);
  RunToEnd();
  EXPECT_EQ(host.stopped.size(), 2u) << "before the 3rd retry, and when the retries are used up";
  EXPECT_EQ(host.list.GetRetryCount(0), 5);
}

TEST_F(DownloadWorkerTest, PathErrorsEndWithoutRetry) {
  // Retries are allowed in both halves, so ending at once shows that path errors skip them.
  options.downloadLimitRetryMax = 3;
  options.downloadBaseSubFolder = false;
  options.downloadBasePath = qvl::file::FromPath(folder) + L"/" + std::wstring(260, L'a') + L"/";
  Apply();
  Channel(SmallStream());
  RunToEnd();
  // Searching backwards from position 0 is a prefix test; the figures in the brackets are left
  // open.
  EXPECT_EQ(host.Statuses().back().rfind(L"フォルダパスが長すぎます (", 0), 0u);

  options.downloadBasePath = qvl::file::FromPath(folder) + L"/";
  Apply();
  host.fileName = L"rec";
  std::ofstream(folder / "rec.flv").put('x');
  // Together with "rec.flv" this takes every name the worker could choose, up to the last number,
  // 999. No sub-folder is used, so the worker looks in this very folder.
  for (int i = 1; i <= 999; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "rec_%03d.flv", i);
    std::ofstream(folder / name).put('x');
  }
  host.statuses.clear();
  RunToEnd();
  EXPECT_EQ(host.Statuses().back(), L"連番のファイル名がすべて使われています (999)");
}

// A recording file that cannot be made shows the system's reason, and the download ends
// without retrying.
TEST_F(DownloadWorkerTest, AFileThatCannotBeMadeShowsTheSystemsReason) {
  options.downloadLimitRetryMax = 3;
  const auto locked = folder / "書けないフォルダ";
  std::filesystem::create_directories(locked);
  // Read and search rights without write: the folder can be entered, but nothing can be made in
  // it.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  std::ofstream(folder / "ファイル") << "x";  // a file where the folder should be
  Channel(SmallStream());
  // The expected reason comes from the system's own message, so the test does not depend on its
  // wording.
  const auto reason = [](std::errc e) { return text::FromUtf8(std::make_error_code(e).message()); };
  struct Case {
    std::filesystem::path downloads;
    bool subFolder, otherUser;
    std::wstring status;
  } cases[] = {
      {locked, false, true, L"ファイル作成エラー (" + reason(std::errc::permission_denied) + L")"},
      {locked, true, true, L"フォルダ作成エラー (" + reason(std::errc::permission_denied) + L")"},
      {folder / "ファイル", false, false, L"フォルダ作成エラー (" + reason(std::errc::file_exists) + L")"},
      {folder / "ファイル", true, false, L"フォルダ作成エラー (" + reason(std::errc::not_a_directory) + L")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downloads.string() + (c.subFolder ? " sub-folder" : ""));
    options.downloadBasePath = file::FromPath(c.downloads) + L"/";
    options.downloadBaseSubFolder = c.subFolder;
    Apply();
    host.statuses.clear();
    {
      // The worker thread takes the rights of the thread that starts it.
      std::optional<qvl::testing::OtherUserFiles> otherUser;
      // Permission bits do not bind the superuser, so the first two cases start the worker under
      // another user's rights.
      if (c.otherUser) otherUser.emplace();
      if (otherUser && !otherUser->Active()) GTEST_SKIP() << otherUser->WhyNot();
      ASSERT_TRUE(worker.StartDownload(0));
    }
    worker.JoinAll();
    EXPECT_EQ(host.Statuses().back(), c.status);
    // Three retries were allowed, so a count of 0 shows that none was tried.
    EXPECT_EQ(host.list.GetRetryCount(0), 0);
    EXPECT_TRUE(std::filesystem::is_empty(locked));
  }
}

// The status of a path beyond the system's limits counts what the limit counts.
TEST(DownloadWorkerTexts, FileErrorsCountBytesAgainstTheSystemsLimits) {
  // One character takes 3 bytes in UTF-8, so with ".flv" the name has 304 bytes but only 104
  // characters. A count of characters would wrongly fit a 255-byte limit.
  const std::wstring part(100, L'録');  // 300 bytes: a name too long on its own
  std::wstring deep;
  while (text::ToUtf8(deep).size() < PATH_MAX) deep += L"/フォルダ";
  // Each folder adds 13 bytes, so no single name is too long and only the whole path is. With a
  // PATH_MAX of 4096, 316 folders give 4108 bytes and the file name brings it to 4119.
  const std::wstring deepPath = deep + L"/録画.flv";
  const auto tooLong = std::make_error_code(std::errc::filename_too_long);
  struct Case {
    std::wstring path;
    std::error_code error;
    std::wstring status;
  } cases[] = {
      {L"/録画/" + part + L".flv", tooLong, L"ファイルパスが長すぎます (304/" + std::to_wstring(NAME_MAX) + L")"},
      {deepPath, tooLong,
       L"ファイルパスが長すぎます (" + std::to_wstring(text::ToUtf8(deepPath).size()) + L"/" + std::to_wstring(PATH_MAX) + L")"},
      {L"/録画/a.flv", std::make_error_code(std::errc::no_space_on_device),
       L"ファイル作成エラー (" + text::FromUtf8(std::make_error_code(std::errc::no_space_on_device).message()) + L")"},
      {L"/録画/a.flv", std::make_error_code(std::errc::read_only_file_system),
       L"ファイル作成エラー (" + text::FromUtf8(std::make_error_code(std::errc::read_only_file_system).message()) + L")"},
      {L"", {}, L"連番のファイル名がすべて使われています (999)"},
  };
  for (const auto& c : cases) EXPECT_EQ(CDownloadWorker::FileErrorText(c.path, c.error), c.status);
}

TEST_F(DownloadWorkerTest, CloseStopsRunningCopiesAndWaitsForThem) {
  StandInNode::Channel channel;
  channel.stream = SmallStream(50);
  channel.stallAfter = 600;
  node.AddChannel(kId, channel);
  options.downloadLimitRetryMax = 10;
  Apply();
  ASSERT_TRUE(worker.StartDownload(0));
  // Waits until the copy is really in the middle of its stream; closing earlier would test only
  // the start.
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return node.Stalled() != 0 && host.Saw(L"ヘッダー読み込み完了"); }));
  // The window's close path: closing flag, stop requests, stops, then the copy list closes.
  host.closing = true;
  host.list.SetStopRequested(0, true);
  copies.Stop(kWideId);
  // Returns only when the copy has ended, so the worker can be joined after it.
  copies.CloseAll();
  worker.JoinAll();
  EXPECT_EQ(copies.GetCount(), 0);
  EXPECT_EQ(host.list.GetDownloadCount(), 0);
  EXPECT_EQ(host.list.GetActiveCount(), 0);
  // Ten retries were allowed, yet a second file would mean that the worker went on after the
  // close.
  ASSERT_EQ(Files().size(), 1u);
}

// What the node gives a listener that comes just after its broadcaster stalled: the FLV header
// and the head tags, the tags it held from the keyframe at heldFromMs to the stall (heldMs of
// them), then what came next, as `next` says.
enum class AfterStall { Leap, Restart, BrokenSize, Nothing };
// Works on time since offsetMs. With 3600000, 2000 and 1800, tags stamped 3602000 to 3603799 are
// the held ones; earlier ones are dropped and later ones follow the chosen case. Tags stamped 0
// are the head tags and are always kept. Other stamps must not lie below offsetMs, or the unsigned
// subtraction wraps.
std::vector<std::uint8_t> HeldThenNext(const std::vector<std::uint8_t>& live, std::uint32_t offsetMs,
                                       std::uint32_t heldFromMs, std::uint32_t heldMs, AfterStall next) {
  // The 9-byte header and the first previous-tag-size.
  std::vector<std::uint8_t> out(live.begin(), live.begin() + 13);
  bool broken = false;
  for (const auto& tag : qvl::testing::ParseFlvTags(live)) {
    if (tag.timestamp == 0) {
      qvl::testing::AppendFlvTag(out, tag.type, 0, tag.data);
      continue;
    }
    const std::uint32_t at = tag.timestamp - offsetMs;
    if (at < heldFromMs) continue;
    if (at < heldFromMs + heldMs) {
      qvl::testing::AppendFlvTag(out, tag.type, tag.timestamp, tag.data);
      continue;
    }
    switch (next) {
      case AfterStall::Leap:  // the broadcaster's clock ran on through the stall
        // A tag due at 3603800 is sent as 3623800, a jump of 20 s.
        qvl::testing::AppendFlvTag(out, tag.type, tag.timestamp + 20000, tag.data);
        break;
      case AfterStall::Restart:  // the broadcaster started again from its beginning
        // The first tag after the stall, at 3800, becomes 3800 - 2000 - 1800 + 40 = 40.
        qvl::testing::AppendFlvTag(out, tag.type, at - heldFromMs - heldMs + 40, tag.data);
        break;
      case AfterStall::BrokenSize:
        // Only one damaged tag is sent and the rest are dropped, so nothing intact follows it.
        if (broken) break;
        broken = true;
        qvl::testing::AppendFlvTag(out, tag.type, tag.timestamp, tag.data);
        out.back() ^= 0x10;  // its previous-tag-size
        break;
      case AfterStall::Nothing:
        break;
    }
  }
  return out;
}

// A file that ended at once because the node gave what it held from before a stall and then
// tags the recorder would not append is followed by the next one after a second, not after the
// whole interval: the channel went on. A file that ended with the stream waits the interval.
// The same for a channel the node relays (which is bumped) and one it broadcasts itself.
TEST_F(DownloadWorkerTest, AFileCutShortWhileTheNodeSendsOnIsFollowedAtOnce) {
  const auto made = qvl::testing::MakeFlv({.seconds = 6});
  ASSERT_FALSE(made.empty()) << "ffmpeg made no FLV";
  constexpr std::uint32_t kOffset = 3600000;
  const auto live = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(made), kOffset);
  // Each reading moves the clock on by a full bump interval, so a bump never has to wait for real
  // time to pass. The source is static and is reset at the end for the tests that follow.
  CFLVRecorder::SetTickSource([tick = std::uint32_t{0}]() mutable { return tick += CFLVRecorder::kBumpIntervalMs; });
  struct Case {
    AfterStall next;
    bool quick;
    const char* what;
  };
  const Case cases[] = {{AfterStall::Leap, true, "the broadcaster's next tags 20 s later"},
                        {AfterStall::Restart, true, "the broadcaster started again"},
                        {AfterStall::BrokenSize, true, "a tag whose sizes disagree"},
                        {AfterStall::Nothing, false, "the stream ended after the held tags"}};
  // Two retries make three stream requests: the whole stream, the cut one and the whole stream
  // again.
  options.downloadLimitRetryMax = 2;
  options.downloadLimitRetryInterval = 3;
  Apply();
  int round = 0;
  for (const Case& c : cases) {
    for (const bool own : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (own ? ", the node's own broadcast" : ", a relayed channel"));
      // A fresh node for each round starts with empty counters and its first streams unused.
      StandInNode here;
      options.networkBaseHost = text::FromUtf8(here.HostPort());
      // A folder for each round keeps the names from being numbered on from the previous round.
      options.downloadBasePath = qvl::file::FromPath(folder) + L"/" + std::to_wstring(++round) + L"/";
      Apply();
      StandInNode::Channel channel;
      channel.broadcast = own;
      channel.firstStreams = {live, HeldThenNext(live, kOffset, 2000, 1800, c.next)};
      channel.stream = live;
      here.AddChannel(kId, channel);
      {
        std::lock_guard guard(host.lock);
        host.statuses.clear();
      }
      RunToEnd();
      std::vector<std::wstring> countdowns;
      for (const auto& status : host.Statuses()) {
        // The opening bracket picks out the countdown and leaves aside the plain end status
        // without a number.
        if (status.rfind(L"ダウンロード終了(", 0) == 0) countdowns.push_back(status);
      }
      // The first file ends with its stream, so the full interval follows in each case; only the
      // second countdown depends on the case.
      std::vector<std::wstring> expected = {L"ダウンロード終了(3)", L"ダウンロード終了(2)", L"ダウンロード終了(1)"};
      if (c.quick) {
        expected.push_back(L"ダウンロード終了(1)");
      } else {
        expected.insert(expected.end(), {L"ダウンロード終了(3)", L"ダウンロード終了(2)", L"ダウンロード終了(1)"});
      }
      EXPECT_EQ(countdowns, expected);
      EXPECT_EQ(host.Statuses().back(), L"リトライ終了");
      EXPECT_EQ(here.StreamRequests(kId), 3);
      EXPECT_EQ(host.list.GetRetryCount(0), 2) << "a quick retry is still a retry";
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::recursive_directory_iterator(qvl::file::ToPath(options.downloadBasePath))) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
      std::sort(files.begin(), files.end());
      // Sorted names follow the order of recording, so index 1 is the second attempt.
      ASSERT_EQ(files.size(), 3u);
      // The cut file holds the held tags alone, rebased, and is whole.
      const auto cut = qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(files[1]));
      ASSERT_FALSE(cut.empty());
      std::uint32_t last = 0;
      for (const auto& tag : cut) last = std::max(last, tag.timestamp);
      EXPECT_LT(last, 1800u);
      // The held part is 1800 ms long, so the last tag has to lie close below that; a much smaller
      // time would mean that held tags were lost.
      EXPECT_GT(last, 1500u);
      // The attempt after the cut has to record the complete stream again, tag for tag.
      EXPECT_EQ(qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(files[2])).size(),
                qvl::testing::ParseFlvTags(live).size());
      if (own) {
        EXPECT_EQ(here.CommandCount("bump"), 0) << "the node's own broadcast is never bumped";
      } else if (c.quick) {
        // Only the quick cases prove a bump here; for a stream that just ended the count is left
        // open.
        EXPECT_EQ(here.CommandCount("bump", kId), 1);
      }
    }
  }
  CFLVRecorder::SetTickSource({});
}

TEST(WMVCopyList, AddRunStopAndTypes) {
  FakeHost host;
  MemoryRecordingSettings settings;
  CWMVCopyList list(&host, settings);
  // The types are given in both letter cases, as Add compares them without regard to case.
  EXPECT_EQ(list.Add(L"A", L"", L"localhost:7144", L"FLV"), 1);
  EXPECT_EQ(list.Add(L"A", L"", L"localhost:7144", L"FLV"), 0) << "one copier per ID";
  EXPECT_EQ(list.Add(L"B", L"", L"localhost:7144", L"wmv"), 1);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_FALSE(list.IsRunning(L"A"));
  // An ID that is not in the list gives an error code rather than being ignored.
  EXPECT_EQ(list.Stop(L"none"), asf::kOutOfMemory);
  EXPECT_EQ(list.Run(L"none", L"http://x/", L"/tmp/x"), 0);
  // The empty URL and path end the copy at once with an invalid-argument result, which Run does
  // not pass on. The item is removed all the same, so one is left.
  EXPECT_EQ(list.Run(L"B", L"", L""), 1) << "a copy that failed still ended";
  EXPECT_EQ(list.GetCount(), 1);
  list.CloseAll();
  EXPECT_EQ(list.GetCount(), 0);

  CWMVCopy copy(&host, settings);
  EXPECT_EQ(copy.ReportStatus(L"x", 0, nullptr), 0) << "no channel ID";
}

}  // namespace
}  // namespace qvl::recording
