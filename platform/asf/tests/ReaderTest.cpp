#include "platform/asf/Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/asf/HttpByteStream.h"
#include "platform/http/HttpRequest.h"
#include "testing/asf/AsfFixture.h"
#include "testing/asf/MmshStandIn.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/WaitFor.h"

namespace qvl::asf {
namespace {

// Records what the reader says and drives its user clock like the copier does.
class Recorder : public ReaderCallback {
public:
  // Weak, so the recorder does not keep the reader alive; once the reader is gone, Deliver only
  // moves clock_.
  std::weak_ptr<Reader> reader;

  HResult OnStatus(int status, HResult hr) override {
    std::lock_guard lock(mutex_);
    statuses.push_back(status);
    results.push_back(hr);
    // The first second, in ASF's 100 ns units. Until a time is delivered clock_ is 0, and any
    // sample would fail the check in OnStreamSample.
    if (status == kStatusStarted) Deliver(10000000);
    cv_.notify_all();
    return kOk;
  }
  HResult OnSample(std::uint32_t, std::uint64_t, std::uint64_t, std::uint32_t, const Sample&) override {
    std::lock_guard lock(mutex_);
    ++decoded;
    return kOk;
  }
  // Counts samples of all streams together; lastTime is the largest time seen, not the time of the
  // latest call.
  HResult OnStreamSample(std::uint16_t, std::uint64_t time, std::uint64_t, std::uint32_t, const Sample&) override {
    std::lock_guard lock(mutex_);
    // Strictly less: with the clock at 10000000 a sample at 9999999 passes and one at 10000000
    // fails.
    EXPECT_LT(time, clock_);  // never ahead of the user clock
    if (samples == 0) firstTime = time;
    lastTime = std::max(lastTime, time);
    ++samples;
    return kOk;
  }
  HResult OnTime(std::uint64_t) override {
    std::lock_guard lock(mutex_);
    ++times;
    // Each call asks for one second more, so the clock reads 20000000 after the first OnTime and
    // 40000000 after the third.
    Deliver(clock_ + 10000000);
    return kOk;
  }

  // Searches the whole history, so a status that came before the call counts too. It cannot tell a
  // second occurrence from the first; false means the deadline passed.
  bool WaitFor(int status) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, qvl::testing::kWaitDeadline, [&] {
      return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    });
  }
  std::vector<int> Statuses() {
    std::lock_guard lock(mutex_);
    return statuses;
  }

  std::vector<int> statuses;
  // Filled in step with statuses: results[i] is the result that came with statuses[i].
  std::vector<HResult> results;
  int samples = 0, decoded = 0, times = 0;
  std::uint64_t firstTime = 0, lastTime = 0;

private:
  // Runs with mutex_ held by the calling callback. The mutex is not recursive, so DeliverTime must
  // not call back into the recorder on the same thread.
  void Deliver(std::uint64_t t) {
    clock_ = t;
    if (auto r = reader.lock()) r->DeliverTime(t);
  }
  std::uint64_t clock_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
};

class ReaderTest : public ::testing::Test {
protected:
  // A failed ASSERT here keeps the test body from running, so the tests can rely on both sets of
  // parts. sourcePackets_ adds up the packets of every stream, to match Recorder::samples.
  void SetUp() override {
    auto file = qvl::testing::MakeAsf({.framed = false});
    auto framed = qvl::testing::MakeAsf();
    ASSERT_FALSE(file.empty());
    ASSERT_FALSE(framed.empty());
    parts_ = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(file));
    framedParts_ = qvl::testing::SplitFramed(qvl::testing::ReadFileBytes(framed));
    auto probe = qvl::testing::ProbeMedia(file);
    for (int n : probe.packets) sourcePackets_ += n;
  }

  // Uses EXPECT throughout because ASSERT needs a function that returns void. After a failed open
  // it still returns the reader, unstarted, for the test to examine.
  std::shared_ptr<Reader> OpenStarted(const std::string& url, std::shared_ptr<Recorder> rec, int stallMs = 3000) {
    auto reader = Reader::Create({HttpByteStream::MakeOpener(http::HttpSession()), stallMs, true});
    // Set before Open, since callbacks may come from then on and Deliver needs the reader.
    rec->reader = reader;
    EXPECT_EQ(reader->Open(url, rec), kOk);
    EXPECT_TRUE(rec->WaitFor(kStatusOpened));
    // A failed open also reports kStatusOpened, so the wait above passes either way; the profile
    // decides whether there is anything to start.
    if (auto profile = reader->GetProfile()) {
      // The clock and the stream choice come before Start, because the started status already
      // delivers the first time.
      reader->SetUserProvidedClock(true);
      for (std::uint32_t i = 0; i < profile->GetStreamCount(); ++i) {
        StreamInfo s;
        profile->GetStream(i, s);
        reader->SetReceiveStreamSamples(s.number, true);
      }
      EXPECT_EQ(reader->Start(0, 0, 1.0f), kOk);
    }
    return reader;
  }

  qvl::testing::AsfParts parts_;        // a plain file's, framed by the stand-in
  qvl::testing::AsfParts framedParts_;  // as ffmpeg's asf_stream frames it
  int sourcePackets_ = 0;
  qvl::testing::TestHttpServer server_;
};

TEST_F(ReaderTest, DeliversEverySampleOnTheUserClock) {
  for (auto* parts : {&parts_, &framedParts_}) {
    qvl::testing::MmshStandIn node(server_, "/stream/A.wmv", *parts, {});
    auto rec = std::make_shared<Recorder>();
    auto reader = OpenStarted(server_.Url("/stream/A.wmv"), rec);
    ASSERT_TRUE(rec->WaitFor(kStatusEof));
    reader->Close();
    EXPECT_EQ(rec->Statuses(), (std::vector<int>{kStatusConnecting, kStatusOpened, kStatusStarted,
                                                 kStatusBufferingStart, kStatusBufferingStop,
                                                 kStatusEndOfStreaming, kStatusEof}));
    EXPECT_EQ(rec->samples, sourcePackets_);
    EXPECT_EQ(rec->decoded, 0);
    EXPECT_GE(rec->times, 3);
    // One request in all: the reader takes the header from the stream itself and sends no describe
    // first.
    EXPECT_EQ(node.StreamRequests(), 1);
    EXPECT_EQ(node.DescribeRequests(), 0);
    ASSERT_TRUE(reader->Header());
    // The plain file carries two chapters as markers; the framed one has none.
    EXPECT_EQ(reader->Header()->GetMarkerCount(), parts == &parts_ ? 2 : 0);
  }
}

// A node starts a new listener at a recent packet of a broadcast that has run for a while, inside
// a frame that is not a key frame: the times count from the first sample delivered, and the user
// clock needs only the seconds the content lasts.
TEST_F(ReaderTest, TimesCountFromTheFirstSampleOfABroadcastJoinedLate) {
  auto broadcast = qvl::testing::MakeAsf({.seconds = 6, .chapters = false, .offsetSeconds = 90});
  ASSERT_FALSE(broadcast.empty());
  auto parts = qvl::testing::SplitFramed(qvl::testing::ReadFileBytes(broadcast));
  // A third of the way into 6 seconds leaves about 4, which is where the bounds on lastTime below
  // come from.
  const std::size_t start = qvl::testing::MidFramePacket(parts, parts.packets.size() / 3);
  ASSERT_LT(start, parts.packets.size());
  qvl::testing::MmshStandIn node(server_, "/stream/L.wmv", parts, {.startAtPacket = start});
  auto rec = std::make_shared<Recorder>();
  auto reader = OpenStarted(server_.Url("/stream/L.wmv"), rec);
  ASSERT_TRUE(rec->WaitFor(kStatusEof));
  reader->Close();
  EXPECT_GT(rec->samples, 50);
  EXPECT_EQ(rec->firstTime, 0u);
  EXPECT_GT(rec->lastTime, 30000000u);  // some 4 s of the 6 are left
  EXPECT_LT(rec->lastTime, 50000000u);
  // Times counted from the broadcast's own 90 s offset would take some 90 steps of one second to
  // reach.
  EXPECT_LE(rec->times, 6);
}

TEST_F(ReaderTest, AFailedOpenIsTheOpenedStatusWithTheFailure) {
  qvl::testing::MmshStandIn node(server_, "/stream/B.wmv", parts_, {.status = 503});
  auto rec = std::make_shared<Recorder>();
  auto reader = OpenStarted(server_.Url("/stream/B.wmv"), rec);
  reader->Close();
  // Connecting and the failed open, nothing after: no start and no retry.
  ASSERT_EQ(rec->statuses.size(), 2u);
  EXPECT_EQ(rec->statuses[1], kStatusOpened);
  EXPECT_TRUE(Failed(rec->results[1]));
  EXPECT_FALSE(reader->Header());
}

TEST_F(ReaderTest, ACutStreamIsAskedForOnceMore) {
  qvl::testing::MmshStandIn node(server_, "/stream/C.wmv", parts_, {.cutAfterPackets = 10});
  auto rec = std::make_shared<Recorder>();
  auto reader = OpenStarted(server_.Url("/stream/C.wmv"), rec);
  ASSERT_TRUE(rec->WaitFor(kStatusError));
  reader->Close();
  auto s = rec->Statuses();
  // Keeps s.end() - 6 from reaching before the beginning.
  ASSERT_GE(s.size(), 6u);
  std::vector<int> tail(s.end() - 6, s.end());
  EXPECT_EQ(tail, (std::vector<int>{kStatusReconnectStart, kStatusReconnectEnd, kStatusBufferingStart,
                                    kStatusBufferingStop, kStatusReconnectStart, kStatusError}));
  // The first request and one retry. The second kStatusReconnectStart in the tail leads straight
  // to the error without a third request.
  EXPECT_EQ(node.StreamRequests(), 2);
}

TEST_F(ReaderTest, AStallIsBufferingAndStopEndsIt) {
  qvl::testing::MmshStandIn node(server_, "/stream/D.wmv", parts_, {.stallAfterPackets = 5});
  auto rec = std::make_shared<Recorder>();
  // A stall limit of 100 ms instead of 3000, so the stall shows soon.
  auto reader = OpenStarted(server_.Url("/stream/D.wmv"), rec, 100);
  ASSERT_TRUE(rec->WaitFor(kStatusBufferingStart));
  // the first start is the initial buffering; wait for the stall's own
  auto two = [&] {
    auto s = rec->Statuses();
    return std::count(s.begin(), s.end(), kStatusBufferingStart) >= 2;
  };
  // Recorder::WaitFor would return at once here, as the initial buffering is already in its
  // history; hence the count.
  ASSERT_TRUE(qvl::testing::WaitFor(two));
  // Starts at 100 so that the 0 expected below can only come from the call.
  std::uint32_t percent = 100;
  std::uint64_t t = 0;
  reader->GetBufferProgress(percent, t);
  EXPECT_EQ(percent, 0u);
  reader->Stop();
  ASSERT_TRUE(rec->WaitFor(kStatusStopped));
  reader->Close();
  EXPECT_EQ(rec->Statuses().back(), kStatusStopped);
}

}  // namespace
}  // namespace qvl::asf

namespace qvl::asf {
namespace {

TEST_F(ReaderTest, TheStandInAnswersADescribeWithTheHeaderOnly) {
  qvl::testing::MmshStandIn node(server_, "/stream/E.wmv", parts_, {});
  http::HttpSession session;
  http::HttpRequest describe(session, "GET", server_.Url("/stream/E.wmv"));
  ASSERT_TRUE(describe.Send());
  EXPECT_EQ(describe.Header("Content-Type").value_or(""), "application/vnd.ms.wms-hdr.asfv1");
  std::string body;
  ASSERT_TRUE(describe.ReadAll(body, 1 << 20));
  // Taking the framing off again makes the header comparable with the plain file's bytes.
  auto got = qvl::testing::SplitFramed(std::vector<std::uint8_t>(body.begin(), body.end()));
  EXPECT_EQ(got.header, parts_.header);
  EXPECT_TRUE(got.packets.empty());
  EXPECT_EQ(node.DescribeRequests(), 1);
  EXPECT_EQ(node.StreamRequests(), 0);
}

}  // namespace
}  // namespace qvl::asf
