// One YP fetched from a local YP server and merged, the way the refresh does it: a good body
// merges, a failed fetch only clears the YP's new marks so its channels neither age nor return
// as new.

#include <gtest/gtest.h>

#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/HttpGetClient.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/channels/UserAgent.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

namespace {

using qvl::testing::ScriptedReply;
using qvl::testing::YpIndex;

class YellowPageRefresh : public ::testing::Test {
 protected:
  // The refresh's handling of one YP.
  bool Refresh() {
    // Built anew on each call, so a change to the settings takes effect at the next refresh.
    CHttpGetClient client(GetUserAgentString(settings), L"", settings.NetworkBaseTimeout(),
                          settings.NetworkGlobalGzip());
    const std::wstring url = qvl::text::FromUtf8(yp.Url()) + L"?host=" + settings.NetworkBaseHost();
    // The list files the channels under this fixed URL, not the server's local address. The
    // failure branch has to pass the same text, or it would not find the channels to clear.
    const std::wstring ypUrl = L"http://yp.example/";
    if (!client.Get(url)) {
      list.SetNewForYellowPage(ypUrl.c_str(), false);
      return false;
    }
    // The merge's own result is ignored: Refresh reports only whether the fetch succeeded.
    list.UpdateFromIndexText(L"YP", ypUrl.c_str(), false, 0, 0xFFFFFF, client.body.c_str(),
                             settings.RefreshDropDelete(), &settings);
    return true;
  }

  void SetUp() override {
    settings.SetNetworkBaseTimeout(2000);
    std::vector<std::string> lines = YpIndex::RealLines();
    // The notice goes first, which puts the first real channel at index 1.
    lines.insert(lines.begin(), YpIndex::NoticeLine("お知らせ", "YP &amp; 掲載"));
    std::vector<std::string> more = YpIndex::GeneratedLines(40);
    lines.insert(lines.end(), more.begin(), more.end());
    body = YpIndex::Join(lines, YpIndex::LineEnd::CrLf);
    yp.SetBody(body);
  }

  MemoryChannelSettings settings;
  qvl::testing::YpServer yp;
  // Kept after SetBody so that a test can send a shortened copy of the same body.
  std::string body;
  CChannelList list;
};

TEST_F(YellowPageRefresh, GzipBodyMergesWithTheConfiguredUserAgent) {
  ASSERT_TRUE(Refresh());
  // One notice, two real lines and 40 generated ones.
  EXPECT_EQ(list.GetCount(), 43);
  EXPECT_EQ(yp.Log().Last().Header("User-Agent").value_or(""), "Quorvel/1.00");
  EXPECT_NE(yp.Log().Last().Header("Accept-Encoding").value_or("").find("gzip"), std::string::npos);
  // The compared 26 characters end at the colon, leaving out the port of the configured host.
  EXPECT_EQ(yp.Log().Last().target.substr(0, 26), "/index.txt?host=localhost:");
  std::wstring name;
  list.GetName(1, &name);
  EXPECT_EQ(name, L"予定地");
  EXPECT_TRUE(list.GetNew(1));
  ASSERT_TRUE(Refresh());
  // Still listed at the second merge, the channel is no longer new.
  EXPECT_FALSE(list.GetNew(1));
}

TEST_F(YellowPageRefresh, FailedFetchesNeitherAgeNorRenewChannels) {
  ASSERT_TRUE(Refresh());
  const int count = list.GetCount();
  ScriptedReply cut;
  cut.body = body;
  // The connection ends after a third of the body. Merging that part would give a miss to the
  // channels in the rest, so the fetch has to fail as a whole.
  cut.cutAfter = body.size() / 3;
  ScriptedReply notFound;
  notFound.status = 404;
  notFound.body = "not here";
  for (const ScriptedReply& reply : {cut, notFound}) {
    yp.SetOverride(reply);
    EXPECT_FALSE(Refresh());
    // Stops the test on a changed count, as the loop below indexes up to the old one.
    ASSERT_EQ(list.GetCount(), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(list.GetMissingCount(i), 0) << i;
      // The first merge marked the channels new, so this holds only because the failure branch
      // clears the marks.
      EXPECT_FALSE(list.GetNew(i)) << i;
    }
  }
  yp.SetOverride(std::nullopt);
  ASSERT_TRUE(Refresh());
  // Their miss counts stayed at 0, so this merge sees them as channels that were listed all along.
  for (int i = 0; i < count; ++i) EXPECT_FALSE(list.GetNew(i)) << "nothing returns as new";
}

}  // namespace
