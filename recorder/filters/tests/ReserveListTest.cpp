/*
 * Checks the filter list as a collection addressed by index, and the field table that links a
 * filter item to its stored keys. The list tests add items, edit them by index and read the names
 * or whole items back, which shows that refused calls leave the list as it was. The table tests
 * look a field up by path and key, then use its default, getter and setter on an item. Some flags
 * are stored in the opposite sense to the item's member, and the sub-search flags share one
 * integer, so these tests guard the conversion in both directions.
 */
#include "recorder/filters/ReserveList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "recorder/filters/FilterField.h"

namespace {

using Item = CReserveList::CItem;

// The items differ from the defaults by name only, so the names alone are enough to follow the
// order.
void AddNamed(CReserveList& list, const std::vector<std::wstring>& names) {
  for (const auto& name : names) {
    Item item;
    item.name = name;
    list.AddItem(item);
  }
}

std::vector<std::wstring> NamesOf(const CReserveList& list) {
  std::vector<std::wstring> names;
  std::wstring name;
  // The result of GetName can be ignored because the index stays below the count.
  for (int i = 0; i < list.GetCount(); ++i) {
    list.GetName(i, &name);
    names.push_back(name);
  }
  return names;
}

TEST(ReserveList, EmptyListAnswersNeutrally) {
  CReserveList list;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.IsValidIndex(0));
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(0));
  list.RemoveMarked();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(ReserveList, MovesSwapNeighboursAndRefuseTheEnds) {
  CReserveList list;
  AddNamed(list, {L"A", L"B", L"C"});
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.MoveUp(-1));
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  // Moves swap with the neighbour: A B C becomes B A C, and moving index 1 down then gives B C A.
  EXPECT_TRUE(list.MoveUp(1));
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"B", L"A", L"C"}));
  EXPECT_TRUE(list.MoveDown(1));
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"B", L"C", L"A"}));
}

TEST(ReserveList, DeletingASelectionKeepsTheRestInOrder) {
  CReserveList list;
  AddNamed(list, {L"A", L"B", L"C", L"D", L"E"});
  // Deletion takes two steps. Marking removes nothing, so the indexes 3 and 1 both refer to the
  // original order and may be given in any sequence; one call then removes the marked items
  // together.
  list.ClearDeleteMarks();
  EXPECT_TRUE(list.MarkForDelete(3));
  EXPECT_TRUE(list.MarkForDelete(1));
  EXPECT_FALSE(list.MarkForDelete(5));
  list.RemoveMarked();
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"A", L"C", L"E"}));
}

TEST(ReserveList, CopyIsWholeAndIndependent) {
  CReserveList list;
  Item a;
  a.name = L"A";
  a.search = L"x|y";
  a.andFlags = 0x7;
  a.bg = 0x123456;
  a.timeEnableMax = true;
  a.timeMax = 60;
  list.AddItem(a);
  AddNamed(list, {L"B"});
  // The source is the list itself, so the copy has to survive that list growing while one of its
  // items is read.
  EXPECT_TRUE(list.AppendCopy(list, 0));
  EXPECT_FALSE(list.AppendCopy(list, 7));
  ASSERT_EQ(NamesOf(list), (std::vector<std::wstring>{L"A", L"B", L"A"}));
  Item copy;
  ASSERT_TRUE(list.GetItem(2, &copy));
  EXPECT_EQ(copy, a);
  // Changing the copy and then comparing item 0 with the original value shows that the two share
  // nothing.
  EXPECT_TRUE(list.SetName(2, L"A'"));
  EXPECT_TRUE(list.SetTimeMax(2, 5));
  Item original;
  list.GetItem(0, &original);
  EXPECT_EQ(original, a);
}

TEST(ReserveList, AccessorsOutOfRangeChangeNothing) {
  CReserveList list;
  AddNamed(list, {L"A", L"B", L"C"});
  std::wstring out = L"kept";
  EXPECT_FALSE(list.GetName(5, &out));
  EXPECT_FALSE(list.GetName(-1, &out));
  // A failed read leaves the output untouched, so a caller that ignores the result goes on with
  // its old value.
  EXPECT_EQ(out, L"kept");
  EXPECT_FALSE(list.GetName(0, nullptr));
  EXPECT_FALSE(list.SetName(3, L"x"));
  EXPECT_FALSE(list.SetName(0, nullptr));
  EXPECT_FALSE(list.SetBitrateMax(-1, 5));
  EXPECT_EQ(list.GetBitrateMax(-1), 0);
  // An item has this flag on by default, so false here comes from the bad index; a caller cannot
  // tell it from a flag that is off.
  EXPECT_FALSE(list.GetIgnoreCase(3));
  EXPECT_EQ(list.GetBgColor(3), 0u);
  EXPECT_TRUE(list.SetAndFlags(1, -7));  // setters store any value
  EXPECT_EQ(list.GetAndFlags(1), -7);
}

TEST(ReserveList, AnItemWithoutStoredKeysHasTheDefaults) {
  const Item item;
  EXPECT_FALSE(item.enable || item.favorite || item.download || item.ignore);
  EXPECT_TRUE(item.search.empty());
  EXPECT_TRUE(item.channelName);
  EXPECT_FALSE(item.genre || item.tip);
  EXPECT_TRUE(item.icase && item.width);
  // Bit 1, the channel name, is set and bit 0, the switch, is clear, so both sub-searches start
  // switched off with a target already chosen.
  EXPECT_EQ(item.andFlags, 2);
  EXPECT_EQ(item.notFlags, 2);
  EXPECT_FALSE(item.timeEnableMin || item.timeEnableMax || item.relayEnableMax);
  EXPECT_TRUE(item.sort && item.exclusive && item.execute && item.observe && item.notify);
  EXPECT_EQ(item.text, 0u);
  EXPECT_EQ(item.bg, 0xFFFFFFu);
}

// With the width option on, the caller's string is rewritten in half-width form before the search
// and stays so even when nothing matches. A caller that passes the same string on to further
// filters therefore hands over the folded text. With the option off the string is left alone, and
// full-width letters do not match the half-width pattern.
TEST(ReserveList, MatchTextFoldsTheCallersTextWhateverTheResult) {
  CReserveList list;
  list.AddItem(Item{});  // width on
  Item narrow;
  narrow.width = false;
  list.AddItem(narrow);
  const boost::wregex pattern(L"ABC");
  std::wstring text = L"ＡＢＣ１２";
  EXPECT_TRUE(list.MatchText(0, text, pattern, boost::match_default));
  EXPECT_EQ(text, L"ABC12");
  text = L"ｘｙ";
  EXPECT_FALSE(list.MatchText(0, text, pattern, boost::match_default));
  EXPECT_EQ(text, L"xy");
  text = L"ＡＢＣ";
  EXPECT_FALSE(list.MatchText(1, text, pattern, boost::match_default));
  EXPECT_EQ(text, L"ＡＢＣ");
}

TEST(ReserveList, MatchTextCountsASearchThatThrowsAsNoMatch) {
  CReserveList list;
  list.AddItem(Item{});
  // Catastrophic backtracking: Boost gives up with an exception.
  const boost::wregex pattern(L"(a*)*(b*)*(c*)*(d*)*(e*)*(f*)*(g*)*(h*)*(i*)*z");
  // The text holds no z, so the pattern can never succeed and the nested repeats force the engine
  // through a huge number of splits.
  std::wstring text(200, L'a');
  text += L"bcdefghi";
  text += std::wstring(200, L'a');
  EXPECT_FALSE(list.MatchText(0, text, pattern, boost::match_default));
}

// ---- The stored field table ----

TEST(FilterFields, EveryStoredKeyOnceAndNoDeleteMark) {
  // Keyed by path and key together, because the same key, such as channelName, occurs under
  // several paths.
  std::set<std::pair<std::string_view, std::string_view>> keys;
  for (const FilterField& field : FilterFields()) {
    EXPECT_TRUE(keys.insert({field.path, field.key}).second) << field.path << "/" << field.key;
    EXPECT_NE(field.key, "deleteMark");
  }
  // 5 item attributes, base (2 texts + 15 flags), and/not (enable, 2 texts, 15 bits each),
  // option 2, four ranges of 4, new 2, play 6, common 5, favorite 4, download 2, ignore 1, notify 3.
  EXPECT_EQ(FilterFields().size(), 99u);
}

// Returns a reference into the table, so the table must outlive the call. An unknown key throws,
// which fails the test at once.
const FilterField& Find(std::string_view path, std::string_view key) {
  for (const FilterField& field : FilterFields())
    if (field.path == path && field.key == key) return field;
  throw std::runtime_error("no such field");
}

TEST(FilterFields, DefaultsInTheStoredSense) {
  struct Case {
    std::string_view path, key;
    FilterStoredValue expected;
  };
  // Defaults are given as stored: favorite/tab is true where the item's noTab is false. The type
  // is part of the value, so a colour must be written as a COLORREF and not as a plain integer.
  const std::vector<Case> cases = {
      {"", "enable", false},
      {"", "name", std::wstring()},
      {"base", "search", std::wstring()},
      {"base.normal", "channelName", true},
      {"base.extra", "tip", false},
      {"and", "enable", false},
      {"and.normal", "channelName", true},
      {"not.normal", "genre", false},
      {"option", "icase", true},
      {"time", "max", std::int32_t{0}},
      {"common", "text", qvl::COLORREF{0}},
      {"common", "bg", qvl::COLORREF{0xFFFFFF}},
      {"favorite", "tab", true},
      {"favorite", "all", true},
      {"ignore", "show", true},
      {"favorite", "exclusive", true},
      {"download", "observe", true},
      {"notify", "alarm", std::wstring()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.path, c.key).Default(), c.expected) << c.path << "/" << c.key;
}

TEST(FilterFields, InvertedFlagsAreReadAndWrittenInverted) {
  Item item;
  EXPECT_TRUE(Find("favorite", "tab").Set(item, false));
  EXPECT_TRUE(item.noTab);
  EXPECT_EQ(Find("favorite", "tab").Get(item), FilterStoredValue(false));
  EXPECT_TRUE(Find("ignore", "show").Set(item, false));
  EXPECT_TRUE(item.hide);
  EXPECT_TRUE(Find("favorite", "all").Set(item, true));
  EXPECT_FALSE(item.noAll);
}

TEST(FilterFields, FlagBitsPackIntoTheSubSearchSets) {
  Item item;
  EXPECT_TRUE(Find("and", "enable").Set(item, true));
  EXPECT_TRUE(Find("and.normal", "channelName").Set(item, false));
  EXPECT_TRUE(Find("and.extra", "tip").Set(item, true));
  EXPECT_TRUE(Find("not.normal", "genre").Set(item, true));
  // Starting from 2, enable sets bit 0 (3), clearing channelName drops bit 1 (1), and tip adds bit
  // 15, giving 0x8001. The other set keeps its default bit 1 and gains bit 2 for genre, giving 6.
  EXPECT_EQ(item.andFlags, 1 | (1 << 15));
  EXPECT_EQ(item.notFlags, (1 << 1) | (1 << 2));
  EXPECT_EQ(Find("and.extra", "tip").Get(item), FilterStoredValue(true));
  EXPECT_EQ(Find("and.extra", "ypName").Get(item), FilterStoredValue(false));
}

TEST(FilterFields, AValueOfTheWrongTypeLeavesTheItem) {
  Item item;
  EXPECT_FALSE(Find("time", "max").Set(item, true));
  EXPECT_FALSE(Find("", "enable").Set(item, std::wstring(L"true")));
  // Even a number is refused for a colour when its type is the 32-bit integer.
  EXPECT_FALSE(Find("common", "bg").Set(item, std::int32_t{5}));
  EXPECT_EQ(item, Item{});
}

TEST(FilterFields, ARoundTripThroughTheTableKeepsEveryField) {
  Item source;
  source.enable = true;
  source.name = L"名前";
  source.search = L"a|b";
  source.genre = true;
  source.andFlags = 0x8003;
  // Zero differs from the default 2 that the copy starts with, so this also proves that bits are
  // cleared and not just set.
  source.notFlags = 0;
  source.noTab = true;
  source.hide = true;
  source.text = 0x0000FF;
  source.relayEnableMax = true;
  source.relayMax = -3;
  source.requireNotRelay = true;
  Item copy;
  copy.andFlags = 0;  // the bits must all be written, whatever the start
  for (const FilterField& field : FilterFields()) EXPECT_TRUE(field.Set(copy, field.Get(source)));
  EXPECT_EQ(copy, source);
}

}  // namespace

namespace {

// The mark belongs to the list's pending deletion, not to the edited content. The replacement
// carries a false mark, yet item 1 stays marked, and RemoveMarked then takes it away and leaves
// only A.
TEST(ReserveList, SetItemReplacesOneFilterWholeAndKeepsItsMark) {
  CReserveList list;
  AddNamed(list, {L"A", L"B"});
  list.MarkForDelete(1);
  Item edited;
  edited.name = L"B2";
  edited.search = L"x";
  edited.deleteMark = false;
  EXPECT_TRUE(list.SetItem(1, edited));
  EXPECT_FALSE(list.SetItem(2, edited));
  EXPECT_FALSE(list.SetItem(-1, edited));
  Item out;
  ASSERT_TRUE(list.GetItem(1, &out));
  EXPECT_EQ(out.search, L"x");
  EXPECT_TRUE(out.deleteMark);
  list.RemoveMarked();
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"A"}));
}

}  // namespace
