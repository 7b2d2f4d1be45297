/*
 * Exercises the channel list in its role as a download queue. An entry is waiting once it is
 * started but not active; it becomes active when it takes a slot, and both flags are cleared at
 * the end. MustWait shares the free slots among waiting entries in list order. The list keeps its
 * download and active counts apart from the entry flags, so callers have to change a flag and its
 * count together. Entries can be reached by index or by ID.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelList.h"

namespace {

using Item = CChannelList::CItem;

std::wstring Id(int n) { return L"ID" + std::to_wstring(n); }

// A download list of n entries with IDs ID0.. in order.
void Fill(CChannelList& list, int n) {
  for (int i = 0; i < n; ++i) {
    CChannelList::Texts t;
    t[0] = L"ch" + std::to_wstring(i);
    t[1] = Id(i);
    // GetUptimeText reads this text back, and the ID lookup compares text 1.
    t[15] = L"1:23";
    list.AddItem(Item(L"YP", L"http://yp/", false, 0, 0xFFFFFF, t));
  }
}

// Puts an entry into the waiting state. The setters leave the counts alone, so the download count
// is raised here by hand.
void Start(CChannelList& list, int i) {
  list.SetDownloadStarted(i, true);
  list.SetDownloadActive(i, false);
  list.ResetRetryCount(i);
  list.IncrementDownloadCount();
}

// Moves a waiting entry into a slot; the download count stays, because an active entry is still a
// download.
void TakeSlot(CChannelList& list, int i) {
  list.SetDownloadActive(i, true);
  list.IncrementActiveCount();
}

// Turns MustWait round: true at row i means that entry i would get a slot now.
std::vector<bool> MayStart(const CChannelList& list, int maxSlots) {
  std::vector<bool> r;
  for (int i = 0; i < list.GetCount(); ++i) r.push_back(!list.MustWait(i, maxSlots));
  return r;
}

TEST(DownloadList, FreeSlotsGoToWaitingEntriesInListOrder) {
  CChannelList list;
  Fill(list, 5);
  for (int i = 0; i < 5; ++i) Start(list, i);
  // Nothing is active, so all three slots are free and go to the first three waiting entries.
  EXPECT_EQ(MayStart(list, 3), (std::vector<bool>{true, true, true, false, false}));
  TakeSlot(list, 0);
  // Entry 0 is no longer waiting: it is tested against all four waiting entries.
  EXPECT_EQ(MayStart(list, 3), (std::vector<bool>{false, true, true, false, false}));
  // One of three slots is taken, which leaves two for the waiting entries 1 to 4; ID1 is first in
  // line and ID3 is third.
  EXPECT_FALSE(list.MustWaitById(Id(1).c_str(), 3));
  EXPECT_TRUE(list.MustWaitById(Id(3).c_str(), 3));
  // Moving a row changes which waiting entry gets the next slot.
  EXPECT_TRUE(list.MoveUp(3));
  // The order is now ID0, ID1, ID3, ID2, ID4, so ID3 gets the second free slot and ID2 has to
  // wait.
  EXPECT_FALSE(list.MustWaitById(Id(3).c_str(), 3));
  EXPECT_TRUE(list.MustWaitById(Id(2).c_str(), 3));
}

TEST(DownloadList, SlotRuleEdges) {
  CChannelList list;
  Fill(list, 2);
  Start(list, 0);
  EXPECT_TRUE(list.MustWait(0, 0)) << "a maximum of 0 never gives a slot";
  // An index or ID that matches no entry gets the answer "wait", so an entry that has left the
  // list isn't started.
  EXPECT_TRUE(list.MustWait(-1, 3));
  EXPECT_TRUE(list.MustWait(2, 3));
  EXPECT_TRUE(list.MustWaitById(nullptr, 3));
  EXPECT_TRUE(list.MustWaitById(L"nope", 3));
  EXPECT_FALSE(list.MustWait(0, 1));
  TakeSlot(list, 0);
  Start(list, 1);
  // Entry 0 holds the only slot. With a maximum of 2 one slot is free, and entry 1 is the only one
  // waiting.
  EXPECT_TRUE(list.MustWait(1, 1));
  EXPECT_FALSE(list.MustWait(1, 2));
}

// IDs are hexadecimal: the same ID in either letter case is one channel.
TEST(DownloadList, IndexOfIdIsTheFirstWithTheIdInAnyLetterCase) {
  CChannelList list;
  Fill(list, 3);
  CChannelList::Texts t;
  t[1] = Id(1);
  // A second entry with ID1 lands at index 3, yet the lookup has to return index 1.
  list.AddItem(Item(L"YP", L"u", false, 0, 0, t));
  t[1] = L"ab12";
  list.AddItem(Item(L"YP", L"u", false, 0, 0, t));
  // The whole ID must match: a trailing space, a shorter or a longer text finds nothing, and
  // neither does an empty or null ID.
  const std::pair<const wchar_t*, int> cases[] = {
      {L"ID1", 1}, {L"id1", 1}, {L"iD1", 1}, {L"AB12", 4}, {L"ab12", 4},
      {L"ID1 ", -1}, {L"ID", -1}, {L"ID11", -1}, {L"", -1}, {nullptr, -1},
  };
  for (const auto& [id, index] : cases) EXPECT_EQ(list.IndexOfId(id), index) << (id ? qvl::text::ToUtf8(id) : "null");
}

TEST(DownloadList, MovesAtTheEndsFail) {
  CChannelList list;
  Fill(list, 3);
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.MoveDown(-1));
  EXPECT_FALSE(list.MoveUp(3));
  // The refused moves must have left the order alone.
  EXPECT_EQ(list.IndexOfId(Id(0).c_str()), 0);
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(list.IndexOfId(Id(0).c_str()), 1);
}

TEST(DownloadList, ByIdFieldsRoundTrip) {
  CChannelList list;
  Fill(list, 2);
  // Values are written by ID to entry 1 and mostly read back by index, so a lookup that fell back
  // to the first entry would show.
  const std::wstring id = Id(1);
  EXPECT_TRUE(list.SetStatusTextById(id.c_str(), L"ダウンロード開始"));
  EXPECT_TRUE(list.SetFilePathById(id.c_str(), L"/rec/ch1.flv"));
  EXPECT_TRUE(list.SetSampleTimeById(id.c_str(), 123456789ull));
  DownloadStats stats;
  stats.totalBytes = 1 << 20;
  stats.averageBitrate = 500000;
  EXPECT_TRUE(list.SetStatsById(id.c_str(), &stats));
  EXPECT_TRUE(list.SetStartTimeById(id.c_str(), 3600));
  EXPECT_TRUE(list.SetEndTimeById(id.c_str(), 7200));
  EXPECT_TRUE(list.SetStopRequestedById(id.c_str(), true));
  EXPECT_TRUE(list.SetDownloadActiveById(id.c_str(), true));
  // Both forms raise the same counter and return its new value: 1 by ID, then 2 by index.
  EXPECT_EQ(list.IncrementRetryCountById(id.c_str()), 1);
  EXPECT_EQ(list.IncrementRetryCount(1), 2);

  std::wstring s;
  EXPECT_TRUE(list.GetStatusText(1, &s));
  EXPECT_EQ(s, L"ダウンロード開始");
  EXPECT_TRUE(list.GetFilePath(1, &s));
  EXPECT_EQ(s, L"/rec/ch1.flv");
  EXPECT_TRUE(list.GetUptimeText(1, &s));
  EXPECT_EQ(s, L"1:23");
  EXPECT_EQ(list.GetSampleTime(1), 123456789ull);
  DownloadStats out;
  EXPECT_TRUE(list.GetStats(1, &out));
  EXPECT_EQ(out, stats);
  EXPECT_EQ(list.GetStartTime(1), 3600);
  EXPECT_EQ(list.GetEndTime(1), 7200);
  EXPECT_TRUE(list.IsStopRequestedById(id.c_str()));
  EXPECT_TRUE(list.IsStopRequested(1));
  EXPECT_TRUE(list.GetDownloadActive(1));
  EXPECT_EQ(list.GetRetryCountById(id.c_str()), 2);
  EXPECT_EQ(list.ResetRetryCount(1), 0);
  EXPECT_EQ(list.GetRetryCount(1), 0);
  // Entry 0 untouched.
  EXPECT_EQ(list.GetStartTime(0), -1);
  EXPECT_FALSE(list.IsStopRequested(0));
}

TEST(DownloadList, ZeroTimeAndNullRecordAreNotStored) {
  CChannelList list;
  Fill(list, 1);
  const std::wstring id = Id(0);
  // A real value is stored first; otherwise a refused write and a stored zero would look alike.
  list.SetSampleTimeById(id.c_str(), 5);
  DownloadStats stats;
  stats.sampleCount = 9;
  list.SetStatsById(id.c_str(), &stats);
  EXPECT_FALSE(list.SetSampleTimeById(id.c_str(), 0));
  EXPECT_FALSE(list.SetStatsById(id.c_str(), nullptr));
  EXPECT_EQ(list.GetSampleTime(0), 5u);
  DownloadStats out;
  list.GetStats(0, &out);
  EXPECT_EQ(out.sampleCount, 9u);
}

TEST(DownloadList, BadIndexOrIdGivesZeroAndChangesNothing) {
  CChannelList list;
  Fill(list, 1);
  DownloadStats stats;
  stats.sampleCount = 1;
  // Getters that fail must leave the caller's string alone, which is checked after the loops.
  std::wstring s = L"kept";
  for (const wchar_t* id : {static_cast<const wchar_t*>(nullptr), L"missing"}) {
    EXPECT_FALSE(list.SetStatusTextById(id, L"x"));
    EXPECT_FALSE(list.SetStatsById(id, &stats));
    EXPECT_FALSE(list.SetSampleTimeById(id, 4));
    EXPECT_FALSE(list.IsStopRequestedById(id));
    EXPECT_FALSE(list.SetStopRequestedById(id, true));
    EXPECT_FALSE(list.ClearDownloadStartedById(id));
    EXPECT_FALSE(list.SetPlayingById(id));
    EXPECT_EQ(list.GetRetryCountById(id), 0);
    EXPECT_EQ(list.IncrementRetryCountById(id), 0);
  }
  // The entry exists here, but a null text is refused and the status stays empty.
  EXPECT_FALSE(list.SetStatusTextById(Id(0).c_str(), nullptr));
  // With one entry in the list, these are the nearest indexes outside it on either side.
  for (int i : {-1, 1}) {
    EXPECT_FALSE(list.GetStatusText(i, &s));
    EXPECT_FALSE(list.GetStats(i, &stats));
    EXPECT_EQ(list.GetSampleTime(i), 0u);
    // A bad index gives 0, whereas a fresh entry has a start time of -1.
    EXPECT_EQ(list.GetStartTime(i), 0);
    EXPECT_EQ(list.GetEndTime(i), 0);
    EXPECT_EQ(list.GetRetryCount(i), 0);
    EXPECT_EQ(list.IncrementRetryCount(i), 0);
    EXPECT_FALSE(list.GetDownloadStarted(i));
  }
  EXPECT_EQ(s, L"kept");
  EXPECT_FALSE(list.GetStats(0, nullptr));
  std::wstring status;
  list.GetStatusText(0, &status);
  EXPECT_EQ(status, L"");
}

TEST(DownloadList, CountersAndEndSequence) {
  CChannelList list;
  Fill(list, 1);
  Start(list, 0);
  TakeSlot(list, 0);
  EXPECT_EQ(list.GetDownloadCount(), 1);
  EXPECT_EQ(list.GetActiveCount(), 1);
  const std::wstring id = Id(0);
  // A download ends in the reverse order of its start: first the active flag and its count, then
  // the started flag and the download count. Clearing a flag doesn't lower the count, so each
  // decrement brings it from 1 to 0.
  list.SetDownloadActiveById(id.c_str(), false);
  EXPECT_EQ(list.DecrementActiveCount(), 0);
  EXPECT_TRUE(list.ClearDownloadStartedById(id.c_str()));
  list.SetStopRequestedById(id.c_str(), false);
  EXPECT_EQ(list.DecrementDownloadCount(), 0);
  EXPECT_FALSE(list.GetDownloadStarted(0));
  EXPECT_FALSE(list.GetDownloadActive(0));
}

}  // namespace
