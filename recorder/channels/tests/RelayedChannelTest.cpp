/*
 * Checks how a node's XML status is read, and the decision taken from it whether a bump or stop
 * may be sent for a channel. Builders compose statuses in the form of two node programs,
 * peercast-yt and PeerCastStation. ParseRelayedChannels turns such a text into entries that say
 * whether the node broadcasts the channel itself, and NodeMayRestartChannel takes the same text
 * with a channel ID. It refuses the node's own broadcasts and also any status that cannot be read.
 */
#include "recorder/channels/RelayedChannel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::wstring kOwn = L"C4563F11FB63DAC1474E3D95570D570A";
const std::wstring kRelayed = L"D0000000000000000000000000000001";
// The same IDs as a YP line, a hand-made entry or a filter may hold them; the node writes them
// in upper case.
const std::wstring kOwnLower = L"c4563f11fb63dac1474e3d95570d570a";
// Neither all upper nor all lower case, so a comparison that tries only those two spellings would
// miss it.
const std::wstring kOwnMixed = L"c4563F11fb63DAC1474e3d95570D570a";
const std::wstring kRelayedLower = L"d0000000000000000000000000000001";

// One channel of channels_relayed as peercast-yt writes it, with its relay status.
std::wstring YtChannel(const std::wstring& id, const std::wstring& status) {
  // The status sits on the nested relay element, not on the channel element that carries the ID,
  // so a reader has to connect the two.
  return L"<channel name=\"配信テスト\" id=\"" + id +
         L"\" bitrate=\"464\" type=\"FLV\" genre=\"game\" desc=\"\" url=\"\" uptime=\"6\" comment=\"\" skips=\"0\" "
         L"age=\"6\" bcflags=\"0\">\n<relay listeners=\"0\" relays=\"0\" hosts=\"0\" status=\"" +
         status + L"\"/>\n<track title=\"\" artist=\"\" album=\"\" genre=\"\" contact=\"\"/>\n</channel>\n";
}

// The total is fixed at 2 even where a case passes one channel, so the expected results cannot
// depend on it.
std::wstring YtStatus(const std::wstring& channels) {
  return L"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<peercast>\n<servent uptime=\"9\"/>\n"
         L"<channels_relayed total=\"2\">\n" + channels + L"</channels_relayed>\n<channels_found total=\"0\">\n"
         L"</channels_found>\n<host_cache/>\n</peercast>\n";
}

// PeerCastStation: a session, a buffer child under relay, the same channels in both lists.
std::wstring StationStatus(const std::wstring& id, const std::wstring& status) {
  // Here the ID comes before the name and relay has a child element, so neither attribute order
  // nor an empty relay tag may be assumed.
  const std::wstring channel = L"<channel id=\"" + id + L"\" name=\"x\" skip=\"0\"><hits hosts=\"0\"/>"
                               L"<relay listeners=\"0\" relays=\"0\" hosts=\"0\" status=\"" + status +
                               L"\"><buffer bytes=\"0\" duration=\"0\"/></relay><track title=\"\"/></channel>";
  return L"<?xml version=\"1.0\" encoding=\"utf-8\"?><peercast session=\"0123456789ABCDEF0123456789ABCDEF\">"
         L"<channels_relayed total=\"1\">" + channel + L"</channels_relayed><channels_found total=\"1\">" + channel +
         L"</channels_found></peercast>";
}

TEST(RelayedChannel, TheStatusSaysWhichChannelsTheNodeBroadcastsItself) {
  std::vector<RelayedChannel> out;
  ASSERT_TRUE(ParseRelayedChannels(YtStatus(YtChannel(kOwn, L"BROADCAST") + YtChannel(kRelayed, L"RECEIVE")), out));
  // The two zeros are the counts from the relay element; the flag is true for BROADCAST and false
  // for RECEIVE.
  EXPECT_EQ(out, (std::vector<RelayedChannel>{{kOwn, 0, 0, true}, {kRelayed, 0, 0, false}}));
}

TEST(RelayedChannel, ABumpOrStopMayGoOnlyWhereTheStatusShowsNoBroadcastOfTheChannel) {
  // The answer is true only for a status that was read in full and does not show the channel as
  // BROADCAST. A channel that is absent, searching or without a status may therefore be restarted,
  // but an unreadable text may not stand in for "no broadcast found".
  struct Case {
    const char* what;
    std::wstring status;
    std::wstring id;
    bool may;
  };
  const Case cases[] = {
      {"peercast-yt, its own broadcast", YtStatus(YtChannel(kOwn, L"BROADCAST") + YtChannel(kRelayed, L"RECEIVE")), kOwn,
       false},
      {"peercast-yt, a relayed channel beside it",
       YtStatus(YtChannel(kOwn, L"BROADCAST") + YtChannel(kRelayed, L"RECEIVE")), kRelayed, true},
      {"peercast-yt, its own broadcast, the ID in lower case",
       YtStatus(YtChannel(kOwn, L"BROADCAST") + YtChannel(kRelayed, L"RECEIVE")), kOwnLower, false},
      {"peercast-yt, its own broadcast, the ID in mixed case", YtStatus(YtChannel(kOwn, L"BROADCAST")), kOwnMixed,
       false},
      {"peercast-yt, a relayed channel, the ID in lower case",
       YtStatus(YtChannel(kOwn, L"BROADCAST") + YtChannel(kRelayed, L"RECEIVE")), kRelayedLower, true},
      {"peercast-yt, a relay still searching", YtStatus(YtChannel(kRelayed, L"SEARCH")), kRelayed, true},
      {"a channel the node does not hold", YtStatus(YtChannel(kOwn, L"BROADCAST")), kRelayed, true},
      {"PeerCastStation, its own broadcast", StationStatus(kOwn, L"BROADCAST"), kOwn, false},
      {"PeerCastStation, its own broadcast, the ID in lower case", StationStatus(kOwn, L"BROADCAST"), kOwnLower, false},
      {"PeerCastStation, a relayed channel", StationStatus(kRelayed, L"RECEIVE"), kRelayed, true},
      {"an ID one digit off the broadcast's", YtStatus(YtChannel(kOwn, L"BROADCAST")),
       L"c4563f11fb63dac1474e3d95570d570b", true},
      {"PeerCastStation, a status not known yet", StationStatus(kRelayed, L""), kRelayed, true},
      {"an error page in place of the status", L"<html><body>401 Unauthorized</body></html>", kRelayed, false},
      {"no status at all", L"", kRelayed, false},
      {"a status cut short", YtStatus(YtChannel(kOwn, L"BROADCAST")).substr(0, 120), kRelayed, false},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeMayRestartChannel(c.status, c.id), c.may) << c.what;
}

}  // namespace
