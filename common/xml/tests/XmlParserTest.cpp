/*
 * Pins down which texts XmlParser accepts as flags, numbers and lists, and how its cursors find,
 * create and order elements. The conversion tests run tables of texts through WithAttribute,
 * reading into variables preset to marker values so that an untouched target can be recognised.
 * The later tests build trees by hand and check cursors without a node, same-named siblings and
 * the written XML.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "common/xml/XmlFile.h"
#include "common/xml/XmlParser.h"

namespace xml_parser_test {

// Returns the root of a document holding one attribute v on element e. Callers may chain GetChild
// on the temporary, since the child cursor shares ownership of the document.
XmlParser WithAttribute(const std::wstring& value) {
  XmlParser root;
  root.PutChild(L"e").PutAttribute(L"v", value);
  return root;
}

TEST(XmlParser, FlagTexts) {
  const struct {
    const wchar_t* text;
    bool ok;
    bool value;
  } cases[] = {{L"1", true, true},     {L"0", true, false},      {L"true", true, true}, {L"false", true, false},
               {L" 1 ", true, true},   {L"TRUE", false, false},  {L"yes", false, false}, {L"2", false, false},
               {L"", false, false},    {L"true1", false, false}};
  for (const auto& c : cases) {
    const XmlParser root = WithAttribute(c.text);
    // Starts as the opposite of the expected flag, so a success has to write it and a failure has
    // to leave it.
    bool value = !c.value;
    const bool before = value;
    EXPECT_EQ(root.GetChild(L"e").GetAttributeBool(L"v", value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : before) << c.text;
  }
}

TEST(XmlParser, IntTexts) {
  const struct {
    const wchar_t* text;
    bool ok;
    std::int32_t value;
  } cases[] = {{L"12", true, 12},          {L" 12 ", true, 12},         {L"-5", true, -5},
               {L"+7", true, 7},           {L"2147483647", true, INT32_MAX}, {L"-2147483648", true, INT32_MIN},
               {L"2147483648", false, 0},  {L"3000000000", false, 0},   {L"12px", false, 0},
               {L"0x10", false, 0},        {L"", false, 0},             {L"-", false, 0},
               {L"1 2", false, 0}};
  for (const auto& c : cases) {
    // No row expects 99, so it marks a target that was not written.
    std::int32_t value = 99;
    EXPECT_EQ(WithAttribute(c.text).GetChild(L"e").GetAttributeInt(L"v", value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 99) << c.text;
  }
}

// The limit is 2^32 - 1 = 4294967295, and one more fails. "-1" wraps to that same largest value.
TEST(XmlParser, UnsignedTexts) {
  const struct {
    const wchar_t* text;
    bool ok;
    std::uint32_t value;
  } cases[] = {{L"15790320", true, 0xF0F0F0}, {L"4294967295", true, 0xFFFFFFFF}, {L"-1", true, 0xFFFFFFFF},
               {L"4294967296", false, 0},     {L"+3", true, 3},                 {L"1e3", false, 0}};
  for (const auto& c : cases) {
    std::uint32_t value = 7;
    EXPECT_EQ(WithAttribute(c.text).GetChild(L"e").GetAttributeUInt(L"v", value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 7u) << c.text;
  }
}

TEST(XmlParser, NumberLists) {
  const struct {
    const wchar_t* text;
    std::array<std::uint32_t, 4> expected;
  } cases[] = {
      {L"1,,3,4", {1, 0, 3, 4}},  {L"5", {5, 20, 30, 40}},     {L"1,2,3,4,5", {1, 2, 3, 4}},
      {L"1, 2", {1, 0, 30, 40}},  {L"", {10, 20, 30, 40}},     {L",7", {0, 7, 30, 40}},
      {L"-1", {0xFFFFFFFF, 20, 30, 40}}, {L"1,", {1, 0, 30, 40}}, {L"0x1,9", {0, 9, 30, 40}},
  };
  for (const auto& c : cases) {
    // Presets show which slots were written: "5" changes the first alone, while "1," has an empty
    // second piece and stores 0 there. In "1, 2" the blank before the 2 makes that piece fail,
    // hence 0.
    std::array<std::uint32_t, 4> values{10, 20, 30, 40};
    // True even for "0x1,9", whose first piece fails: only a missing attribute makes the call
    // return false.
    EXPECT_TRUE(WithAttribute(c.text).GetChild(L"e").GetAttributeArray(L"v", std::span<std::uint32_t>(values)));
    EXPECT_EQ(values, c.expected) << c.text;
  }
  std::array<std::int32_t, 2> signedValues{5, 5};
  WithAttribute(L"-1,4294967295").GetChild(L"e").GetAttributeArray(L"v", std::span<std::int32_t>(signedValues));
  // 4294967295 is above the signed limit, so as a signed piece it stores 0, whereas the unsigned
  // table accepts it.
  EXPECT_EQ(signedValues, (std::array<std::int32_t, 2>{-1, 0}));
  std::array<std::uint32_t, 2> untouched{1, 2};
  EXPECT_FALSE(WithAttribute(L"9").GetChild(L"e").GetAttributeArray(L"w", std::span<std::uint32_t>(untouched)));
  EXPECT_EQ(untouched, (std::array<std::uint32_t, 2>{1, 2}));
}

TEST(XmlParser, CursorWithoutNodeReadsNothingAndWritesNothing) {
  const XmlParser root;
  const XmlParser none = root.GetChild(L"a.b");
  EXPECT_FALSE(none.HasNode());
  none.PutAttributeInt(L"x", 1);
  // Creating below a cursor without a node yields another such cursor, so chained calls need no
  // checks between them.
  EXPECT_FALSE(none.PutChild(L"c").HasNode());
  EXPECT_FALSE(none.AddChild(L"c").HasNode());
  int visits = 0;
  none.ForEach(L"item", [&](const XmlParser&) { ++visits; });
  EXPECT_EQ(visits, 0);
  std::wstring text = L"kept";
  EXPECT_FALSE(none.GetAttribute(L"x", text));
  EXPECT_EQ(text, L"kept");
  // Neither the lookup of a.b nor the attempted writes may have added anything to the real
  // document.
  EXPECT_TRUE(root.Document().empty());
}

TEST(XmlParser, PathsTakeTheFirstOfSameNamedSiblingsAndAddAppends) {
  const XmlParser root;
  const XmlParser list = root.PutChild(L"r.list");
  list.AddChild(L"item").PutAttributeInt(L"n", 1);
  list.AddChild(L"item").PutAttributeInt(L"n", 2);
  // AddChild reuses the existing r and appends just the last step, so this n sits on the second
  // list, where the path r.list does not reach.
  root.AddChild(L"r.list").PutAttributeInt(L"n", 3);  // a second `list` under r
  int n = 0;
  EXPECT_TRUE(root.GetChild(L"r.list.item").GetAttributeInt(L"n", n));
  // The path takes the first list and its first item, though later siblings carry n as well.
  EXPECT_EQ(n, 1);
  std::vector<int> order;
  root.GetChild(L"r.list").ForEach(L"item", [&](const XmlParser& item) {
    int v = 0;
    item.GetAttributeInt(L"n", v);
    order.push_back(v);
  });
  // The items of the first list alone, in the order they were added.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(root.GetChild(L"r.list").GetAttributeInt(L"n", n)) << "the first list has no attribute";
  // PutChild finds the existing element and empties its text.
  root.GetChild(L"r.list").PutAttributeInt(L"k", 5);
  // Lands on the same element, so k is overwritten; a second list or a second k would leave 5 to
  // be read.
  root.PutChild(L"r.list").PutAttributeInt(L"k", 6);
  EXPECT_TRUE(root.GetChild(L"r.list").GetAttributeInt(L"k", n));
  EXPECT_EQ(n, 6);
}

TEST(XmlParser, WritesFlagsAsWordsAndElementsInOrderOfWriting) {
  const XmlParser root;
  const XmlParser r = root.PutChild(L"root");
  const XmlParser e = r.PutChild(L"b");
  e.PutAttributeBool(L"on", true);
  e.PutAttributeUInt(L"color", 0xF0F0F0);
  // Written after b although it sorts before it, so the expected text shows order of creation, not
  // of name.
  r.PutChild(L"a").PutAttributeInt(L"n", -3);
  EXPECT_EQ(sl::XmlText(root.Document()),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n\t<b on=\"true\" color=\"15790320\"/>\n"
            "\t<a n=\"-3\"/>\n</root>\n");
}

}  // namespace
