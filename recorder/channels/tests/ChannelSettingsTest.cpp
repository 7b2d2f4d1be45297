/*
 * Checks the values an in-memory settings object starts with, the limits applied to a stored
 * count, and how the user agent string follows from the settings.
 */
#include <gtest/gtest.h>

#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/channels/UserAgent.h"

namespace {

TEST(ChannelSettings, Defaults) {
  MemoryChannelSettings s;
  EXPECT_EQ(s.NetworkBaseHost(), L"localhost:7144");
  EXPECT_EQ(s.NetworkBaseTimeout(), 10000);
  EXPECT_EQ(s.NetworkLocalTimeout(), 1000);
  EXPECT_EQ(s.NetworkBaseSelectUserAgent(), 0);
  EXPECT_EQ(s.NetworkBaseUserAgent(), L"");
  EXPECT_FALSE(s.NetworkGlobalEnableProxy());
  EXPECT_EQ(s.NetworkGlobalProxy(), L"localhost:8080");
  EXPECT_TRUE(s.NetworkGlobalGzip());
  EXPECT_EQ(s.RefreshDropDrop(), 0);
  EXPECT_EQ(s.RefreshDropDelete(), 5);
}

TEST(ChannelSettings, KeepCountIsClamped) {
  MemoryChannelSettings s;
  // Values are limited to 1 through 999 when stored: 0 and -4 become 1, and 5000 becomes 999. The
  // first pair names its type so that the braces after it can be read as pairs too.
  for (auto [in, out] : {std::pair{0, 1}, {-4, 1}, {1, 1}, {50, 50}, {999, 999}, {5000, 999}}) {
    s.SetRefreshDropDelete(in);
    EXPECT_EQ(s.RefreshDropDelete(), out) << in;
  }
}

TEST(UserAgent, ChosenBySelection) {
  struct Case {
    int select;
    const wchar_t* expected;
  } cases[] = {
      {-1, L"Custom/2.0"},
      {0, L"Quorvel/1.00"},
      {1, L"Mozilla/4.0 (compatible; MSIE; Windows NT)"},
      {2, L"Mozilla/5.0 (Windows; U; Windows NT)"},
      {3, L"Quorvel/1.00"},
  };
  MemoryChannelSettings s;
  s.SetNetworkBaseUserAgent(L"Custom/2.0");
  for (const Case& c : cases) {
    s.SetNetworkBaseSelectUserAgent(c.select);
    EXPECT_EQ(GetUserAgentString(s), c.expected) << c.select;
  }
  EXPECT_EQ(GetUserAgentString(), L"Quorvel/1.00");
}

}  // namespace
