/*
 * Runs the Windows Media copier against streams from a local HTTP server and, for its timing
 * rules, against hand-fed statuses and samples with no reader at all. The fixture builds an ASF
 * file, adds script commands to its header and wires a copier whose texts and admin requests land
 * in a shared log. Whole-copy tests then probe the written file with ffmpeg's tools and parse its
 * header again. Time is replaced by two events: one counts waits without sleeping, the other
 * sleeps a few milliseconds for each of the copier's seconds.
 */
#include "recorder/wmcopy/WindowsMediaCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <thread>

#include "platform/asf/AsfGuids.h"
#include "platform/asf/AsfHeader.h"
#include "platform/asf/HttpByteStream.h"
#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "testing/asf/AsfFixture.h"
#include "testing/asf/MmshStandIn.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/WaitFor.h"

namespace qvl::recording {
namespace {

using namespace qvl::asf;

constexpr const wchar_t* kId = L"C4563F11FB63DAC1474E3D95570D570A";

// Time-outs pass at once: every Wait that finds no signal is one tick of the copier's clock.
// onTick runs at the given tick numbers, as if something happened during that second.
class TickEvent : public CopyEvent {
public:
  std::map<int, std::function<void()>> onTick;
  int waits = 0;

  void Set() override { signalled_ = true; }
  void Reset() override { signalled_ = false; }
  // The callback runs before the signal is looked at, so a Set made during a tick ends that same
  // wait. The exchange uses the signal up, so one Set ends one Wait. The time-out asked for is
  // ignored.
  bool Wait(int) override {
    ++waits;
    if (auto it = onTick.find(waits); it != onTick.end()) it->second();
    if (signalled_.exchange(false)) return true;
    return waits > 1000;  // a broken rule ends the test instead of hanging it
  }

private:
  std::atomic<bool> signalled_{false};
};

// Waits for real, but a "second" lasts a few milliseconds.
class FastEvent : public CopyEvent {
public:
  explicit FastEvent(int tickMs = 5) : tickMs_(tickMs) {}
  void Set() override {
    std::lock_guard lock(m_);
    s_ = true;
    cv_.notify_all();
  }
  void Reset() override {
    std::lock_guard lock(m_);
    s_ = false;
  }
  bool Wait(int) override {
    std::unique_lock lock(m_);
    // The predicate lets a Set made before the wait count at once and keeps a spurious wake-up
    // from passing as a signal. False means that a whole tick went by with no signal.
    if (!cv_.wait_for(lock, std::chrono::milliseconds(tickMs_), [&] { return s_; })) return false;
    s_ = false;
    return true;
  }

private:
  int tickMs_;
  std::mutex m_;
  std::condition_variable cv_;
  bool s_ = false;
};

// The report and admin callbacks write here under the lock, possibly while a test thread is
// reading, so Texts hands out a copy taken under the same lock. Tests touch the two vectors
// directly just where no copy is running.
struct Log {
  std::mutex m;
  std::vector<std::wstring> texts;
  std::vector<std::wstring> admin;
  std::vector<std::wstring> Texts() {
    std::lock_guard lock(m);
    return texts;
  }
  bool Has(const std::wstring& t) {
    auto all = Texts();
    return std::find(all.begin(), all.end(), t) != all.end();
  }
};

class WindowsMediaCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    file_ = qvl::testing::MakeAsf({.framed = false});
    ASSERT_FALSE(file_.empty());
    parts_ = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(file_));
    // A node's header may carry script commands; ffmpeg writes none, so add two.
    auto h = AsfHeader::Parse(parts_.header);
    ASSERT_TRUE(h);
    h->scripts = {{u"URL", u"http://example.com/", 10000000}, {u"TEXT", u"字幕", 20000000}};
    auto head = h->Serialize();
    // The size has to come from the old header bytes. What follows the header object there is the
    // head of the data object, which is carried over unchanged behind the rewritten header, so the
    // parts still join up into a stream.
    std::uint64_t oldSize = AsfHeader::HeaderObjectSize(parts_.header);
    head.insert(head.end(), parts_.header.begin() + static_cast<std::ptrdiff_t>(oldSize), parts_.header.end());
    parts_.header = head;
    // Parsed after the scripts went in, so that comparisons with a written file expect them too.
    source_ = *AsfHeader::Parse(parts_.header);
    out_ = std::filesystem::temp_directory_path() / ("qvl-wmcopy-" + std::to_string(::getpid()) + ".wmv");
  }
  void TearDown() override { std::filesystem::remove(out_); }

  // Wires a copier to the log and to a reader that uses real HTTP. stallMs is how long the reader
  // goes without bytes before it reports buffering, and reconnect decides whether a cut is
  // announced as a reconnect or as an error. The callbacks hold a pointer to the fixture, so the
  // copier must not outlive it.
  std::shared_ptr<CWindowsMediaCopy> Make(std::shared_ptr<CopyEvent> event = nullptr, bool reconnect = true,
                                          CWindowsMediaCopy::Limits limits = {}, int stallMs = 3000) {
    CWindowsMediaCopy::Environment env;
    // Keeps the text and drops the byte count and statistics; the tests read sizes from the
    // progress text or the file.
    env.report = [this](const std::wstring& t, std::uint64_t, const DownloadStats*) {
      std::lock_guard lock(log_.m);
      log_.texts.push_back(t);
    };
    env.adminGet = [this](const std::wstring& url) {
      std::lock_guard lock(log_.m);
      log_.admin.push_back(url);
    };
    // The node relays the channel: bumps and stops may go to it.
    env.statusGet = [](const std::wstring&) -> std::optional<std::wstring> {
      return L"<peercast><channels_relayed total=\"1\"><channel id=\"" + std::wstring(kId) +
             L"\"><relay listeners=\"1\" relays=\"0\" hosts=\"0\" status=\"RECEIVE\"/></channel>"
             L"</channels_relayed></peercast>";
    };
    env.limits = [limits] { return limits; };
    env.createReader = [reconnect, stallMs] {
      return Reader::Create({HttpByteStream::MakeOpener(http::HttpSession()), stallMs, reconnect});
    };
    env.event = std::move(event);
    auto copy = CWindowsMediaCopy::Create(std::move(env));
    copy->channelId = kId;
    copy->peercastHost = L"127.0.0.1:7144";
    return copy;
  }

  std::wstring Url(const char* path) { return text::FromUtf8(server_.Url(path)); }
  std::wstring Out() { return qvl::file::FromPath(out_); }
  // Adds up the packets of all streams, to match CopiedPacketCount, which counts video and audio
  // lines together.
  int SourcePackets() {
    int n = 0;
    for (int p : qvl::testing::ProbeMedia(file_).packets) n += p;
    return n;
  }

  std::filesystem::path file_, out_;
  qvl::testing::AsfParts parts_;
  AsfHeader source_;
  qvl::testing::TestHttpServer server_;
  Log log_;
};

TEST_F(WindowsMediaCopyTest, CopiesTheWholeStreamWithItsHeader) {
  qvl::testing::MmshStandIn node(server_, "/stream/A.wmv", parts_, {});
  auto copy = Make();
  ASSERT_EQ(copy->Copy(Url("/stream/A.wmv"), Out()), kOk);
  EXPECT_EQ(copy->SplitFlag(), 0);
  EXPECT_FALSE(copy->Busy());

  auto source = qvl::testing::ProbeMedia(file_);
  auto result = qvl::testing::ProbeMedia(out_);
  ASSERT_TRUE(result.ok);
  // Compared stream by stream, so packets lost in one stream cannot be hidden by extra ones in
  // another.
  EXPECT_EQ(result.packets, source.packets);
  EXPECT_NEAR(result.duration, source.duration, 0.1);
  EXPECT_EQ(qvl::testing::CopiedPacketCount(out_), SourcePackets());

  auto written = AsfHeader::Parse(qvl::testing::SplitFile(qvl::testing::ReadFileBytes(out_)).header);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->codecs, source_.codecs);
  EXPECT_EQ(written->scripts, source_.scripts);
  EXPECT_EQ(written->markers, source_.markers);
  // Keyed by stream and name, so the order in which the attributes were written does not matter.
  std::map<std::pair<std::uint16_t, std::u16string>, std::vector<std::uint8_t>> a, b;
  for (auto& x : written->attributes) a[{x.stream, x.name}] = x.value;
  for (auto& x : source_.attributes) b[{x.stream, x.name}] = x.value;
  EXPECT_EQ(a, b);

  auto texts = log_.Texts();
  ASSERT_GE(texts.size(), 8u);
  EXPECT_EQ(texts.front(), L"ダウンロード開始");
  EXPECT_EQ(texts.back(), L"ダウンロード終了");
  // These are prefixes, compared at the start of each text. The entry for three seconds leaves its
  // size open, since the byte count there depends on the encoder.
  for (auto* t : {L"ストリーム接続中", L"ストリームを開きました", L"ストリーム読込み開始", L"バッファ中",
                  L"バッファ完了", L"ストリーム終了", L"(000:00:00) 0 KB", L"(000:00:03) "})
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](auto& x) { return x.rfind(t, 0) == 0; })) << t;
  EXPECT_TRUE(log_.admin.empty());  // the first buffering is quiet
}

// The limit is checked when the progress second changes, so the file may run past 1 MiB by about a
// second's data. At 4000 kbit/s of video and 64 of audio that is some 508,000 bytes: 1,048,576 +
// 508,000 stays below the upper bound of 1,572,864 (3u << 19).
TEST_F(WindowsMediaCopyTest, TheSizeLimitSplitsAtANewSecond) {
  // Noise keeps the encoder near its bit rate; a plain test picture compresses so well that the
  // file might not reach the limit.
  auto big = qvl::testing::MakeAsf({.framed = false, .size = "320x240", .videoKbps = 4000, .noise = true});
  ASSERT_FALSE(big.empty());
  ASSERT_GT(std::filesystem::file_size(big), 3u << 19);  // well over the 1 MiB limit
  qvl::testing::MmshStandIn node(server_, "/stream/L.wmv", qvl::testing::SplitFile(qvl::testing::ReadFileBytes(big)), {});
  auto copy = Make(nullptr, true, {.byteCountMiB = 1});
  EXPECT_EQ(copy->Copy(Url("/stream/L.wmv"), Out()), kOk);
  EXPECT_EQ(copy->SplitFlag(), 1);
  auto result = qvl::testing::ProbeMedia(out_);
  ASSERT_TRUE(result.ok);
  EXPECT_GT(std::filesystem::file_size(out_), 1u << 20);
  EXPECT_LT(std::filesystem::file_size(out_), 3u << 19);
  // Half a second less than the source proves that the copy broke off before the end and did not
  // merely report a split.
  EXPECT_LT(result.duration, qvl::testing::ProbeMedia(big).duration - 0.5);
  EXPECT_GT(qvl::testing::CopiedPacketCount(out_), 0);
}

// A node relays a broadcast that has run for 90 s, from a recent packet that may open inside a
// frame that is not a key frame: the file's times start at its first sample, its limits count
// from there and its header lasts as long as its content.
TEST_F(WindowsMediaCopyTest, ABroadcastJoinedLateIsRecordedFromItsFirstSample) {
  auto broadcast = qvl::testing::MakeAsf({.seconds = 70, .chapters = false, .offsetSeconds = 90});
  ASSERT_FALSE(broadcast.empty());
  auto parts = qvl::testing::SplitFramed(qvl::testing::ReadFileBytes(broadcast));
  // The search starts at packet 40 and gives the packet count when it finds nothing, hence the
  // check on the next line.
  const std::size_t midFrame = qvl::testing::MidFramePacket(parts, 40);
  ASSERT_LT(midFrame, parts.packets.size());
  struct Case {
    const char* what;
    std::size_t start;
    CWindowsMediaCopy::Limits limits;
  };
  const Case cases[] = {
      {"whole, from a key frame", 0, {}},
      {"whole, from inside a frame", midFrame, {}},
      {"one minute, from a key frame", 0, {.durationMinutes = 1}},
      {"one minute, from inside a frame", midFrame, {.durationMinutes = 1}},
      {"one MiB, from inside a frame", midFrame, {.byteCountMiB = 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log outlives each case, and the progress check at the end of the loop must see this
    // case's texts alone.
    log_.texts.clear();
    qvl::testing::MmshStandIn node(server_, "/stream/T.wmv", parts, {.startAtPacket = c.start});
    auto copy = Make(nullptr, true, c.limits);
    ASSERT_EQ(copy->Copy(Url("/stream/T.wmv"), Out()), kOk);
    const bool limited = c.limits.durationMinutes != 0 || c.limits.byteCountMiB != 0;
    EXPECT_EQ(copy->SplitFlag(), limited ? 1 : 0);
    EXPECT_GT(copy->SamplesWritten(), 500u);
    const auto span = qvl::testing::ProbePackets(out_);
    const auto probe = qvl::testing::ProbeMedia(out_);
    ASSERT_TRUE(span.ok && probe.ok);
    // A start inside a frame must show a first video packet that is no key frame: the recording
    // does not hold back until one arrives.
    EXPECT_EQ(span.firstVideoKey, c.start == 0);
    EXPECT_NEAR(span.start, 0.0, 0.05);
    EXPECT_NEAR(probe.duration, span.end - span.start, 0.1) << "the header's duration is the content's";
    if (c.limits.durationMinutes) {
      // The limit counts from the first recorded sample. Measured on the broadcast's clock, which
      // starts at 90 s, one minute would already be over at the first sample.
      EXPECT_NEAR(span.end, 60.0, 0.1);
    } else if (c.limits.byteCountMiB) {
      EXPECT_GT(std::filesystem::file_size(out_), 1u << 20);
      EXPECT_LT(std::filesystem::file_size(out_), (1u << 20) + (100u << 10));  // within a second's bytes
    } else {
      // From packet 0 nearly all 70 s must arrive; a start at midFrame loses what came before it,
      // so the lower bound is looser.
      EXPECT_GT(span.end, c.start == 0 ? 69.5 : 50.0);
      EXPECT_LT(span.end, 70.5);
    }
    // The progress counts the recording's own time, never the broadcast's.
    for (const auto& t : log_.Texts()) {
      if (t.rfind(L"(", 0) == 0) {
        // Plain string order works as time order because the fields have fixed widths. At 60 s the
        // text "(000:01:00) ..." sorts below the bound "(000:01:01)", and at 70 s "(000:01:10)
        // ..." sorts below "(000:01:11)". A count on the broadcast's clock would start at
        // "(000:01:30)" and fail both.
        EXPECT_LT(t, limited ? L"(000:01:01)" : L"(000:01:11)") << t;
      }
    }
  }
}

TEST_F(WindowsMediaCopyTest, ACutStreamLeavesAFinishedFile) {
  for (bool reconnect : {true, false}) {
    qvl::testing::MmshStandIn node(server_, "/stream/C.wmv", parts_, {.cutAfterPackets = 20});
    auto copy = Make(nullptr, reconnect);
    HResult hr = copy->Copy(Url("/stream/C.wmv"), Out());
    // A reconnect start ends the copy normally; an error status is reported as a failure, but
    // the file is finished all the same.
    EXPECT_EQ(hr, reconnect ? kOk : kNetRead);
    auto result = qvl::testing::ProbeMedia(out_);
    ASSERT_TRUE(result.ok);
    EXPECT_GT(result.duration, 0.0);
    // Twenty ASF packets yield more than twenty media packets, because one ASF packet can carry
    // payloads of several.
    EXPECT_GT(qvl::testing::CopiedPacketCount(out_), 20);
    auto written = AsfHeader::Parse(qvl::testing::SplitFile(qvl::testing::ReadFileBytes(out_)).header);
    ASSERT_TRUE(written);
    // While a stream is live its length is unknown. The cleared flag and the true size show that
    // the header was rewritten once the copy ended, even after an error.
    EXPECT_EQ(written->file.flags & kBroadcastFlag, 0u);
    EXPECT_EQ(written->file.fileSize, std::filesystem::file_size(out_));
  }
}

TEST_F(WindowsMediaCopyTest, AnObjectLargerThanItsStreamHoldsEndsTheCopyAsMalformed) {
  // A packet that asks for a 4 GiB object, and a header that allows the video 16-byte objects.
  auto huge = parts_;
  // Packet 10 is swapped, so ten good packets come first and leave something to finish the file
  // with.
  huge.packets[10] = qvl::testing::ObjectStartPacket(1, 0xFFFFFFFFu, parts_.packetSize);
  auto declared = parts_;
  auto h = *AsfHeader::Parse(declared.header);
  h.extensionObjects.push_back({ids::kExtendedStreamProperties, qvl::testing::ExtendedStreamProperties(1, 16)});
  auto head = h.Serialize();
  head.insert(head.end(), declared.header.begin() + static_cast<std::ptrdiff_t>(AsfHeader::HeaderObjectSize(declared.header)),
              declared.header.end());
  declared.header = head;
  // Makes sure the parser takes up the 16-byte limit; otherwise the second case would fail to test
  // what it is meant to.
  ASSERT_EQ(AsfHeader::Parse(declared.header)->MaxObjectSize(1), 16u);
  const std::pair<const char*, const qvl::testing::AsfParts*> cases[] = {{"/stream/huge.wmv", &huge},
                                                                         {"/stream/declared.wmv", &declared}};
  for (const auto& [path, parts] : cases) {
    SCOPED_TRACE(path);
    qvl::testing::MmshStandIn node(server_, path, *parts, {});
    auto copy = Make();
    EXPECT_EQ(copy->Copy(Url(path), Out()), kInvalidData);
    auto written = AsfHeader::Parse(qvl::testing::SplitFile(qvl::testing::ReadFileBytes(out_)).header);
    EXPECT_TRUE(written);  // what came before is a finished file
  }
}

// At 5 ms a tick, 31 quiet ticks last about 155 ms. That is well within the reader's 3000 ms stall
// time, so no buffering status comes in between and the count without samples is the one that runs
// out.
TEST_F(WindowsMediaCopyTest, ThirtyOneQuietSecondsStopTheReaderAndFinishTheFile) {
  qvl::testing::MmshStandIn node(server_, "/stream/S.wmv", parts_, {.stallAfterPackets = 12});
  auto copy = Make(std::make_shared<FastEvent>());
  EXPECT_EQ(copy->Copy(Url("/stream/S.wmv"), Out()), kOk);
  EXPECT_TRUE(log_.Has(L"ストリーム停止"));
  EXPECT_GT(qvl::testing::CopiedPacketCount(out_), 0);
}

TEST_F(WindowsMediaCopyTest, ThirtyOneSecondsOfBufferingStopTheReader) {
  qvl::testing::MmshStandIn node(server_, "/stream/F.wmv", parts_, {.stallAfterPackets = 12});
  // Buffering after 100 ms without bytes, then 30 "seconds" of 20 ms.
  auto copy = Make(std::make_shared<FastEvent>(20), true, {}, 100);
  EXPECT_EQ(copy->Copy(Url("/stream/F.wmv"), Out()), kOk);
  auto texts = log_.Texts();
  auto at = std::find(texts.begin(), texts.end(), L"ストリームバッファ中 (0%)");
  ASSERT_NE(at, texts.end());
  // Counting starts at the first such text, and at least thirty must follow: the state is reported
  // again with the passing ticks, not just once.
  EXPECT_GE(std::count(at, texts.end(), L"ストリームバッファ中 (0%)"), 30);
  EXPECT_TRUE(log_.Has(L"ストリーム停止"));
  // The stall was a later buffering than the first: it asks for a bump.
  ASSERT_GE(log_.admin.size(), 1u);
  EXPECT_NE(log_.admin[0].find(L"cmd=bump"), std::wstring::npos);
  EXPECT_GT(qvl::testing::CopiedPacketCount(out_), 0);
}

// The worker reserves a file's name as an empty file; a channel gone before its stream opened
// leaves none behind.
TEST_F(WindowsMediaCopyTest, AStreamThatNeverOpensLeavesNoFile) {
  qvl::testing::MmshStandIn node(server_, "/stream/G.wmv", parts_, {.servings = 0});
  // Stands for the reserved name. Without it the last check would pass even if the copier removed
  // nothing.
  std::ofstream(out_).close();
  auto copy = Make();
  EXPECT_TRUE(Failed(copy->Copy(Url("/stream/G.wmv"), Out())));
  // One request shows that a failed opening is not tried again, although the reader may reconnect.
  EXPECT_EQ(node.StreamRequests(), 1);
  EXPECT_FALSE(std::filesystem::exists(out_));
}

TEST_F(WindowsMediaCopyTest, AFailedWriteIsReportedAndTheCopyEnds) {
  qvl::testing::MmshStandIn node(server_, "/stream/W.wmv", parts_, {});
  auto copy = Make();
  // On Linux this device opens normally and fails each write with "no space left", so the failure
  // comes from writing and not from opening.
  EXPECT_TRUE(Failed(copy->Copy(Url("/stream/W.wmv"), L"/dev/full")));
  EXPECT_EQ(log_.Texts().back(), L"ダウンロード終了");
  EXPECT_FALSE(copy->Busy());
}

TEST_F(WindowsMediaCopyTest, ASecondCopyWhileBusyIsRefusedSilently) {
  qvl::testing::MmshStandIn node(server_, "/stream/B.wmv", parts_, {.stallAfterPackets = 3});
  auto copy = Make();
  HResult first = kFail;
  std::thread t([&] { first = copy->Copy(Url("/stream/B.wmv"), Out()); });
  // Reading has begun by now, so the first copy surely holds the copier when the second call
  // comes.
  const bool reading = qvl::testing::WaitFor([&] { return log_.Has(L"ストリーム読込み開始"); });
  EXPECT_TRUE(reading);
  std::size_t before = log_.Texts().size();
  EXPECT_EQ(copy->Copy(Url("/stream/B.wmv"), Out()), kUnexpected);
  EXPECT_EQ(log_.Texts().size(), before);
  // The stalled stream would keep the first copy open, so it is stopped before the join. Its
  // result is read after the join, when the other thread can no longer write it.
  copy->Stop();
  t.join();
  EXPECT_EQ(first, kOk);
  EXPECT_EQ(log_.Texts().back(), L"ダウンロード終了");
}

// A missing argument still gives the start and end texts, one pair for each call, unlike the
// refusal of a busy copier, which says nothing.
TEST_F(WindowsMediaCopyTest, MissingUrlOrPathIsInvalid) {
  auto copy = Make();
  EXPECT_EQ(copy->Copy(L"", Out()), kInvalidArg);
  EXPECT_EQ(copy->Copy(Url("/x"), L""), kInvalidArg);
  EXPECT_EQ(log_.Texts(), (std::vector<std::wstring>{L"ダウンロード開始", L"ダウンロード終了", L"ダウンロード開始",
                                                      L"ダウンロード終了"}));
  EXPECT_FALSE(copy->Busy());
}

// Statuses are handed straight to the copier, with no stream and no reader. The text appears
// during OnStatus, while a failure is stored and comes out as the result of the next WaitForEvent.
// A number without a text of its own is shown in brackets.
TEST_F(WindowsMediaCopyTest, EveryStatusHasItsText) {
  struct Case {
    int status;
    const wchar_t* text;  // nullptr: none
    bool fails;
  };
  const Case cases[] = {
      {kStatusError, nullptr, true},          {kStatusOpened, L"ストリームを開きました", false},
      {kStatusBufferingStop, L"バッファ完了", false}, {kStatusEof, L"ファイル終端", false},
      {5, L"[5]", false},                     {kStatusEndOfStreaming, L"ストリーム終了", false},
      {kStatusLocating, L"ストリーム探索中", false}, {kStatusConnecting, L"ストリーム接続中", false},
      {kStatusMissingCodec, nullptr, true},   {kStatusStopped, L"ストリーム停止", false},
      {kStatusNewMetadata, L"ヘッダー読み込み完了", false}, {kStatusErrorWithUrl, nullptr, true},
      {kStatusReconnectStart, L"ストリーム中断", false}, {kStatusReconnectEnd, L"ストリーム再接続完了", false},
      {99, L"[99]", false},
      // without a reader the clock cannot be given: stored as a failure
      {kStatusStarted, L"ストリーム読込み開始", true},
  };
  for (auto& c : cases) {
    log_.texts.clear();
    // A new event and copier for each case, since a stored failure silences the statuses that
    // follow. Where nothing ends the wait sooner, the time-outs do so without real delay.
    auto event = std::make_shared<TickEvent>();
    auto copy = Make(event);
    copy->OnStatus(c.status, kOk);
    EXPECT_EQ(log_.texts, c.text ? std::vector<std::wstring>{c.text} : std::vector<std::wstring>{}) << c.status;
    EXPECT_EQ(Failed(copy->WaitForEvent()), c.fails) << c.status;
  }
  // A failed HRESULT is stored whatever the status, and later statuses say nothing more.
  auto copy = Make(std::make_shared<TickEvent>());
  log_.texts.clear();
  copy->OnStatus(kStatusOpened, kNetRead);
  copy->OnStatus(kStatusEof, kOk);
  EXPECT_TRUE(log_.texts.empty());
  EXPECT_EQ(copy->WaitForEvent(), kNetRead);
}

// The first buffering after opening sends nothing, the second to the eleventh send a bump each,
// and the twelfth stops the channel.
TEST_F(WindowsMediaCopyTest, BufferingIsQuietThenBumpsThenStopsTheChannel) {
  auto event = std::make_shared<TickEvent>();
  auto copy = Make(event);
  copy->OnStatus(kStatusOpened, kOk);
  // Uses up whatever opening left pending, so that the wait measured further down reflects the
  // buffering alone.
  copy->WaitForEvent();
  log_.texts.clear();
  for (int i = 1; i <= 11; ++i) {
    copy->OnStatus(kStatusBufferingStart, kOk);
    copy->OnStatus(kStatusBufferingStop, kOk);
    // After round 1 there are 0 requests, after round 2 there is 1, and after round 11 there are
    // 10.
    EXPECT_EQ(log_.admin.size(), static_cast<std::size_t>(i - 1)) << i;
  }
  const std::wstring bump = L"http://127.0.0.1:7144/admin?cmd=bump&id=" + std::wstring(kId);
  EXPECT_TRUE(std::all_of(log_.admin.begin(), log_.admin.end(), [&](auto& u) { return u == bump; }));
  EXPECT_EQ(log_.texts.front(), L"バッファ中");
  copy->OnStatus(kStatusBufferingStart, kOk);
  // Ten bumps and one stop: the twelfth start sends the stop in place of a further bump, not in
  // addition to it.
  ASSERT_EQ(log_.admin.size(), 11u);
  EXPECT_EQ(log_.admin.back(), L"http://127.0.0.1:7144/admin?cmd=stop&id=" + std::wstring(kId));
  EXPECT_EQ(log_.texts.back(), L"バッファカウントオーバー");
  event->waits = 0;
  EXPECT_EQ(copy->WaitForEvent(), kOk);
  EXPECT_EQ(event->waits, 1);  // the twelfth start ended the wait

  // Opening again starts the count anew.
  copy->OnStatus(kStatusOpened, kOk);
  copy->OnStatus(kStatusBufferingStart, kOk);
  // Still eleven: the first buffering after the new opening is quiet again.
  EXPECT_EQ(log_.admin.size(), 11u);
}

TEST_F(WindowsMediaCopyTest, ABadChannelIdIsNeverSentToTheNode) {
  auto copy = Make(std::make_shared<TickEvent>());
  // The id becomes part of a query string, where an ampersand would begin a second cmd parameter.
  // Both commands must therefore send nothing for such an id.
  copy->channelId = L"ABC&cmd=stop";
  copy->SendBump();
  copy->SendStop();
  EXPECT_TRUE(log_.admin.empty());
}

// With no status in between, time-outs 1 to 31 fill the count and wait 32 returns. With a change
// at tick 20, that tick is already the first of the new count: 20 to 50 make 31 time-outs and wait
// 51 returns.
TEST_F(WindowsMediaCopyTest, ThirtyOneTicksWithoutASampleOrStatusStop) {
  struct Case {
    bool buffering;
    int statusAtTick;  // 0: none
    int status;
    int waits;
  };
  // The 31st time-out calls Stop; the wait ends at the next tick. Going into or out of
  // buffering starts the other count from nothing.
  for (Case c : {Case{false, 0, 0, 32}, Case{true, 0, 0, 32}, Case{true, 20, kStatusBufferingStop, 51},
                 Case{false, 20, kStatusBufferingStart, 51}}) {
    auto event = std::make_shared<TickEvent>();
    auto copy = Make(event);
    if (c.buffering) {
      copy->OnStatus(kStatusOpened, kOk);
      copy->WaitForEvent();
      copy->OnStatus(kStatusBufferingStart, kOk);
      // Forgets the waits spent on the opening, so that tick numbers start at the buffering.
      event->waits = 0;
    }
    // Captures copy by reference on purpose: the copier is given the event, so an event that owned
    // the copier in turn would keep both alive for good. Both outlive the wait below, which is
    // where the callback runs.
    if (c.statusAtTick) event->onTick[c.statusAtTick] = [&] { copy->OnStatus(c.status, kOk); };
    copy->WaitForEvent();
    EXPECT_EQ(event->waits, c.waits) << c.buffering << " " << c.statusAtTick;
  }
}

// Sample times are in units of 100 ns, so 600,000,000 is exactly 60 s. A sample right on the limit
// still belongs to the recording; one unit later sets the split flag and gives no progress text.
TEST_F(WindowsMediaCopyTest, TheDurationLimitSplitsAtTheFirstLaterSample) {
  auto copy = Make(std::make_shared<TickEvent>(), true, {.durationMinutes = 1});
  Sample s;
  copy->OnStreamSample(1, 600000000, 0, 0, s);
  EXPECT_EQ(copy->SplitFlag(), 0);
  EXPECT_EQ(log_.texts.back(), L"(000:01:00) 0 KB");
  log_.texts.clear();
  copy->OnStreamSample(1, 600000001, 0, 0, s);
  EXPECT_EQ(copy->SplitFlag(), 1);
  EXPECT_TRUE(log_.texts.empty());
  // No writer here: neither sample went into a file, so the split came before any sample.
  EXPECT_EQ(copy->SamplesWritten(), 0u);
}

// 3725 s is 1 h, 2 min and 5 s. Bytes are rounded down to whole KB, so 1023 gives 0. Hours are
// padded to three digits, and the comma appears from 1,000 KB on.
TEST(WindowsMediaCopyFormatTest, ProgressText) {
  EXPECT_EQ(CWindowsMediaCopy::FormatProgress(0, 0), L"(000:00:00) 0 KB");
  EXPECT_EQ(CWindowsMediaCopy::FormatProgress(3725, 1023), L"(001:02:05) 0 KB");
  EXPECT_EQ(CWindowsMediaCopy::FormatProgress(360000, 1234567 * 1024ull), L"(100:00:00) 1,234,567 KB");
  EXPECT_EQ(CWindowsMediaCopy::FormatProgress(59, 999 * 1024), L"(000:00:59) 999 KB");
  EXPECT_EQ(CWindowsMediaCopy::FormatProgress(59, 1000 * 1024), L"(000:00:59) 1,000 KB");
}

}  // namespace
}  // namespace qvl::recording
