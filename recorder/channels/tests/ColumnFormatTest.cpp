/*
 * Pins down the column layout model, from a single column with its text lines to the list that
 * holds the columns. Two numberings run through the tests: a plain position in the list, and an
 * index that counts enabled columns alone. Editing calls take positions and report failure through
 * their return value. The tests build small lists with a helper, change them and read back titles,
 * counts and flags.
 */
#include "recorder/channels/ColumnFormatList.h"

#include <gtest/gtest.h>

namespace {

// The enabled lines come first and the disabled ones after them, so Column(L"a", 1, 2, 1) has line
// flags 1, 1, 0.
ColumnFormat Column(const wchar_t* title, int enable, int enabledLines, int disabledLines = 0) {
  ColumnFormat column;
  column.title = title;
  column.enable = enable;
  for (int i = 0; i < enabledLines + disabledLines; ++i) {
    LineFormat line;
    line.enable = i < enabledLines;
    line.left.format = L"$0";
    column.line.push_back(line);
  }
  return column;
}

TEST(ColumnFormatTest, Defaults) {
  const ColumnFormat column;
  EXPECT_EQ(column.enable, 0);
  EXPECT_EQ(column.width, 0);
  EXPECT_EQ(column.sortKeys.target, (std::array<int, 3>{-1, -1, -1}));
  EXPECT_EQ(column.sortKeys.greater, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(column.sortKeys.toggle, (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(column.GetLineCount(), 0);
  const LinePart part;
  EXPECT_EQ(part.format, L"");
  EXPECT_EQ(part.text, 0u);
}

TEST(ColumnFormatTest, LinesAndCopies) {
  ColumnFormat column = Column(L"a", 1, 2, 1);
  EXPECT_EQ(column.GetLineCount(), 3);
  EXPECT_EQ(column.GetEnabledLineCount(), 2);
  LineFormat line;
  // Index 2 is the disabled line, so GetLine goes by plain position and doesn't skip disabled
  // lines.
  ASSERT_TRUE(column.GetLine(2, line));
  EXPECT_EQ(line.enable, 0);
  EXPECT_EQ(line.left.format, L"$0");
  EXPECT_FALSE(column.GetLine(3, line));
  EXPECT_FALSE(column.GetLine(-1, line));
  // A copy must own its lines and sort keys, so edits to it leave the source as it was.
  ColumnFormat copy = column;
  copy.line[0].left.format = L"changed";
  copy.sortKeys.target[0] = 5;
  EXPECT_EQ(column.line[0].left.format, L"$0");
  EXPECT_EQ(column.sortKeys.target[0], -1);
}

TEST(ColumnFormatTest, ListAddressesEnabledColumns) {
  ColumnFormatList list;
  // An empty list still reports one line, the lower bound of the result.
  EXPECT_EQ(list.GetMaxLineCount(), 1);
  ColumnFormat out;
  EXPECT_FALSE(list.GetColumn(0, out));
  // Only b and d are enabled, so enabled index 0 is position 1 and enabled index 1 is position 3.
  list.columns = {Column(L"a", 0, 3), Column(L"b", 1, 1), Column(L"c", 0, 0), Column(L"d", 1, 2)};
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.PositionOfEnabled(0), 1);
  EXPECT_EQ(list.PositionOfEnabled(1), 3);
  EXPECT_EQ(list.PositionOfEnabled(2), -1);
  ASSERT_TRUE(list.GetColumn(1, out));
  EXPECT_EQ(out.title, L"d");
  EXPECT_FALSE(list.GetColumn(-1, out));
  EXPECT_FALSE(list.GetColumn(2, out));
  // GetNextEnabled takes and returns plain positions and looks strictly after the given one; -1
  // therefore starts at the front. GetColumn above takes an enabled index instead.
  EXPECT_EQ(list.GetNextEnabled(-1, out), 1);
  EXPECT_EQ(list.GetNextEnabled(1, out), 3);
  EXPECT_EQ(out.title, L"d");
  EXPECT_EQ(list.GetNextEnabled(3, out), -1);
  EXPECT_EQ(list.GetMaxLineCount(), 3);  // disabled columns count too
  // Disabled lines don't count: this column has 0 enabled lines, which is raised to 1.
  list.columns = {Column(L"a", 1, 0, 2)};
  EXPECT_EQ(list.GetMaxLineCount(), 1);
}

}  // namespace

TEST(ColumnFormatTest, NextEnabledLineAndStretchColumn) {
  ColumnFormat column;
  for (int enable : {0, 1, 0, 1}) {
    LineFormat line;
    line.enable = enable;
    // The count is read before push_back, so each line carries its own index as text.
    line.left.format = std::to_wstring(column.GetLineCount());
    column.line.push_back(line);
  }
  LineFormat out;
  EXPECT_EQ(column.GetNextEnabledLine(-5, out), 1);
  EXPECT_EQ(out.left.format, L"1");
  EXPECT_EQ(column.GetNextEnabledLine(1, out), 3);
  EXPECT_EQ(column.GetNextEnabledLine(3, out), -1);

  ColumnFormatList list;
  list.Add(Column(L"off", 0, 1));
  list.Add(Column(L"a", 1, 1));
  EXPECT_EQ(list.GetStretchColumn(), -1);
  // This disabled column also has the stretch flag and stands before the enabled one, so the
  // search has to pass over it. Column b is at position 3 but is the second enabled column, hence
  // index 1.
  ColumnFormat hidden = Column(L"hidden", 0, 1);
  hidden.stretch = 1;
  list.Add(hidden);
  ColumnFormat stretch = Column(L"b", 1, 1);
  stretch.stretch = 1;
  list.Add(stretch);
  EXPECT_EQ(list.GetStretchColumn(), 1);  // counted among the enabled columns
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetStretchColumn(), -1);
}

namespace {

std::wstring Titles(const ColumnFormatList& list) {
  std::wstring titles;
  for (const auto& column : list.columns) titles += column.title;
  return titles;
}

}  // namespace

TEST(ColumnFormatTest, EditingByPositionRefusesOutsideTheList) {
  ColumnFormatList list;
  for (const wchar_t* title : {L"a", L"b", L"c"}) list.Add(Column(title, 1, 1));
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.Swap(0, 3));
  EXPECT_FALSE(list.SetAt(3, Column(L"x", 1, 0)));
  EXPECT_FALSE(list.RemoveAt(-1));
  EXPECT_EQ(Titles(list), L"abc");
  // The order goes abc, acb, cab; SetAt then makes it cxb, and removing the first column leaves
  // xb.
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(Titles(list), L"acb");
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(Titles(list), L"cab");
  EXPECT_TRUE(list.SetAt(1, Column(L"x", 1, 0)));
  EXPECT_TRUE(list.RemoveAt(0));
  EXPECT_EQ(Titles(list), L"xb");
}

TEST(ColumnFormatTest, OneStretchColumnAtMost) {
  ColumnFormatList list;
  for (const wchar_t* title : {L"a", L"b", L"c"}) list.Add(Column(title, 1, 1));
  // The flag is set directly so that SetStretchColumn has an older stretch column to clear.
  list.columns[0].stretch = 1;
  EXPECT_TRUE(list.SetStretchColumn(2, true));
  EXPECT_EQ(list.columns[0].stretch, 0);
  EXPECT_EQ(list.columns[2].stretch, 1);
  EXPECT_TRUE(list.SetStretchColumn(2, false));
  EXPECT_EQ(list.GetStretchColumn(), -1);
  list.columns[1].stretch = 1;
  // A position outside the list returns false, yet the flag on column 1 is cleared all the same.
  EXPECT_FALSE(list.SetStretchColumn(5, true));
  EXPECT_EQ(list.GetStretchColumn(), -1);
}

TEST(ColumnFormatTest, LineEditingAndNewColumns) {
  ColumnFormat column = Column(L"a", 0, 3);
  column.line[0].left.format = L"first";
  EXPECT_FALSE(column.MoveLineUp(0));
  EXPECT_FALSE(column.MoveLineDown(2));
  EXPECT_TRUE(column.MoveLineDown(0));
  EXPECT_EQ(column.line[1].left.format, L"first");
  EXPECT_TRUE(column.MoveLineUp(1));
  EXPECT_EQ(column.line[0].left.format, L"first");
  LineFormat line;
  line.center.format = L"c";
  EXPECT_TRUE(column.SetLine(2, line));
  EXPECT_FALSE(column.SetLine(3, line));
  EXPECT_TRUE(column.RemoveLine(0));
  EXPECT_FALSE(column.RemoveLine(2));
  ASSERT_EQ(column.GetLineCount(), 2);
  EXPECT_EQ(column.line[1].center.format, L"c");

  SortKeys keys;
  keys.target = {3, -1, 6};
  // InitNew runs on a used column: the title and the two remaining lines must go, enable turns
  // from 0 to 1, and the width becomes 50, not the 0 of a default column.
  column.InitNew(keys);
  EXPECT_EQ(column.enable, 1);
  EXPECT_EQ(column.title, L"");
  EXPECT_EQ(column.width, 50);
  EXPECT_EQ(column.stretch, 0);
  EXPECT_EQ(column.sortKeys.target, keys.target);
  EXPECT_EQ(column.GetLineCount(), 0);
}
