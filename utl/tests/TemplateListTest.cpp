/*
 * Tests the row operations that TemplateList offers over a container it does not own. EntryList
 * supplies the three overrides a concrete list needs, and the tests look at the container directly
 * to see what each call did. An index out of range is refused with false or an empty text and
 * changes nothing. The same class runs over a vector and a deque, since the container is a
 * template parameter.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "utl/TemplateList.h"

namespace template_list_test {

struct Entry {
  std::wstring name;
  // A record made by Add starts out checked because of this default.
  bool on = true;
  bool operator==(const Entry&) const = default;
};

template <class C>
class EntryList : public utl::TemplateList<C> {
public:
  using utl::TemplateList<C>::TemplateList;
  bool IsItemChecked(const Entry& e) const override { return e.on; }
  // Returns the state after the change, so false can mean "now off" as well as "no such row".
  bool ToggleItemCheck(Entry& e) override { return e.on = !e.on; }
  // Only column 1 has a text. Other columns give an empty one, which is also what a bad index
  // gives.
  std::wstring GetItemText(const Entry& e, int column) const override { return column == 1 ? e.name : L""; }
};

std::vector<Entry> Abc() { return {{L"a"}, {L"b"}, {L"c"}}; }

std::wstring Names(const std::vector<Entry>& v) {
  std::wstring out;
  for (const auto& e : v) out += e.name;
  return out;
}

TEST(TemplateList, EmptyListRefusesEveryIndexedOperation) {
  std::vector<Entry> items;
  EntryList<std::vector<Entry>> list(&items);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_TRUE(list.Empty());
  // In an empty list 0 is already one past the end, and -1 is what a list without a selection
  // passes.
  for (int index : {0, -1}) {
    EXPECT_FALSE(list.Duplicate(index));
    EXPECT_FALSE(list.Remove(index));
    EXPECT_FALSE(list.MoveUp(index));
    EXPECT_FALSE(list.MoveDown(index));
    EXPECT_FALSE(list.IsChecked(index));
    EXPECT_FALSE(list.ToggleCheck(index));
    EXPECT_EQ(list.GetText(index, 1), L"");
  }
  EXPECT_TRUE(items.empty());
}

TEST(TemplateList, RowOperationsOnThreeRecords) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing. They
    // take the interface, so the calls go through ITemplateList.
    bool (*op)(utl::ITemplateList&);
    bool result;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"duplicate first goes to the end", [](utl::ITemplateList& l) { return l.Duplicate(0); }, true, L"abca"},
      {"duplicate past the end", [](utl::ITemplateList& l) { return l.Duplicate(3); }, false, L"abc"},
      {"remove last", [](utl::ITemplateList& l) { return l.Remove(2); }, true, L"ab"},
      {"remove middle", [](utl::ITemplateList& l) { return l.Remove(1); }, true, L"ac"},
      {"remove no selection", [](utl::ITemplateList& l) { return l.Remove(-1); }, false, L"abc"},
      {"up of first", [](utl::ITemplateList& l) { return l.MoveUp(0); }, false, L"abc"},
      {"up of last", [](utl::ITemplateList& l) { return l.MoveUp(2); }, true, L"acb"},
      {"down of last", [](utl::ITemplateList& l) { return l.MoveDown(2); }, false, L"abc"},
      {"down of first", [](utl::ITemplateList& l) { return l.MoveDown(0); }, true, L"bac"},
      {"down of no selection", [](utl::ITemplateList& l) { return l.MoveDown(-1); }, false, L"abc"},
  };
  for (const auto& c : cases) {
    // Fresh records for each case, as the operations change them in place.
    auto items = Abc();
    EntryList<std::vector<Entry>> list(&items);
    EXPECT_EQ(c.op(list), c.result) << c.what;
    EXPECT_EQ(Names(items), c.after) << c.what;
  }
}

TEST(TemplateList, OneRecordMovesNowhere) {
  std::vector<Entry> items{{L"x"}};
  EntryList<std::vector<Entry>> list(&items);
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(0));
}

TEST(TemplateList, DuplicateIsWholeWhenTheContainerGrows) {
  // A long name lives on the heap, so a copy read from storage already released by the growth
  // would show up as a difference.
  std::vector<Entry> items{{std::wstring(1000, L'x')}};
  items.shrink_to_fit();  // the next push must reallocate
  EntryList<std::vector<Entry>> list(&items);
  ASSERT_TRUE(list.Duplicate(0));
  EXPECT_EQ(items[1], items[0]);
}

TEST(TemplateList, ChecksTextsAndAdd) {
  auto items = Abc();
  EntryList<std::vector<Entry>> list(&items);
  EXPECT_TRUE(list.IsChecked(1));
  // False is the new state of the row here, not a refusal, as the next line confirms.
  EXPECT_FALSE(list.ToggleCheck(1));
  EXPECT_FALSE(items[1].on);
  EXPECT_EQ(list.GetText(2, 1), L"c");
  EXPECT_EQ(list.GetText(2, 7), L"");
  list.Add();
  ASSERT_EQ(list.Size(), 4);
  EXPECT_EQ(items[3], Entry{});
}

TEST(TemplateList, AppendKeepsTheNewest) {
  std::deque<Entry> items{{L"a"}, {L"b"}};
  EntryList<std::deque<Entry>> list(&items);
  // The limit applies after adding: a and b plus c and d make four, so the oldest, a, is dropped
  // from the front.
  list.Append({{L"c"}, {L"d"}}, 3);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].name + items[1].name + items[2].name, L"bcd");
  // A limit of 0 means no limit, so the three records grow to four.
  list.Append({{L"e"}}, 0);
  EXPECT_EQ(items.size(), 4u);
}

TEST(TemplateList, DestroyingTheListLeavesTheRecords) {
  auto items = Abc();
  { EntryList<std::vector<Entry>> list(&items); }
  // The list only points at the records, and its end must leave them alone.
  EXPECT_EQ(Names(items), L"abc");
}

}  // namespace
