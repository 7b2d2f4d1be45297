#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/engine/PeerCast.h"
#include "utl/TextUtility.h"
#include "testing/http/RawHttpServer.h"
#include "testing/main/NestedXml.h"
#include "testing/peercast/StandInNode.h"

namespace network {
namespace peer_cast_test {

using qvl::testing::RawHttpServer;
using qvl::testing::StandInNode;

const std::string kChannelId = "C4563F11FB63DAC1474E3D95570D570A";
const std::wstring kWideId = L"C4563F11FB63DAC1474E3D95570D570A";
// Deduced as an initializer_list; at namespace scope its array lives as long as the program, so
// the loops may walk it at any time.
constexpr auto kForms = {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation};

std::wstring Wide(const std::string& text) { return utl::ToWide(text); }

std::wstring Playlist(const std::string& hostPort, const std::string& id = kChannelId) {
  return Wide("http://" + hostPort + "/pls/" + id + "?tip=127.0.0.1:7144");
}

// Gives no Content-Length: the body ends where the connection closes, so a body of any size can be
// passed in.
std::string Ok(const std::string& body) { return "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + body; }

// A node that accepts the request and then says nothing (or only its head) until the test ends.
RawHttpServer::Handler Silent(bool sendHead) {
  return [sendHead](const qvl::testing::LoggedRequest&, RawHttpServer::Connection& c) {
    // The body begins like an address and then stops. A caller that took what had arrived for the
    // whole answer would report success here.
    if (sendHead) c.Write("HTTP/1.0 200 OK\r\n\r\nhttp://");
    while (c.Wait(20)) {
    }
  };
}

// Works on a copy and returns it, so a test can hold the result as const. The limit applies to the
// report and the commands; GetStreamUrl is given its own.
PeerCast ShortTimeout(PeerCast channel) {
  channel.SetRequestTimeout(300);
  return channel;
}

TEST(PeerCast, RecognisesPlaylistAddresses) {
  const std::wstring id31 = kWideId.substr(0, 31);
  struct Case {
    std::wstring address;
    bool valid;
    std::wstring host, port, id;
  } cases[] = {
      {L"http://localhost:7144/pls/" + kWideId + L"?tip=1.2.3.4:7144", true, L"localhost", L"7144", kWideId},
      {L"http://127.0.0.1:7145/pls/" + kWideId + L".flv", true, L"127.0.0.1", L"7145", kWideId},
      {L"http://node.example:80/pls/" + kWideId + L"Z", true, L"node.example", L"80", kWideId},
      {L"play http://localhost:7144/pls/" + kWideId, true, L"localhost", L"7144", kWideId},
      {L"http://localhost:7144/pls/" + id31, false, L"", L"", L""},
      {L"HTTP://localhost:7144/pls/" + kWideId, false, L"", L"", L""},
      {L"http://localhost:7144/stream/" + kWideId, false, L"", L"", L""},
      {L"C:\\video\\file.flv", false, L"", L"", L""},
      // The host and port go into admin addresses: nothing but a plain host and a number.
      {L"http://user@evil:7144/pls/" + kWideId, false, L"", L"", L""},
      {L"http://localhost:71x4/pls/" + kWideId, false, L"", L"", L""},
      {L"http://localhost:99999/pls/" + kWideId, false, L"", L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utl::ToNarrow(c.address));
    const PeerCast channel(c.address);
    EXPECT_EQ(channel.valid, c.valid);
    // The url keeps the whole text it was given, including words before the scheme and the query
    // after the ID.
    EXPECT_EQ(channel.url, c.valid ? c.address : L"");
    EXPECT_EQ(channel.host, c.host);
    EXPECT_EQ(channel.port, c.port);
    EXPECT_EQ(channel.id, c.id);
  }
  const PeerCast copy = PeerCast(cases[0].address);
  PeerCast assigned;
  assigned = copy;
  EXPECT_TRUE(assigned.valid);
  EXPECT_EQ(assigned.url, cases[0].address);
}

// The result runs from the scheme to the extension: "?auth=..." is cut off, ".flv" stays, and a
// bare ID without an extension will do. mmsh is accepted beside http, but an upper-case scheme or
// an ID of 8 digits is not.
TEST(PeerCast, FindsTheStreamAddressInEachPlaylistForm) {
  const std::wstring stream = L"http://127.0.0.1:7144/stream/" + kWideId;
  struct Case {
    std::wstring playlist;
    bool found;
    std::wstring address;
  } cases[] = {
      {stream + L".flv?auth=8c7935f962e9a14eea07f16127593c42\r\n", true, stream + L".flv"},
      {L"#EXTM3U\n#EXTINF:-1, TestCh\n" + stream + L".flv\n", true, stream + L".flv"},
      {L"<ASX Version=\"3.0\">\r\n<ENTRY>\r\n<REF href=\"mmsh://h:1/stream/" + kWideId + L".wmv\" />", true,
       L"mmsh://h:1/stream/" + kWideId + L".wmv"},
      {stream, true, stream},
      {L"HTTP://127.0.0.1:7144/stream/" + kWideId, false, L"old"},
      {L"http://127.0.0.1:7144/stream/C4563F11", false, L"old"},
      {L"", false, L"old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utl::ToNarrow(c.playlist));
    // Filled beforehand, so the cases that find nothing also prove that the caller's text is left
    // as it was.
    std::wstring out = L"old";
    EXPECT_EQ(PeerCast::FindStreamUrl(c.playlist, out), c.found);
    EXPECT_EQ(out, c.address);
  }
}

TEST(PeerCast, GetsTheStreamAddressFromBothNodeForms) {
  for (auto form : kForms) {
    StandInNode node(form);
    node.AddChannel(kChannelId, {});
    std::wstring stream;
    EXPECT_TRUE(PeerCast(Playlist(node.HostPort())).GetStreamUrl(2000, stream));
    EXPECT_EQ(stream, Wide(node.StreamUrl(kChannelId)));
    const auto request = node.Log().Last();
    // The path and query go to the node exactly as they stand in the playlist address, tip
    // included.
    EXPECT_EQ(request.target, "/pls/" + kChannelId + "?tip=127.0.0.1:7144");
    EXPECT_EQ(request.Header("User-Agent").value_or(""), "QVLPlayer/1.00");
  }
}

TEST(PeerCast, PlaylistWithoutAnAddressIsReadButLeavesTheOutText) {
  StandInNode node;
  StandInNode::Channel broken;
  broken.brokenPlaylist = true;
  node.AddChannel(kChannelId, broken);
  const std::string unknown = "0123456789ABCDEF0123456789ABCDEF";
  for (const std::string& id : {kChannelId, unknown}) {
    std::wstring stream = L"old";
    // True means that the node answered and the playlist was read, not that it held an address. A
    // caller has to look at the text as well, which is unchanged here.
    EXPECT_TRUE(PeerCast(Playlist(node.HostPort(), id)).GetStreamUrl(2000, stream));
    EXPECT_EQ(stream, L"old");
  }
}

TEST(PeerCast, ReadsAtMostTheFirst32768BytesUpToAZero) {
  // This address is 61 characters long. Behind 32707 blanks it ends exactly at byte 32768 and is
  // found; one blank more pushes the last ID digit past the limit, and the 31 digits left are no
  // match.
  const std::string address = "http://127.0.0.1:7144/stream/" + kChannelId;
  struct Case {
    std::string body;
    bool found;
  } cases[] = {
      {std::string(PeerCast::kPlaylistBytes - address.size(), ' ') + address, true},
      {std::string(PeerCast::kPlaylistBytes - address.size() + 1, ' ') + address, false},
      {std::string(PeerCast::kPlaylistBytes, ' ') + address, false},
      {std::string("x\0", 2) + address, false},
  };
  // The last body is built with an explicit length, or the literal would end at its zero byte and
  // the address after it would be tested without one.
  for (const auto& c : cases) {
    RawHttpServer server(Ok(c.body));
    std::wstring stream;
    EXPECT_TRUE(PeerCast(Playlist(server.HostPort())).GetStreamUrl(2000, stream));
    // Success is told by the text alone, since the call returns true for every one of these
    // bodies.
    EXPECT_EQ(!stream.empty(), c.found) << c.body.size();
  }
}

TEST(PeerCast, SilentNodeTimesOut) {
  // Once with no answer at all and once with a head and a partial body: the time-out must cover
  // reading the body too, not just the wait for the head.
  for (bool head : {false, true}) {
    RawHttpServer server(Silent(head));
    const PeerCast channel = ShortTimeout(PeerCast(Playlist(server.HostPort())));
    std::wstring stream = L"old";
    EXPECT_FALSE(channel.GetStreamUrl(300, stream));
    EXPECT_EQ(stream, L"old");
    ChannelInfo info;
    EXPECT_FALSE(channel.GetChannelInfo(info));
    // For a command any answer counts, so a head alone might satisfy Bump; it is tried just on the
    // node that sends nothing.
    if (!head) {
      EXPECT_FALSE(channel.Bump());
    }
  }
}

TEST(PeerCast, ReadsThePlayedChannelFromBothNodeForms) {
  for (auto form : kForms) {
    StandInNode node(form);
    // Another channel is added ahead of the played one, so taking simply the first entry of the
    // report would show up as a wrong result.
    node.AddChannel("0123456789ABCDEF0123456789ABCDEF", {});
    StandInNode::Channel played;
    played.genre = "game";
    // The angle brackets have to be escaped in the XML report and come back as plain characters.
    played.desc = "desc <free>";
    played.contact = "http://jbbs.shitaraba.net/bbs/read.cgi/game/12345/1234567890/";
    played.listeners = 3;
    played.relays = 2;
    node.AddChannel(kChannelId, played);
    // The address may carry the ID in another letter case.
    std::string lower = kChannelId;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ChannelInfo info;
    ASSERT_TRUE(PeerCast(Playlist(node.HostPort(), lower)).GetChannelInfo(info));
    EXPECT_EQ(info.name, L"TestCh テスト");
    // The ID is the report's own spelling, not the lower-case one from the address.
    EXPECT_EQ(info.id, kWideId);
    EXPECT_EQ(info.bitrate, L"464");
    EXPECT_EQ(info.type, L"FLV");
    EXPECT_EQ(info.genre, L"game");
    EXPECT_EQ(info.desc, L"desc <free>");
    EXPECT_EQ(info.url, Wide(played.contact));
    EXPECT_EQ(info.uptime, L"6");
    EXPECT_EQ(info.skips, L"0");
    EXPECT_EQ(info.relay.status, L"RECEIVE");
    // The same values once more as integers, converted from the report's texts while it is read.
    EXPECT_EQ(info.numbers.bitrateKbps, 464);
    EXPECT_EQ(info.numbers.listenerCount, 3);
    EXPECT_EQ(info.numbers.relayCount, 2);
    EXPECT_EQ(node.Log().Last().target, "/admin?cmd=viewxml");
  }
}

TEST(PeerCast, ChannelNotRelayedIsNotFound) {
  StandInNode node;
  node.AddChannel("0123456789ABCDEF0123456789ABCDEF", {});
  ChannelInfo info;
  EXPECT_FALSE(PeerCast(Playlist(node.HostPort())).GetChannelInfo(info));
  node.AddChannel(kChannelId, {});
  // Stop takes the channel off the node's report, so a lookup that could have succeeded a moment
  // before now fails.
  ASSERT_TRUE(PeerCast(Playlist(node.HostPort())).Stop());
  EXPECT_FALSE(PeerCast(Playlist(node.HostPort())).GetChannelInfo(info));
}

TEST(PeerCast, ReportRules) {
  // The channel element is left open so that each case can add its own children and close it.
  const std::string channel = "<channel id=\"" + kChannelId + "\" name=\"A\" bitrate=\"500\">";
  struct Case {
    const char* what;
    std::string report;
    bool found;
    std::wstring name;
    std::int32_t relays;
  } cases[] = {
      {"not XML", "<peercast><channels_relayed>", false, L"", 0},
      {"plain text", "Channel NotFound", false, L"", 0},
      {"no channels_relayed", "<peercast><channels_found>" + channel + "</channel></channels_found></peercast>", false,
       L"", 0},
      {"relays of letters", "<peercast><channels_relayed>" + channel +
                                "<relay listeners=\"3\" relays=\"two\"/></channel></channels_relayed></peercast>",
       true, L"A", 0},
      {"no relay element", "<peercast><channels_relayed>" + channel + "</channel></channels_relayed></peercast>", true,
       L"A", 0},
      {"nameless first", "<peercast><channels_relayed><channel id=\"" + kChannelId + "\"><relay relays=\"5\"/></channel>" +
                             "<channel id=\"c4563f11fb63dac1474e3d95570d570a\" name=\"B\"><relay relays=\"1\"/>" +
                             "</channel><channel id=\"" + kChannelId + "\" name=\"C\"/></channels_relayed></peercast>",
       true, L"B", 1},
      {"other element names", "<peercast><channels_relayed><chan id=\"" + kChannelId + "\" name=\"X\"/>" +
                                  "</channels_relayed></peercast>",
       false, L"", 0},
      // Would overflow the reader's stack: refused before it is parsed.
      {"nested past any report", "<peercast><channels_relayed>" + channel + qvl::testing::NestedXml(200000) +
                                     "</channel></channels_relayed></peercast>",
       false, L"", 0},
  };
  // Entries without a name are passed over: in the "nameless first" case the second entry, whose
  // ID is in lower case, matches before "C" is reached and gives 1 relay, not 5. Channels outside
  // channels_relayed do not count, and a relay number that is missing or not a number reads as 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawHttpServer server(Ok("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n" + c.report));
    ChannelInfo info;
    EXPECT_EQ(PeerCast(Playlist(server.HostPort())).GetChannelInfo(info), c.found);
    if (!c.found) continue;
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.numbers.relayCount, c.relays);
    // Entry "B" carries no bitrate attribute and so reads as 0; the entries named "A" come from
    // the shared text with 500.
    EXPECT_EQ(info.numbers.bitrateKbps, c.name == L"A" ? 500 : 0);
  }
}

TEST(PeerCast, RelayRuleGuardsBumpAndStop) {
  for (auto form : kForms) {
    StandInNode node(form);
    StandInNode::Channel relaying;
    relaying.relays = 1;
    node.AddChannel(kChannelId, relaying);
    const PeerCast channel(Playlist(node.HostPort()));
    const auto asked = node.Log().Count();
    // With false the rule is not asked for: the answer is true although the channel has a relay,
    // and the unchanged log count shows that no report was fetched.
    EXPECT_TRUE(PeerCast::HasNoRelays(channel, false));
    EXPECT_EQ(node.Log().Count(), asked);
    EXPECT_FALSE(PeerCast::HasNoRelays(channel, true));

    relaying.relays = 0;
    // Three listeners and no relays still pass, so only relays hold a command back.
    relaying.listeners = 3;
    node.AddChannel(kChannelId, relaying);
    EXPECT_TRUE(PeerCast::HasNoRelays(channel, true));

    // A channel missing from the report counts as relaying.
    EXPECT_FALSE(PeerCast::HasNoRelays(PeerCast(Playlist(node.HostPort(), "0123456789ABCDEF0123456789ABCDEF")), true));
  }
}

TEST(PeerCast, BumpAndStopReachTheNode) {
  for (auto form : kForms) {
    StandInNode node(form);
    node.AddChannel(kChannelId, {});
    const PeerCast channel(Playlist(node.HostPort()));
    // Stop comes first so that the bump has something to show: the channel is gone from the node,
    // then relayed again.
    EXPECT_TRUE(channel.Stop());
    EXPECT_FALSE(node.IsRelayed(kChannelId));
    EXPECT_TRUE(channel.Bump());
    EXPECT_TRUE(node.IsRelayed(kChannelId));
    const auto asked = node.Log().All();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                            [](const auto& r) { return r.target == "/admin?cmd=bump&id=" + kChannelId; }));
    EXPECT_EQ(node.CommandCount("stop", kChannelId), 1);
    EXPECT_EQ(node.CommandCount("bump", kChannelId), 1);
    // Any answer counts, also the PeerCastStation form's 404 for an unknown channel.
    EXPECT_TRUE(PeerCast(Playlist(node.HostPort(), "0123456789ABCDEF0123456789ABCDEF")).Stop());
  }
  // An object built without an address has no node to ask, so the command fails at once.
  EXPECT_FALSE(PeerCast().AdminCommand(L"stop"));
}

TEST(PeerCast, LastBumpClock) {
  StandInNode node;
  node.AddChannel(kChannelId, {});
  // The second flag clears the clock. Other tests in the same process may have bumped, so the test
  // cannot count on finding zero.
  EXPECT_EQ(PeerCast::LastBumpTime(false, true), 0u);
  EXPECT_TRUE(PeerCast(Playlist(node.HostPort())).Bump());
  const auto marked = PeerCast::LastBumpTime(false, false);
  EXPECT_NE(marked, 0u);

  // A bump nobody answers leaves the mark alone.
  std::wstring closed;
  {
    // The server exists just long enough to yield a port. It is gone when the block ends, so the
    // bump below finds nobody listening there.
    RawHttpServer gone(Ok(""));
    closed = Playlist(gone.HostPort());
  }
  EXPECT_FALSE(PeerCast(closed).Bump());
  EXPECT_EQ(PeerCast::LastBumpTime(false, false), marked);
  // With both flags set the clearing wins: the call gives zero, and the plain read after it finds
  // zero too.
  EXPECT_EQ(PeerCast::LastBumpTime(true, true), 0u);
  EXPECT_EQ(PeerCast::LastBumpTime(false, false), 0u);
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "  -3x"
// gives -3. The sign must touch its digits: "- 1" gives 0. Values out of range stop at the 32-bit
// limits instead of wrapping round.
TEST(PeerCast, ToInt) {
  struct Case {
    std::wstring text;
    std::int32_t value;
  } cases[] = {{L"464", 464}, {L"  -3x", -3}, {L"+7", 7}, {L"", 0}, {L"two", 0}, {L"99999999999", INT32_MAX},
               {L"-99999999999", INT32_MIN}, {L"- 1", 0}};
  for (const auto& c : cases) EXPECT_EQ(PeerCast::ToInt(c.text), c.value) << utl::ToNarrow(c.text);
}

}  // namespace
}  // namespace network
