/*
 * Feeds index texts to CChannelList::UpdateFromIndexText and checks what the list then holds:
 * decoded fields, new marks, miss counts and erased channels. The Merge fixture passes its own
 * settings on each MergeBody call, so a threshold set on them acts from the next merge. State
 * builds up in the one list of a test: a channel absent from a later body of its YP gains a miss,
 * and enough misses erase it. The indexes in the checks rely on list order, where a known channel
 * keeps its place and an unknown one is appended.
 */
#include <gtest/gtest.h>

#include <climits>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"

namespace merge_test {

// Two lines as a real YP serves them.
const wchar_t kRealLines[] =
    L"予定地<>97968780D09CC97BB98D4A2BF221EDE7<>127.0.0.1:7144<>http://www.example.com/<>"
    L"プログラミング<>peercastをいじる - &lt;Free&gt;<>-1<>-1<>428<>FLV<><><><><>"
    L"%E4%BA%88%E5%AE%9A%E5%9C%B0<>1:14<>click<><>1\r\n"
    L"予定地<>AE91BBC0A36C2F8C73DA9556860D7890<>218.45.166.124:7144<>"
    L"http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/<>プログラミング<>"
    L"Ruby - &lt;Free&gt;<>-1<>-1<>497<>WMV<><><><><>%E4%BA%88%E5%AE%9A%E5%9C%B0<>0:34<>"
    L"click<><>0\r\n";

// A YP's notice line: an ID of 32 zeros and counts of -9.
const wchar_t kNoticeLine[] =
    L"◆YPからのお知らせ<>00000000000000000000000000000000<><>http://yp.example/notice.html<>"
    L"お知らせ<>掲載ルール &amp; 注意事項<>-9<>-9<>0<>RAW<><><><><>"
    L"%E2%97%86YP<>00:00<>info<><>0\n";

constexpr wchar_t kUrlA[] = L"http://yp-a.example/";
constexpr wchar_t kUrlB[] = L"http://yp-b.example/";

// Joins 19 fields with 18 separators, the count a line needs to be merged. Counting from 0, the ID
// is field 1, the listeners field 6, the uptime field 15 and the closing 0 field 18. The line end
// is included, so results can be concatenated into a body.
std::wstring Line(const std::wstring& name, const std::wstring& id, const std::wstring& listeners = L"1",
                  const std::wstring& uptime = L"25:01") {
  return name + L"<>" + id + L"<>10.0.0.1:7144<>http://bbs.example/<>genre<>detail<>" + listeners +
         L"<>0<>500<>FLV<><><><><>enc<>" + uptime + L"<>click<><>0\r\n";
}

// Pads with A on the left to 32 characters: Id(12) is 30 letters A and then 12. The padding also
// keeps the ID from being all zeros, which would get the channel erased at its first miss.
std::wstring Id(int n) {
  std::wstring s = std::to_wstring(n);
  return std::wstring(32 - s.size(), L'A') + s;
}

class Merge : public ::testing::Test {
 protected:
  bool MergeBody(const std::wstring& body, const wchar_t* url = kUrlA, int keep = 5) {
    // This compares addresses, not text, so a caller has to pass kUrlA itself to get the label A;
    // an equal string stored elsewhere would be labelled B.
    return list.UpdateFromIndexText(url == kUrlA ? L"A" : L"B", url, false, 0x0000FF, 0xFFFFFF,
                                    body.c_str(), keep, &settings);
  }
  std::wstring Text(int i, int k) {
    std::wstring s;
    list.GetText(i, k, &s);
    return s;
  }

  MemoryChannelSettings settings;
  CChannelList list;
};

TEST_F(Merge, RealLinesDecodeOnlyTheTextFields) {
  EXPECT_TRUE(MergeBody(kRealLines));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Text(0, 0), L"予定地");
  EXPECT_EQ(Text(0, 5), L"peercastをいじる - <Free>");
  // Field 14 arrives percent-encoded and must stay so, while the entities in field 5 above are
  // decoded.
  EXPECT_EQ(Text(0, 14), L"%E4%BA%88%E5%AE%9A%E5%9C%B0");
  EXPECT_EQ(Text(0, 16), L"click");
  EXPECT_EQ(Text(0, 18), L"1");
  EXPECT_EQ(list.GetBitrate(0), 428);
  EXPECT_EQ(list.GetListeners(0), -1);
  // An uptime of 1:14 is 1 * 60 + 14 = 74 minutes.
  EXPECT_EQ(list.GetUptimeMinutes(0), 74);
  EXPECT_EQ(list.GetUptimeMinutes(1), 34);
  EXPECT_TRUE(list.GetIdValid(1));
  EXPECT_TRUE(list.GetTypeKnown(1));
  std::wstring s;
  list.GetSummary(0, &s);
  EXPECT_EQ(s, L"[プログラミング - peercastをいじる - <Free>]");
  list.GetYellowPageUrl(1, &s);
  EXPECT_EQ(s, kUrlA);
  // Of the two colours MergeBody passes, the first is the text colour.
  EXPECT_EQ(list.GetYellowPageTextColor(1), 0x0000FFu);
  EXPECT_TRUE(list.GetNew(0));
}

TEST_F(Merge, EntitiesOnlyInNameGenreDetailTrackAndComment) {
  // The name is encoded twice: decoding the ampersands first leaves entities for the angle
  // brackets, which are then decoded too. The line has no line end, so this also covers a body
  // whose last line is unterminated.
  std::wstring line =
      L"&amp;lt;b&amp;gt;<>" + Id(1) +
      L"<>tip<>http://x/?a=1&amp;b=2<>g&amp;<>d&amp;<>1<>0<>0<>FLV<>a&amp;<>t&amp;<>b&amp;<>"
      L"tc&amp;<>e&amp;<>1:00<>s&amp;<>c&amp;<>0";
  MergeBody(line);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Text(0, 0), L"<b>");
  EXPECT_EQ(Text(0, 3), L"http://x/?a=1&amp;b=2");
  for (int k : {4, 5, 10, 11, 12, 17}) EXPECT_EQ(Text(0, k).back(), L'&') << k;
  // These fields must keep the whole five-character entity. The subtraction needs a text of at
  // least five characters; a shorter one would wrap around and make substr throw.
  for (int k : {13, 14, 16}) EXPECT_EQ(Text(0, k).substr(Text(0, k).size() - 5), L"&amp;") << k;
}

TEST_F(Merge, NoticeLineIsAChannelThatGoesAtTheFirstMissedMerge) {
  EXPECT_TRUE(MergeBody(std::wstring(kNoticeLine) + kRealLines));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_FALSE(list.GetIdValid(0));
  EXPECT_EQ(list.GetListeners(0), -9);
  EXPECT_EQ(Text(0, 5), L"掲載ルール & 注意事項");
  // MergeBody's keep count of 5 does not help the notice: its all-zero ID is not valid, so one
  // miss removes it.
  MergeBody(kRealLines);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(Merge, BodiesWithAnyLineEndsGiveTheSameChannels) {
  std::wstring lf = Line(L"a", Id(1)) + Line(L"b", Id(2));
  // The variants are CR LF, LF alone, CR alone, and a mix that puts blank lines between the
  // channels.
  std::wstring bodies[] = {lf, L"", L"", L""};
  for (wchar_t c : lf) {
    if (c == L'\r') continue;
    bodies[1] += c;
    bodies[2] += (c == L'\n') ? std::wstring(L"\r") : std::wstring(1, c);
    bodies[3] += (c == L'\n') ? std::wstring(L"\n\r\n\n") : std::wstring(1, c);
  }
  for (const std::wstring& body : bodies) {
    // A new list for each body, or channels left from the previous variant would satisfy the
    // count.
    CChannelList fresh;
    EXPECT_TRUE(fresh.UpdateFromIndexText(L"A", kUrlA, false, 0, 0, body.c_str(), 5, &settings));
    ASSERT_EQ(fresh.GetCount(), 2);
    std::wstring last;
    fresh.GetText(1, 18, &last);
    // The last field touches the line end, so a CR left on it would show here.
    EXPECT_EQ(last, L"0");
  }
}

TEST_F(Merge, LinesWithOtherSeparatorCountsAreSkipped) {
  std::wstring good = Line(L"a", Id(1));
  std::wstring seventeen = L"a<>" + Id(2);
  // The ID brings the first separator and the loop 16 more, which makes 17, one too few.
  for (int k = 0; k < 16; ++k) seventeen += L"<>x";
  // Cutting the two line end characters lets fields be appended: one more gives 19 separators,
  // seven more give 25.
  std::wstring bare = good.substr(0, good.size() - 2);
  std::wstring nineteen = bare + L"<>x\r\n";
  std::wstring twentyFive = bare;
  for (int k = 0; k < 7; ++k) twentyFive += L"<>x";
  twentyFive += L"\n";
  // With no usable line in the body the merge reports false; one good line among bad ones is
  // enough for true.
  EXPECT_FALSE(MergeBody(seventeen + L"\n" + nineteen + twentyFive));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(MergeBody(seventeen + L"\n" + good + twentyFive));
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(Merge, NullArgumentsChangeNothing) {
  MergeBody(Line(L"a", Id(1)));
  // The mark serves as a probe: it has to survive all three refused calls, as the channel itself
  // does.
  list.SetMissing(0, true);
  std::wstring body = Line(L"b", Id(2));
  EXPECT_FALSE(list.UpdateFromIndexText(nullptr, kUrlA, false, 0, 0, body.c_str(), 5, &settings));
  EXPECT_FALSE(list.UpdateFromIndexText(L"A", nullptr, false, 0, 0, body.c_str(), 5, &settings));
  EXPECT_FALSE(list.UpdateFromIndexText(L"A", kUrlA, false, 0, 0, nullptr, 5, &settings));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_TRUE(list.GetMissing(0));
}

// A channel dropped by its YP over several merges, for ended threshold T and keep count K:
// the merge (1-based) at which it first counts as ended, and the one that erases it.
TEST_F(Merge, AgeingFollowsThresholdAndKeepCount) {
  struct Case {
    // Erasing comes when the misses reach threshold + keep, so 2 and 5 give 7. An erasedAt of 0
    // means the channel outlasts the 30 merges tried, as with 4 + 999.
    int threshold, keep, endedAt, erasedAt;
  } cases[] = {{0, 5, 1, 5}, {2, 5, 3, 7}, {0, 1, 1, 1}, {4, 999, 5, 0}, {0, 2000, 1, 0}};
  for (const Case& c : cases) {
    settings.SetRefreshDropDrop(c.threshold);
    list.Clear();
    // The order matters: "stays" takes index 0 and "gone" index 1, so a count of 1 below means
    // that "gone" was erased.
    MergeBody(Line(L"stays", Id(2)) + Line(L"gone", Id(1)), kUrlA, c.keep);
    int ended = 0, erased = 0;
    for (int merge = 1; merge <= 30 && erased == 0; ++merge) {
      MergeBody(Line(L"stays", Id(2)), kUrlA, c.keep);
      EXPECT_FALSE(list.GetNew(0)) << "a channel still listed is not new";
      if (list.GetCount() == 1) {
        erased = merge;
        break;
      }
      EXPECT_FALSE(list.GetNew(1));
      EXPECT_FALSE(list.GetMissing(1));
      if (ended == 0 && list.GetMissingCount(1) > c.threshold) ended = merge;
    }
    // When both fall on the same merge, the loop breaks before it can read the miss count, so
    // ended stays 0.
    EXPECT_EQ(ended, c.endedAt == c.erasedAt ? 0 : c.endedAt) << c.threshold << "/" << c.keep;
    EXPECT_EQ(erased, c.erasedAt) << c.threshold << "/" << c.keep;
  }
}

TEST_F(Merge, ReturningChannelIsNewAndKeepsItsPlayState) {
  MergeBody(Line(L"a", Id(1)));
  list.SetPlayStateById(Id(1).c_str(), true, true);
  list.SetFavorite(0, true);
  list.SetFilterIndex(0, 2);
  MergeBody(L"");
  MergeBody(L"");
  EXPECT_EQ(list.GetMissingCount(0), 2);
  EXPECT_FALSE(list.GetNew(0));
  MergeBody(Line(L"a", Id(1), L"42"));
  ASSERT_EQ(list.GetCount(), 1);
  // Two misses are above the threshold of 0, so the channel counts as new when it returns.
  EXPECT_TRUE(list.GetNew(0));
  EXPECT_EQ(list.GetMissingCount(0), 0);
  EXPECT_EQ(list.GetListeners(0), 42);
  EXPECT_TRUE(list.GetPlaying(0));
  EXPECT_TRUE(list.GetHasListeners(0));
  EXPECT_TRUE(list.GetHasRelays(0));
  // Play state outlives the absence, but the favorite mark and filter index are reset by the
  // merge; INT_MAX is the index of a channel with no filter.
  EXPECT_FALSE(list.GetFavorite(0));
  EXPECT_EQ(list.GetFilterIndex(0), INT_MAX);
}

TEST_F(Merge, EmptyOrZeroIdIsErasedAtTheFirstMiss) {
  MergeBody(Line(L"noid", L"") + Line(L"zero", std::wstring(32, L'0')) + Line(L"keep", Id(1)));
  ASSERT_EQ(list.GetCount(), 3);
  // A body without channel lines still ages the YP's channels. The two without a usable ID go at
  // once, while "keep" only gains a miss.
  MergeBody(L"no channel lines here\n");
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Text(0, 0), L"keep");
}

TEST_F(Merge, OtherYellowPagesAreLeftAlone) {
  MergeBody(Line(L"a1", Id(1)) + Line(L"shared", Id(9)), kUrlA);
  // Clearing the mark by hand makes any touch by the merge of the other YP visible.
  list.SetNew(0, false);
  MergeBody(Line(L"b1", Id(2)) + Line(L"shared", Id(9), L"5"), kUrlB);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetMissingCount(0), 0);
  EXPECT_FALSE(list.GetNew(0));
  std::wstring url;
  list.GetYellowPageUrl(1, &url);
  EXPECT_EQ(url, kUrlB) << "the shared channel carries the YP merged last";
  EXPECT_EQ(list.GetListeners(1), 5);
  MergeBody(L"", kUrlB);
  // An empty body from B ages only what B now owns: b1 and the shared channel, not a1.
  EXPECT_EQ(list.GetMissingCount(0), 0);
  EXPECT_EQ(list.GetMissingCount(1), 1);
  EXPECT_EQ(list.GetMissingCount(2), 1);
}

TEST_F(Merge, RenamedChannelIsNewAndTheOldNameAgesOut) {
  MergeBody(Line(L"old", Id(1)));
  MergeBody(Line(L"new", Id(1)));
  // ID and name together identify a channel, so the same ID under another name is a second entry.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Text(1, 0), L"new");
  EXPECT_EQ(list.GetMissingCount(0), 1);
}

TEST_F(Merge, EmptyNameIsUnnamedAndMatchesItself) {
  MergeBody(Line(L"", Id(1)));
  MergeBody(Line(L"", Id(1)));
  // The second line must be matched under the substituted name; comparing its raw empty name would
  // append a duplicate.
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Text(0, 0), L"UNNAMED");
  EXPECT_FALSE(list.GetNew(0));
}

TEST_F(Merge, ThresholdIsReadAtEveryMerge) {
  MergeBody(Line(L"a", Id(1)));
  MergeBody(L"");
  MergeBody(L"");
  // Raised only after the two misses: under the earlier threshold of 0 the returning channel would
  // be new.
  settings.SetRefreshDropDrop(2);
  MergeBody(Line(L"a", Id(1)));
  EXPECT_FALSE(list.GetNew(0)) << "missingCount 2 is not above 2";
}

TEST_F(Merge, ProcessWideSettingsAreUsedWhenNoneIsPassed) {
  auto shared = std::make_shared<MemoryChannelSettings>();
  shared->SetRefreshDropDrop(3);
  ChannelSettings::SetCurrent(shared);
  std::wstring line = Line(L"a", Id(1));
  list.UpdateFromIndexText(L"A", kUrlA, false, 0, 0, line.c_str(), 5);
  // Six misses tell the settings apart: a threshold of 0 would erase the channel at the fifth.
  for (int n = 0; n < 6; ++n) list.UpdateFromIndexText(L"A", kUrlA, false, 0, 0, L"", 5);
  EXPECT_EQ(list.GetCount(), 1) << "kept while missingCount < K + T = 8";
  // The current settings are shared by the whole process, so they are reset here to keep the
  // threshold of 3 out of later tests.
  ChannelSettings::SetCurrent(nullptr);
  EXPECT_EQ(ChannelSettings::Current()->RefreshDropDrop(), 0);
}

}  // namespace
