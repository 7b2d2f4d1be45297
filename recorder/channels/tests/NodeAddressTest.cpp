/*
 * Checks the helpers that validate parts of a PeerCast node address and build its HTTP URLs.
 * Validators take a channel ID, tip or stream type and answer yes or no; the builders put such
 * values into a URL and return nullopt when a required one is bad. The samples include characters
 * such as &, / and ? that would change the meaning of a URL if they got through.
 */
#include "recorder/channels/NodeAddress.h"

#include <gtest/gtest.h>

namespace {

using namespace qvl::node;

const std::wstring kId = L"C4563F11FB63DAC1474E3D95570D570A";

TEST(NodeAddressTest, ChannelIdIs32LettersOrDigits) {
  EXPECT_TRUE(IsValidChannelId(kId));
  // The rule is wider than hexadecimal: letters past F pass as long as there are 32 characters.
  EXPECT_TRUE(IsValidChannelId(L"abcdefghijklmnopqrstuvwxyzABCDEF"));
  EXPECT_FALSE(IsValidChannelId(kId.substr(1)));
  EXPECT_FALSE(IsValidChannelId(kId + L"0"));
  // This and the next two are 32 characters long, so the characters alone must get them refused.
  // The full-width letter shows that only ASCII letters count.
  EXPECT_FALSE(IsValidChannelId(L"C4563F11FB63DAC1474E3D95570D57&x"));
  EXPECT_FALSE(IsValidChannelId(L"C4563F11FB63DAC1474E3D95570D57/."));
  EXPECT_FALSE(IsValidChannelId(L"Ｃ4563F11FB63DAC1474E3D95570D570A"));
  EXPECT_FALSE(IsValidChannelId(L""));
}

// The port is required and ends at 65535. An IPv6 host needs brackets, since without them its own
// colons could not be told from the one before the port.
TEST(NodeAddressTest, TipIsHostAndDecimalPort) {
  const struct {
    const wchar_t* tip;
    bool valid;
  } cases[] = {
      {L"192.0.2.10:7144", true},
      {L"yp.example-host.net:80", true},
      {L"[2001:db8::1]:7144", true},
      {L"[::ffff:192.0.2.1]:7144", true},
      {L"host:65535", true},
      {L"host:65536", false},
      {L"host:", false},
      {L":7144", false},
      {L"host", false},
      {L"host:71a4", false},
      {L"a b:7144", false},
      {L"host:7144&cmd=stop", false},
      {L"host/x:7144", false},
      {L"ho\"st:7144", false},
      {L"[2001:db8::1]", false},
      {L"[]:7144", false},
      {L"[2001:db8::g]:7144", false},
      {L"2001:db8::1:7144", false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidTip(c.tip), c.valid) << c.tip;
}

TEST(NodeAddressTest, StreamTypeIsLettersAndDigits) {
  EXPECT_TRUE(IsValidStreamType(L"flv"));
  EXPECT_TRUE(IsValidStreamType(L"MP3"));
  EXPECT_FALSE(IsValidStreamType(L""));
  EXPECT_FALSE(IsValidStreamType(L"flv?x=1"));
  // Dots and slashes are refused because StreamUrl puts the type at the end of a path.
  EXPECT_FALSE(IsValidStreamType(L"../x"));
}

TEST(NodeAddressTest, PlaylistCarriesOnlyAValidTip) {
  EXPECT_EQ(PlaylistUrl(L"localhost:7144", kId, L"192.0.2.10:7144"),
            L"http://localhost:7144/pls/" + kId + L"?tip=192.0.2.10:7144");
  EXPECT_EQ(PlaylistUrl(L"localhost:7144", kId, L""), L"http://localhost:7144/pls/" + kId);
  // A bad tip is dropped and the URL is still built, as with an empty tip; a bad channel ID
  // instead yields no URL at all.
  EXPECT_EQ(PlaylistUrl(L"localhost:7144", kId, L"x:1&cmd=stop"),
            L"http://localhost:7144/pls/" + kId);
  EXPECT_EQ(PlaylistUrl(L"localhost:7144", L"../admin?cmd=stop", L""), std::nullopt);
}

TEST(NodeAddressTest, StreamAndAdminRefuseBadValues) {
  EXPECT_EQ(StreamUrl(L"127.0.0.1:7144", kId, L"flv"),
            L"http://127.0.0.1:7144/stream/" + kId + L".flv");
  // Unlike the tip of a playlist, the type is a required part, so a bad one refuses the whole URL.
  EXPECT_EQ(StreamUrl(L"127.0.0.1:7144", kId, L"f v"), std::nullopt);
  EXPECT_EQ(StreamUrl(L"127.0.0.1:7144", L"x", L"flv"), std::nullopt);
  EXPECT_EQ(AdminUrl(L"localhost:7144", AdminCommand::Bump, kId),
            L"http://localhost:7144/admin?cmd=bump&id=" + kId);
  EXPECT_EQ(AdminUrl(L"localhost:7144", AdminCommand::Stop, kId),
            L"http://localhost:7144/admin?cmd=stop&id=" + kId);
  EXPECT_EQ(AdminUrl(L"localhost:7144", AdminCommand::Keep, kId),
            L"http://localhost:7144/admin?cmd=keep&id=" + kId);
  // The ID is the last query value, so an accepted & would add a second cmd to the request.
  EXPECT_EQ(AdminUrl(L"localhost:7144", AdminCommand::Stop, kId + L"&cmd=x"), std::nullopt);
  EXPECT_EQ(RelayStatusUrl(L"localhost:7144"), L"http://localhost:7144/admin?cmd=viewxml");
}

}  // namespace
