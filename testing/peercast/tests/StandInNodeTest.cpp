#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/http/HttpRequest.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

namespace qvl::testing {
namespace stand_in_node_test {

const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";

struct Reply {
  int status = 0;
  std::string body;
  bool ok = false;
  std::string version;
};

Reply Get(const std::string& url) {
  http::HttpSession session({.userAgent = "test", .connectTimeoutMs = 2000, .inactivityTimeoutMs = 2000, .followRedirects = false});
  http::HttpRequest request(session, "GET", url);
  Reply reply;
  if (!request.Send()) return reply;
  reply.status = request.StatusCode();
  reply.version = request.HttpVersion();
  reply.ok = request.ReadAll(reply.body, 64 << 20);
  return reply;
}

StandInNode::Channel Stream(std::vector<std::uint8_t> bytes) {
  StandInNode::Channel channel;
  channel.stream = std::move(bytes);
  return channel;
}

TEST(StandInNode, AnswersLikeEachNodeForm) {
  const std::vector<std::uint8_t> body = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0, 42};
  for (auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
    const bool yt = form == StandInNode::Form::PeerCastYT;
    StandInNode node(form);
    node.AddChannel(kId, Stream(body));

    auto pls = Get("http://" + node.HostPort() + "/pls/" + kId + "?tip=127.0.0.1:7144");
    EXPECT_EQ(pls.status, 200);
    EXPECT_NE(pls.body.find("http://" + node.HostPort() + "/stream/" + kId + ".flv?auth="), std::string::npos);
    EXPECT_EQ(pls.body.rfind("#EXTM3U", 0) == 0, !yt);

    auto stream = Get(node.StreamUrl(kId));
    EXPECT_TRUE(stream.ok);
    EXPECT_EQ(stream.version, yt ? "HTTP/1.0" : "HTTP/1.1");
    EXPECT_EQ(stream.body, std::string(body.begin(), body.end()));

    EXPECT_EQ(Get(node.StreamUrl("0123456789ABCDEF0123456789ABCDEF")).status, 503);
    EXPECT_EQ(Get("http://" + node.HostPort() + "/pls/0123456789ABCDEF0123456789ABCDEF").status, 404);

    EXPECT_EQ(Get("http://" + node.HostPort() + "/admin?cmd=bump&id=" + kId).status, yt ? 302 : 200);
    EXPECT_EQ(Get("http://" + node.HostPort() + "/admin?cmd=keep&id=" + kId).status, yt ? 302 : 400);
    EXPECT_EQ(Get("http://" + node.HostPort() + "/admin?cmd=stop&id=" + kId).status, yt ? 302 : 200);
    EXPECT_FALSE(node.IsRelayed(kId));
    EXPECT_EQ(node.CommandCount("bump", kId), 1);
    EXPECT_EQ(Get(node.StreamUrl(kId)).status, 503) << "a stopped channel is not playable";

    auto xml = Get("http://" + node.HostPort() + "/admin?cmd=viewxml");
    EXPECT_NE(xml.body.find("<channels_relayed total=\"0\">"), std::string::npos);
    EXPECT_NE(xml.body.find("id=\"" + kId + "\""), std::string::npos);
  }
}

TEST(StandInNode, LiveStreamsStartAtKeyframeWithLargeTimestampsOrMidTag) {
  const auto path = MakeFlv();
  ASSERT_FALSE(path.empty());
  const auto file = ReadFileBytes(path);
  const auto live = MakeLiveStream(file, 3600000);
  const auto tags = ParseFlvTags(live);
  ASSERT_GT(tags.size(), 4u);
  std::size_t first = 0;
  while (first < tags.size() && tags[first].timestamp == 0) ++first;
  ASSERT_LT(first, tags.size());
  EXPECT_GE(tags[first].timestamp, 3600000u);
  EXPECT_EQ(tags[0].type, 18);

  const auto cut = MakeMidTagStream(file, 5);
  EXPECT_LT(ParseFlvTags(cut).size(), tags.size());
}

// The user's own broadcast, as both node forms report it, and what a bump or stop does to it
// there: the source ends, and with it the stream of every listener, even one that waits.
TEST(StandInNode, ABumpOrStopEndsTheNodesOwnBroadcast) {
  const std::vector<std::uint8_t> body = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0, 42};
  for (auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
    for (const std::string command : {"bump", "stop"}) {
      StandInNode node(form);
      auto channel = Stream(body);
      channel.broadcast = true;
      channel.stallAfter = 13;
      node.AddChannel(kId, channel);
      auto xml = Get("http://" + node.HostPort() + "/admin?cmd=viewxml");
      EXPECT_NE(xml.body.find("<channels_relayed total=\"1\">\n<channel name=\"TestCh テスト\" id=\"" + kId),
                std::string::npos);
      EXPECT_NE(xml.body.find("status=\"BROADCAST\"/>"), std::string::npos) << xml.body;

      Reply listener;
      std::thread listening([&] { listener = Get(node.StreamUrl(kId)); });
      const bool stalled = qvl::testing::WaitFor([&] { return node.Stalled() > 0; });
      Get("http://" + node.HostPort() + "/admin?cmd=" + command + "&id=" + kId);
      if (!stalled) node.Release();
      listening.join();
      EXPECT_TRUE(stalled) << command;
      EXPECT_EQ(listener.body.size(), 13u) << command << ": the listener's stream ended";
      EXPECT_TRUE(node.BroadcastEnded(kId)) << command;
      EXPECT_FALSE(node.IsRelayed(kId)) << command;
      EXPECT_EQ(Get(node.StreamUrl(kId)).status, 503) << command;
    }
  }
}

// A Windows Media channel: the ASX playlist, the header alone for a describe, the framed stream
// for a player that asks for it.
TEST(StandInNode, AWindowsMediaChannelIsServedAsMmsOverHttp) {
  std::vector<std::uint8_t> framed = {0x24, 0x48, 12, 0, 0, 0, 0, 0, 0, 0x0C, 12, 0, 'h', 'e', 'a', 'd'};
  const std::vector<std::uint8_t> data = {0x24, 0x44, 12, 0, 1, 0, 0, 0, 0, 0, 12, 0, 'd', 'a', 't', 'a'};
  framed.insert(framed.end(), data.begin(), data.end());
  for (auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
    const bool yt = form == StandInNode::Form::PeerCastYT;
    StandInNode node(form);
    auto channel = Stream(framed);
    channel.type = "WMV";
    node.AddChannel(kId, channel);
    EXPECT_EQ(node.StreamUrl(kId), "http://" + node.HostPort() + "/stream/" + kId + ".wmv");
    const auto pls = Get("http://" + node.HostPort() + "/pls/" + kId);
    EXPECT_NE(pls.body.find((yt ? "<REF href=\"http://" : "<Ref href=\"mms://") + node.HostPort() + "/stream/" + kId +
                            ".wmv"),
              std::string::npos)
        << pls.body;

    const auto describe = Get(node.StreamUrl(kId));
    EXPECT_EQ(describe.body, std::string(framed.begin(), framed.begin() + 16));
    http::HttpSession session({.userAgent = "NSPlayer/12.0", .connectTimeoutMs = 2000, .inactivityTimeoutMs = 2000});
    http::HttpRequest request(session, "GET", node.StreamUrl(kId));
    request.AddHeader("Pragma", yt ? "stream-switch-count=2" : "xPlayStrm=1");
    ASSERT_TRUE(request.Send());
    std::string stream;
    EXPECT_TRUE(request.ReadAll(stream, 1 << 20));
    EXPECT_EQ(stream, std::string(framed.begin(), framed.end()));
    EXPECT_EQ(node.StreamRequests(kId), 1) << "a describe is no stream";
  }
}

// 2.2 s of stream past a burst of 0.2 s, at 100 kB a second in pieces of 2 kB.
StandInNode::Channel PacedChannel() {
  StandInNode::Channel channel;
  channel.stream.assign(240000, 0x5A);
  channel.chunk = 2000;
  channel.bytesPerSecond = 100000;
  channel.burstBytes = 20000;
  return channel;
}

// The channel's stream read to its end: each count of bytes received, and when; begun is when
// the request was sent.
std::vector<std::pair<std::size_t, std::chrono::steady_clock::time_point>> ReadStream(StandInNode& node,
                                                                                    std::chrono::steady_clock::time_point& begun) {
  std::vector<std::pair<std::size_t, std::chrono::steady_clock::time_point>> arrivals;
  http::HttpSession session({.userAgent = "test", .connectTimeoutMs = 2000, .inactivityTimeoutMs = 5000});
  http::HttpRequest request(session, "GET", node.StreamUrl(kId));
  // Before the request goes: the node paces from its answer, which a loaded machine may hand
  // over well after it was written.
  begun = std::chrono::steady_clock::now();
  if (!request.Send()) return arrivals;
  std::size_t received = 0;
  char buffer[4096];
  for (std::size_t n = request.Read(buffer, sizeof buffer); n > 0; n = request.Read(buffer, sizeof buffer)) {
    received += n;
    arrivals.emplace_back(received, std::chrono::steady_clock::now());
  }
  EXPECT_TRUE(request.AtEnd());
  return arrivals;
}

// A broadcaster that falls behind now and then: the same holds for every listener, each between
// its bounds, and the stream comes that much later for good, each hold a gap in what arrives.
TEST(StandInNode, ALateBroadcastersStreamIsHeldBackNowAndThenAndStaysBehind) {
  StandInNode::Channel late = PacedChannel();
  late.lateEvery = std::chrono::milliseconds(700);
  late.lateMin = std::chrono::milliseconds(300);
  late.lateMax = std::chrono::milliseconds(450);
  // The stream's paced time is 2.2 s; the holds in its last 0.2 s may come after its last byte.
  const auto holds = StandInNode::LateHolds(late, std::chrono::milliseconds(2000));
  ASSERT_GE(holds.size(), 2u);
  std::chrono::milliseconds previous{0}, total{0};
  for (const auto& hold : holds) {
    EXPECT_GE(hold.at - previous, std::chrono::milliseconds(350));
    EXPECT_LE(hold.at - previous, std::chrono::milliseconds(1050));
    EXPECT_GE(hold.length, late.lateMin);
    EXPECT_LE(hold.length, late.lateMax);
    previous = hold.at;
    total += hold.length;
  }
  const auto again = StandInNode::LateHolds(late, std::chrono::milliseconds(2000));
  ASSERT_EQ(again.size(), holds.size());
  for (std::size_t i = 0; i < holds.size(); ++i) EXPECT_EQ(again[i].at, holds[i].at) << "listener " << i;
  auto onTime = late;
  onTime.lateEvery = std::chrono::milliseconds(0);
  EXPECT_TRUE(StandInNode::LateHolds(onTime, std::chrono::hours(1)).empty());

  StandInNode node;
  node.AddChannel(kId, late);
  std::chrono::steady_clock::time_point begun;
  const auto arrivals = ReadStream(node, begun);
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(arrivals.back().first, late.stream.size());
  // Each byte past a hold comes no sooner than its pace and every hold before it allow.
  auto since = [&](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - begun);
  };
  std::chrono::milliseconds heldSoFar{0};
  int gaps = 0;
  for (std::size_t i = 0; i < holds.size(); ++i) {
    heldSoFar += holds[i].length;
    const std::size_t past = late.burstBytes + static_cast<std::size_t>(holds[i].at.count()) * late.bytesPerSecond / 1000 +
                             2 * late.chunk;
    for (const auto& [count, when] : arrivals) {
      if (count < past) continue;
      EXPECT_GE(since(when) + std::chrono::milliseconds(5), holds[i].at + heldSoFar) << "hold " << i;
      break;
    }
  }
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    if (arrivals[i].second - arrivals[i - 1].second >= late.lateMin - std::chrono::milliseconds(5)) ++gaps;
  }
  EXPECT_GE(gaps, static_cast<int>(holds.size()));
  // The pace holds after each write: the last piece goes when the one before it is due.
  const std::chrono::milliseconds pace((late.stream.size() - late.burstBytes - late.chunk) * 1000 / late.bytesPerSecond);
  EXPECT_GE(since(arrivals.back().second) + std::chrono::milliseconds(5), pace + total);
}

// A broadcaster slow in stretches: the same stretches for every listener, each within its bounds,
// the stream coming at that pace through each and that much later for good after it; the node
// tells what it sent when.
TEST(StandInNode, ASlowBroadcastersStreamComesAtAFractionOfItsPaceInStretches) {
  StandInNode::Channel slow = PacedChannel();
  slow.slowEvery = std::chrono::milliseconds(600);
  slow.slowMin = std::chrono::milliseconds(400);
  slow.slowMax = std::chrono::milliseconds(600);
  slow.slowMinPercent = 40;
  slow.slowMaxPercent = 80;
  const auto stretches = StandInNode::SlowStretches(slow, std::chrono::milliseconds(2200));
  ASSERT_GE(stretches.size(), 2u);
  std::chrono::milliseconds previousEnd{0}, behind{0};
  for (const auto& stretch : stretches) {
    EXPECT_GE(stretch.at - previousEnd, std::chrono::milliseconds(300));
    EXPECT_LE(stretch.at - previousEnd, std::chrono::milliseconds(900));
    EXPECT_GE(stretch.length, slow.slowMin);
    EXPECT_LE(stretch.length, slow.slowMax);
    EXPECT_GE(stretch.percent, 40);
    EXPECT_LE(stretch.percent, 80);
    previousEnd = stretch.at + stretch.Covers();
    if (stretch.at + stretch.Covers() <= std::chrono::milliseconds(2200)) behind += stretch.Behind();
  }
  const auto again = StandInNode::SlowStretches(slow, std::chrono::milliseconds(2200));
  ASSERT_EQ(again.size(), stretches.size());
  for (std::size_t i = 0; i < stretches.size(); ++i) EXPECT_EQ(again[i].at, stretches[i].at) << "listener " << i;
  // Half way through a stretch it is half its lateness behind; past it, all of it.
  const auto& first = stretches.front();
  const std::chrono::microseconds half = first.at + first.Covers() / 2;
  EXPECT_NEAR(static_cast<double>(StandInNode::SlowedBy(stretches, half).count()),
              static_cast<double>(std::chrono::microseconds(first.Behind()).count()) / 2, 1000);
  EXPECT_EQ(StandInNode::SlowedBy(stretches, first.at), std::chrono::microseconds(0));
  auto onTime = slow;
  onTime.slowEvery = std::chrono::milliseconds(0);
  EXPECT_TRUE(StandInNode::SlowStretches(onTime, std::chrono::hours(1)).empty());

  StandInNode node;
  node.AddChannel(kId, slow);
  std::chrono::steady_clock::time_point begun;
  const auto arrivals = ReadStream(node, begun);
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(arrivals.back().first, slow.stream.size());
  const auto sent = node.Sent(kId);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent.back().first, slow.stream.size());
  // Each piece goes once the one before it is due: no sooner than its pace and every stretch
  // before it allow.
  auto since = [&](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t - sent.front().second);
  };
  for (const auto& [count, when] : sent) {
    if (count <= slow.burstBytes + slow.chunk) continue;
    const std::chrono::microseconds pace((count - slow.chunk - slow.burstBytes) * 1000000 / slow.bytesPerSecond);
    EXPECT_GE(since(when) + std::chrono::milliseconds(5), pace + StandInNode::SlowedBy(stretches, pace)) << count;
  }
  const std::chrono::milliseconds pace((slow.stream.size() - slow.chunk - slow.burstBytes) * 1000 / slow.bytesPerSecond);
  EXPECT_GE(since(sent.back().second) + std::chrono::milliseconds(5), pace + behind);
}

}  // namespace
}  // namespace qvl::testing
