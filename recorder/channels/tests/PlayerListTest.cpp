/*
 * Exercises CPlayerList and CToolList, two indexed lists of external programs. For players it
 * covers how a stream type selects an entry: the pattern is searched in the type, and ChoosePlayer
 * returns the first entry that qualifies or -1. For both lists it covers editing and what
 * out-of-range indexes give.
 */
#include "recorder/channels/PlayerList.h"

#include <gtest/gtest.h>

#include "recorder/channels/ToolList.h"

namespace {

const wchar_t* kArgs = L"\"$x\" \"$0\" \"$3\"";

TEST(PlayerListTest, TypePatternIsSearchedIgnoringCase) {
  CPlayerList list;
  list.Add(1, 0, 0, 1, L"WMV|FLV", L"player", kArgs);
  list.Add(1, 0, 0, 1, L"", L"player", kArgs);
  list.Add(1, 0, 0, 1, L"(FLV", L"player", kArgs);
  EXPECT_TRUE(list.MatchesType(0, L"FLV"));
  EXPECT_TRUE(list.MatchesType(0, L"flv"));
  EXPECT_TRUE(list.MatchesType(0, L"WMV"));
  // The pattern may match anywhere in the type; a whole match would need anchors.
  EXPECT_TRUE(list.MatchesType(0, L"xFLVx"));
  EXPECT_FALSE(list.MatchesType(0, L"MP3"));
  EXPECT_FALSE(list.MatchesType(0, std::nullopt));
  EXPECT_FALSE(list.MatchesType(1, L"FLV"));  // an empty pattern fits nothing
  EXPECT_FALSE(list.MatchesType(2, L"(FLV"));  // does not compile
  // Only indexes 0 to 2 exist; one past the end matches nothing.
  EXPECT_FALSE(list.MatchesType(3, L"FLV"));
}

TEST(PlayerListTest, ChoosesTheFirstQualifyingPlayer) {
  CPlayerList list;
  list.Add(0, 0, 0, 0, L"FLV", L"A", kArgs);
  list.Add(1, 0, 0, 1, L"FLV", L"B", kArgs);
  list.Add(1, 0, 0, 0, L"FLV", L"C", kArgs);
  // A and C differ in their first argument, whose 0 rules A out. B is passed over because its
  // fourth argument is 1 and the call says false; with true, B qualifies and comes before C.
  EXPECT_EQ(list.ChoosePlayer(L"FLV", false), 2);
  EXPECT_EQ(list.ChoosePlayer(L"FLV", true), 1);
  EXPECT_EQ(list.ChoosePlayer(L"WMV", true), -1);
  const auto chosen = list.ChoosePlayerItem(L"flv", true);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->wsPath, L"B");
  EXPECT_FALSE(list.ChoosePlayerItem(L"WMV", true));
}

TEST(PlayerListTest, RemoveDuplicateAndCopy) {
  CPlayerList list;
  list.Add(1, 0, 0, 1, L"FLV", L"A", kArgs);
  list.Add(1, 0, 0, 1, L"WMV", L"B", kArgs);
  EXPECT_FALSE(list.Remove(-1));
  // An index equal to the count is already out of range.
  EXPECT_FALSE(list.Remove(2));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.Remove(0));
  std::wstring path;
  ASSERT_TRUE(list.GetPath(0, path));
  // Removing entry 0 moves B down from index 1.
  EXPECT_EQ(path, L"B");
  CPlayerList copy;
  copy.CopyFrom(list);
  EXPECT_EQ(copy.GetCount(), 1);
  // Copying replaces what was there, so an empty source empties the copy.
  copy.CopyFrom(CPlayerList{});
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(list.GetVerify(5), 0);
  EXPECT_FALSE(list.SetArguments(5, L"x"));
}

TEST(ToolListTest, DuplicateAppendsACopy) {
  CToolList list;
  list.Add(1, 0, 0, L"A", L"a", kArgs);
  list.Add(1, 0, 0, L"B", L"b", kArgs);
  EXPECT_TRUE(list.Duplicate(0));
  std::wstring names, name;
  for (int i = 0; i < list.GetCount(); ++i) {
    list.GetName(i, name);
    names += name;
  }
  // The copy goes to the end, not next to its original, which would read AAB.
  EXPECT_EQ(names, L"ABA");
  std::wstring out = L"kept";
  EXPECT_FALSE(list.GetArguments(3, out));
  // A failed getter must leave the caller's string as it was.
  EXPECT_EQ(out, L"kept");
}

}  // namespace
