// index.txt as a YP serves it, read as bytes and decoded the way the GET client hands it over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"

namespace {

std::wstring Fixture() {
  const char* root = std::getenv("QVL_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/recorder/channels/tests/data/index.txt",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return qvl::text::FromUtf8(bytes.str());
}

std::wstring WithoutCarriageReturns(std::wstring body) {
  std::erase(body, L'\r');
  return body;
}

class IndexFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    body = Fixture();
    ASSERT_FALSE(body.empty()) << "fixture not found";
  }
  bool Merge(const std::wstring& text) {
    return list.UpdateFromIndexText(L"テストYP", L"http://yp.example/", false, 0, 0xFFFFFF, text.c_str(), 5,
                                    &settings);
  }
  std::wstring Text(int i, int k) {
    std::wstring s;
    list.GetText(i, k, &s);
    return s;
  }

  std::wstring body;
  MemoryChannelSettings settings;
  CChannelList list;
};

TEST_F(IndexFixture, EveryLineIsAChannelWithItsFieldsDecoded) {
  ASSERT_TRUE(Merge(body));
  ASSERT_EQ(list.GetCount(), 5);
  // The notice line.
  EXPECT_FALSE(list.GetIdValid(0));
  EXPECT_EQ(list.GetListeners(0), -9);
  EXPECT_EQ(list.GetRelays(0), -9);
  EXPECT_EQ(Text(0, 5), L"掲載ルールは\"こちら\" & 更新情報");
  // The two real lines.
  EXPECT_EQ(Text(1, 5), L"peercastをいじる - <Free>");
  EXPECT_EQ(list.GetUptimeMinutes(2), 34);
  EXPECT_EQ(Text(2, 16), L"click");
  // Escaped name, comment and track; the encoded name keeps its escapes.
  EXPECT_EQ(Text(3, 0), L"<深夜>ラジオ&雑談");
  EXPECT_EQ(Text(3, 5), L"まったり 'トーク'");
  EXPECT_EQ(Text(3, 10), L"DJ&Co");
  EXPECT_EQ(Text(3, 17), L"初見さん歓迎<3");
  EXPECT_EQ(Text(3, 14), L"%26lt%3B%E6%B7%B1%E5%A4%9C");
  EXPECT_EQ(list.GetUptimeMinutes(3), 1501);
  EXPECT_TRUE(list.GetTypeKnown(3));
  std::wstring summary;
  list.GetSummary(3, &summary);
  EXPECT_EQ(summary, L"[ラジオ - まったり 'トーク'] 「初見さん歓迎<3」 DJ&Co / 深夜便 / アルバム");
  EXPECT_TRUE(list.GetIdValid(4)) << "mixed-case hexadecimal ID";
  EXPECT_EQ(list.GetBitrate(4), 1500);
}

TEST_F(IndexFixture, LineFeedBodyGivesTheSameChannels) {
  CChannelList crlf;
  crlf.UpdateFromIndexText(L"YP", L"u", false, 0, 0, body.c_str(), 5, &settings);
  Merge(WithoutCarriageReturns(body));
  ASSERT_EQ(list.GetCount(), crlf.GetCount());
  for (int i = 0; i < list.GetCount(); ++i) {
    CChannelList::Texts a, b;
    list.GetTexts(i, &a);
    crlf.GetTexts(i, &b);
    EXPECT_EQ(a, b) << i;
  }
}

TEST_F(IndexFixture, SecondRefreshFindsNothingNew) {
  Merge(body);
  Merge(body);
  ASSERT_EQ(list.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(list.GetNew(i)) << i;
    EXPECT_EQ(list.GetMissingCount(i), 0);
  }
}

// Why a cut body must never reach the merge as a success: every channel after the cut ages,
// and comes back as new with the next whole body.
TEST_F(IndexFixture, CutBodyAgesTheChannelsAfterTheCut) {
  Merge(body);
  Merge(body);
  Merge(body.substr(0, body.size() / 2));
  EXPECT_EQ(list.GetMissingCount(4), 1);
  Merge(body);
  EXPECT_TRUE(list.GetNew(list.GetCount() - 1));
}

}  // namespace
