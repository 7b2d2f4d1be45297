/*
 * Checks the list's edge behaviour through its public calls: lookup among enabled entries,
 * reordering, marked removal, deep copying and out-of-range access. AddYp fills a list with
 * entries that differ only in name and enabled state. Names joins the names in list order, so one
 * string comparison covers both the contents and the order.
 */
#include "recorder/channels/YellowPage.h"

#include <gtest/gtest.h>

namespace {

void AddYp(CYellowPage& list, const wchar_t* name, bool enabled) {
  list.Add(name, L"http://yp.example/", L"", enabled, true, false, 0, 0xFFFFFF, false, false);
}

std::wstring Names(const CYellowPage& list) {
  std::wstring names;
  for (int i = 0; i < list.GetCount(); ++i) {
    std::wstring name;
    list.GetName(i, name);
    names += name;
  }
  return names;
}

TEST(YellowPageTest, EmptyList) {
  CYellowPage list;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.FindEnabled(0), -1);
  EXPECT_FALSE(list.MoveUp(0));
}

TEST(YellowPageTest, FindEnabledCountsOnlyEnabled) {
  CYellowPage list;
  AddYp(list, L"A", true);
  AddYp(list, L"B", false);
  AddYp(list, L"C", true);
  EXPECT_EQ(list.FindEnabled(0), 0);
  // Entries 0 and 2 are enabled, so enabled number 1, counted from zero, sits at list index 2; the
  // result is a list index, not a rank.
  EXPECT_EQ(list.FindEnabled(1), 2);
  EXPECT_EQ(list.FindEnabled(2), -1);
  EXPECT_EQ(list.FindEnabled(-1), -1);
}

TEST(YellowPageTest, DuplicateMoveAndMarkedRemoval) {
  CYellowPage list;
  AddYp(list, L"A", true);
  AddYp(list, L"B", true);
  EXPECT_TRUE(list.Duplicate(0));
  EXPECT_EQ(Names(list), L"ABA");
  EXPECT_TRUE(list.SetName(2, L"C"));
  EXPECT_EQ(Names(list), L"ABC");  // the copy holds its own texts
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(Names(list), L"BAC");
  EXPECT_TRUE(list.MoveUp(1));
  AddYp(list, L"D", true);
  EXPECT_TRUE(list.MarkForDelete(2));
  EXPECT_TRUE(list.MarkForDelete(0));
  // With A, B, C and D in the list the last valid index is 3. Marking moves nothing, so 2 and 0
  // still mean C and A until RemoveMarked.
  EXPECT_FALSE(list.MarkForDelete(4));
  list.RemoveMarked();
  EXPECT_EQ(Names(list), L"BD");
}

TEST(YellowPageTest, CopyFromReplacesWithDeepCopies) {
  CYellowPage source, target;
  AddYp(source, L"A", true);
  AddYp(target, L"X", true);
  AddYp(target, L"Y", true);
  target.CopyFrom(source);
  EXPECT_EQ(Names(target), L"A");
  source.SetName(0, L"Z");
  EXPECT_EQ(Names(target), L"A");
  target.CopyFrom(CYellowPage{});
  EXPECT_EQ(target.GetCount(), 0);
}

TEST(YellowPageTest, OutOfRangeAccessors) {
  CYellowPage list;
  AddYp(list, L"A", true);
  std::wstring out = L"kept";
  EXPECT_FALSE(list.GetName(1, out));
  // A failed read must leave the caller's string as it was.
  EXPECT_EQ(out, L"kept");
  EXPECT_EQ(list.GetBgColor(1), 0xFFFFFFu);
  EXPECT_EQ(list.GetTextColor(-1), 0u);
  EXPECT_FALSE(list.GetEnabled(1));
  EXPECT_FALSE(list.SetUrl(1, L"http://x/"));
  EXPECT_TRUE(list.SetNoAllList(0, true));
  EXPECT_TRUE(list.GetNoAllList(0));
}

}  // namespace
