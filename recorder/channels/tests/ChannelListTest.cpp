/*
 * Exercises CChannelList through its public calls: access by row, copying between lists, merging
 * by channel id or index text, and locking. Most tests build rows with the Channel helper, change
 * them by row number or id, and read them back through getters that report failure by return
 * value. Rows are plain positions, so a removal, reversal or clear changes what a number refers
 * to. The last two tests hold the list's own mutex around several calls, which works because the
 * same thread may take it again inside each call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "recorder/channels/ChannelList.h"

namespace {

using Item = CChannelList::CItem;
using Texts = CChannelList::Texts;

// Fills just texts 0 (name) and 1 (id). The other texts stay empty, which is why a channel built
// here reads 0 listeners until a test sets the number.
Item Channel(const wchar_t* name, const wchar_t* id, const wchar_t* ypUrl = L"http://a/") {
  Texts t;
  t[0] = name;
  t[1] = id;
  return Item(L"YP", ypUrl, false, 0, 0xFFFFFF, t);
}

// Drops GetName's result. A bad row leaves the string untouched, so the helper then returns an
// empty string rather than failing.
std::wstring NameAt(const CChannelList& list, int i) {
  std::wstring s;
  list.GetName(i, &s);
  return s;
}

TEST(ChannelList, OutOfRangeIndexGivesNeutralValues) {
  CChannelList list;
  list.AddItem(Channel(L"a", L"1"));
  // With one item stored, these are the row just below the range, the row equal to the count, and
  // the largest int, which would overflow a check written as i + 1.
  for (int i : {-1, 1, INT_MAX}) {
    std::wstring out = L"kept";
    EXPECT_FALSE(list.GetName(i, &out));
    EXPECT_EQ(out, L"kept");
    EXPECT_EQ(list.GetListeners(i), -1);
    EXPECT_EQ(list.GetUptimeMinutes(i), -1);
    // INT_MAX is larger than any real filter position, so a row that does not exist can't be taken
    // for one matched by filter 0. Listeners and uptime use -1 instead, because 0 is a valid
    // reading there.
    EXPECT_EQ(list.GetMissingCount(i), INT_MAX);
    EXPECT_EQ(list.GetFilterIndex(i), INT_MAX);
    EXPECT_EQ(list.GetDownloadFilterIndex(i), INT_MAX);
    EXPECT_EQ(list.GetFilterBgColor(i), 0xFFFFFFu);
    EXPECT_EQ(list.GetYellowPageBgColor(i), 0xFFFFFFu);
    EXPECT_EQ(list.GetYellowPageTextColor(i), 0u);
    EXPECT_FALSE(list.GetNew(i));
    EXPECT_FALSE(list.HasMatchedFilter(i, 0));
    EXPECT_FALSE(list.SetListeners(i, 3));
    EXPECT_FALSE(list.SetSummary(i, L"x"));
    EXPECT_FALSE(list.ClearPlayState(i));
    EXPECT_FALSE(list.IsValidIndex(i));
    list.SetMissing(i, true);  // ignored
  }
  EXPECT_TRUE(list.IsValidIndex(0));
  // The setter reports nothing the loop checks, so the ignored writes are confirmed here: the one
  // real row must still be unmarked.
  EXPECT_FALSE(list.GetMissing(0));
}

TEST(ChannelList, GetTextRejectsBadPositionAndNullOutput) {
  CChannelList list;
  list.AddItem(Channel(L"a", L"1"));
  std::wstring out = L"kept";
  // A refused position must leave the output alone, not clear it. The null case further down uses
  // a valid row and position, so the refusal there can come from the pointer alone.
  EXPECT_FALSE(list.GetText(0, 20, &out));
  EXPECT_FALSE(list.GetText(0, -1, &out));
  EXPECT_EQ(out, L"kept");
  EXPECT_FALSE(list.GetText(0, 1, nullptr));
  EXPECT_TRUE(list.GetText(0, 1, &out));
  EXPECT_EQ(out, L"1");
  EXPECT_FALSE(list.SetSummary(0, nullptr));
  EXPECT_FALSE(list.SetFilterName(0, nullptr));
}

// The listener number is parsed from text 6 when the item is built and is stored apart from it.
// SetTexts swaps the text from "5" to "9" while GetListeners still answers 5, so a caller that
// wants the number to follow has to set it as well.
TEST(ChannelList, SetTextsChangesNothingDerived) {
  CChannelList list;
  Texts t;
  t[0] = L"a";
  t[6] = L"5";
  list.AddItem(Item(L"YP", L"u", false, 0, 0, t));
  t[6] = L"9";
  ASSERT_TRUE(list.SetTexts(0, t));
  std::wstring s;
  list.GetText(0, 6, &s);
  EXPECT_EQ(s, L"9");
  EXPECT_EQ(list.GetListeners(0), 5);
}

TEST(ChannelList, CopyFromIsDeepAndCopiesCounters) {
  CChannelList source;
  source.AddItem(Channel(L"a", L"1"));
  source.AddMatchedFilter(0, 4);
  source.IncrementDownloadCount();
  source.IncrementActiveCount();
  CChannelList copy;
  // An item already in the target shows that CopyFrom replaces the contents: the count afterwards
  // is 1, not 2.
  copy.AddItem(Channel(L"old", L"9"));
  copy.CopyFrom(source);
  ASSERT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.GetDownloadCount(), 1);
  EXPECT_EQ(copy.GetActiveCount(), 1);
  // Writes go to the copy and the checks read the source. Shared item storage would show up as a
  // changed summary or a lost filter 4.
  copy.SetSummary(0, L"changed");
  copy.ClearMatchedFilters(0);
  std::wstring s;
  source.GetSummary(0, &s);
  EXPECT_EQ(s, L"");
  EXPECT_TRUE(source.HasMatchedFilter(0, 4));
}

// A copy that emptied the target before reading the source would lose the items here, because both
// are the same object.
TEST(ChannelList, CopyFromItselfKeepsTheItems) {
  CChannelList list;
  list.AddItem(Channel(L"a", L"1"));
  list.CopyFrom(list);
  EXPECT_EQ(list.GetCount(), 1);
}

// Each copy involves both lists. If every call locked its own list first and then the other, the
// two threads could each hold one lock and wait for the other, and the test would hang in join
// instead of failing. Both lists hold 50 items, so the count is 50 whichever copy runs last, while
// the names depend on timing and are not checked.
TEST(ChannelList, CopiesInOppositeDirectionsDoNotDeadlock) {
  CChannelList a, b;
  for (int i = 0; i < 50; ++i) {
    a.AddItem(Channel(L"a", L"1"));
    b.AddItem(Channel(L"b", L"2"));
  }
  std::thread t1([&] {
    for (int i = 0; i < 200; ++i) a.CopyFrom(b);
  });
  std::thread t2([&] {
    for (int i = 0; i < 200; ++i) b.CopyFrom(a);
  });
  t1.join();
  t2.join();
  EXPECT_EQ(a.GetCount(), 50);
}

TEST(ChannelList, AddFromExistingIdCopiesOnlyFourFlags) {
  CChannelList channels;
  channels.AddItem(Channel(L"new name", L"ID1"));
  // Items start out marked new, so clearing the flag here makes a copied value differ from the
  // default.
  channels.SetNew(0, false);
  channels.SetDownloadExecute(0, true);
  channels.SetDownloadObserve(0, true);
  channels.SetIgnored(0, true);
  channels.SetListeners(0, 77);
  CChannelList downloads;
  // An unrelated channel in row 0 makes the returned row meaningful: the match for ID1 is row 1,
  // which could not be confused with a default 0.
  downloads.AddItem(Channel(L"x", L"other"));
  downloads.AddItem(Channel(L"old name", L"ID1"));
  downloads.SetStatusTextById(L"ID1", L"録画中");

  EXPECT_EQ(downloads.AddFrom(channels, 0), 1);
  EXPECT_EQ(downloads.GetCount(), 2);
  EXPECT_FALSE(downloads.GetNew(1));
  EXPECT_TRUE(downloads.GetDownloadExecute(1));
  EXPECT_TRUE(downloads.GetDownloadObserve(1));
  EXPECT_TRUE(downloads.GetIgnored(1));
  EXPECT_EQ(NameAt(downloads, 1), L"old name");
  // The source has 77 listeners. Reading 0 shows that the number is left behind, as are the name
  // and the status text.
  EXPECT_EQ(downloads.GetListeners(1), 0);
  std::wstring status;
  downloads.GetStatusText(1, &status);
  EXPECT_EQ(status, L"録画中");
}

// AddFrom returns the row used in the target, or -1 when it takes nothing. The second channel is
// refused for its empty id, since there would be nothing to match it by later; rows 2 and -1 lie
// outside the source.
TEST(ChannelList, AddFromAppendsOrRefuses) {
  CChannelList channels;
  channels.AddItem(Channel(L"a", L"ID1"));
  channels.AddItem(Channel(L"b", L""));
  CChannelList downloads;
  EXPECT_EQ(downloads.AddFrom(channels, 0), 0);
  EXPECT_EQ(downloads.AddFrom(channels, 1), -1);
  EXPECT_EQ(downloads.AddFrom(channels, 2), -1);
  EXPECT_EQ(downloads.AddFrom(channels, -1), -1);
  // Goes over both channels again: ID1 is found rather than appended and the one without an id is
  // refused, so the count stays 1.
  downloads.AddAllFrom(channels);
  EXPECT_EQ(downloads.GetCount(), 1);
  // The copy is its own.
  channels.SetSummary(0, L"changed");
  std::wstring s;
  downloads.GetSummary(0, &s);
  EXPECT_EQ(s, L"");
}

TEST(ChannelList, RemoveMissingKeepsOrderOfTheRest) {
  CChannelList list;
  // The four channels share one id. AddItem does not look for duplicates, and RemoveMissing goes
  // by the flag, so the id plays no part.
  for (const wchar_t* n : {L"a", L"b", L"c", L"d"}) list.AddItem(Channel(n, L"1"));
  // Rows 1 and 3 are marked before a single removal. Taking out b moves d from row 3 to row 2, so
  // a removal that ignored the shift would miss it.
  list.SetMissing(1, true);
  list.SetMissing(3, true);
  list.RemoveMissing();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(NameAt(list, 0), L"a");
  EXPECT_EQ(NameAt(list, 1), L"c");
  list.SetMissingAll(true);
  list.RemoveMissing();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(ChannelList, ReverseAndClear) {
  CChannelList list;
  for (const wchar_t* n : {L"a", L"b", L"c"}) list.AddItem(Channel(n, L"1"));
  list.Reverse();
  EXPECT_EQ(NameAt(list, 0), L"c");
  EXPECT_EQ(NameAt(list, 2), L"a");
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(ChannelList, PerYellowPageWrites) {
  CChannelList list;
  list.AddItem(Channel(L"a", L"1", L"http://a/"));
  list.AddItem(Channel(L"b", L"2", L"http://b/"));
  list.SetNewForYellowPage(L"http://a/", false);
  EXPECT_FALSE(list.GetNew(0));
  EXPECT_TRUE(list.GetNew(1));
  // A null URL matches no channel, so row 1 keeps its flag.
  list.SetNewForYellowPage(nullptr, false);
  EXPECT_TRUE(list.GetNew(1));
  EXPECT_TRUE(list.SetYellowPageNoAll(L"YP", L"http://b/", true));
  EXPECT_FALSE(list.GetYellowPageNoAll(0));
  EXPECT_TRUE(list.GetYellowPageNoAll(1));
  // Name and URL must both match a channel. Row 0 has this URL but the name "YP", so nothing is
  // written, yet the call still returns true; false is the answer to a null argument.
  EXPECT_TRUE(list.SetYellowPageNoAll(L"other", L"http://a/", true));
  EXPECT_FALSE(list.GetYellowPageNoAll(0));
  EXPECT_FALSE(list.SetYellowPageNoAll(nullptr, L"http://a/", true));
}

TEST(ChannelList, PlayState) {
  CChannelList list;
  list.AddItem(Channel(L"a", L"ID1"));
  list.AddItem(Channel(L"b", L"id2"));  // as a YP may write it; the node writes "ID2"
  EXPECT_FALSE(list.SetPlayStateById(L"ID3", true, true));
  EXPECT_FALSE(list.SetPlayStateById(nullptr, true, true));
  // Ids are compared without regard to case, so "ID2" finds "id2". The two flags are listeners and
  // relays, and a match also marks the channel as playing.
  EXPECT_TRUE(list.SetPlayStateById(L"ID2", true, false));
  EXPECT_TRUE(list.GetPlaying(1));
  EXPECT_TRUE(list.GetHasListeners(1));
  EXPECT_FALSE(list.GetHasRelays(1));
  EXPECT_TRUE(list.SetPlaying(0));
  EXPECT_TRUE(list.ClearPlayState(1));
  EXPECT_FALSE(list.GetPlaying(1));
  EXPECT_TRUE(list.GetPlaying(0));
  list.ClearPlayStateAll();
  EXPECT_FALSE(list.GetPlaying(0));
}

TEST(ChannelList, FilterResultsRoundTrip) {
  CChannelList list;
  list.AddItem(Channel(L"a", L"1"));
  EXPECT_TRUE(list.SetFavorite(0, true));
  EXPECT_TRUE(list.SetFilterIndex(0, 3));
  EXPECT_TRUE(list.SetFilterBgColor(0, 0x123456));
  EXPECT_TRUE(list.SetAlarmPath(0, L"/tmp/a.wav"));
  // Filter numbers are kept per channel and looked up exactly: after 2 is added, 3 still answers
  // false.
  EXPECT_TRUE(list.AddExclusiveFilter(0, 2));
  EXPECT_TRUE(list.GetFavorite(0));
  EXPECT_EQ(list.GetFilterIndex(0), 3);
  EXPECT_EQ(list.GetFilterBgColor(0), 0x123456u);
  EXPECT_TRUE(list.HasExclusiveFilter(0, 2));
  EXPECT_FALSE(list.HasExclusiveFilter(0, 3));
  std::wstring path;
  EXPECT_TRUE(list.GetAlarmPath(0, &path));
  EXPECT_EQ(path, L"/tmp/a.wav");
  EXPECT_TRUE(list.ClearExclusiveFilters(0));
  EXPECT_FALSE(list.HasExclusiveFilter(0, 2));
}

TEST(ChannelList, ReadersUnderTheLockSeeWholeMerges) {
  CChannelList list;
  std::wstring body;
  for (int n = 0; n < 200; ++n) {
    // One line per channel with fields split by "<>": the name at position 0, the id at 1 and the
    // listener count "1" at 6. Distinct ids keep the 200 channels apart in a merge.
    body += L"ch" + std::to_wstring(n) + L"<>ID" + std::to_wstring(n) +
            L"<><><><><>1<>0<>0<>FLV<><><><><><>1:00<><><>0\n";
  }
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 100; ++i) {
      // Even rounds merge an empty text and odd rounds the full one. The last round is 99, which
      // is odd, so the list must end with the 200 channels however the reader was scheduled.
      list.UpdateFromIndexText(L"A", L"u", false, 0, 0, (i % 2 ? body.c_str() : L""), 2);
    }
    done = true;
  });
  int inconsistent = 0;
  while (!done) {
    // Held across the count and the loop, so no merge can shrink the list in between. Without it a
    // row below count could be gone by the time GetName asks for it, and GetName would return
    // false.
    std::lock_guard g(list.GetMutex());
    const int count = list.GetCount();
    for (int i = 0; i < count; ++i) {
      std::wstring name;
      if (!list.GetName(i, &name)) ++inconsistent;
    }
  }
  writer.join();
  EXPECT_EQ(inconsistent, 0);
  EXPECT_EQ(list.GetCount(), 200);
}

TEST(ChannelList, CallersMayHoldTheLockAroundSeveralCalls) {
  CChannelList list;
  list.AddItem(Channel(L"a", L"1"));
  // Every call on this list below takes the same mutex again from this thread, including CopyFrom,
  // which locks it as its source. A mutex that could not be re-entered would block at
  // SetListeners.
  std::lock_guard g(list.GetMutex());
  EXPECT_TRUE(list.SetListeners(0, 2));
  EXPECT_EQ(list.GetListeners(0), 2);
  CChannelList other;
  other.CopyFrom(list);
  EXPECT_EQ(other.GetCount(), 1);
}

}  // namespace
