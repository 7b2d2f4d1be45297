/*
 * Checks that skin settings survive the trip through XML and that damaged XML does no harm.
 * Settings are saved into a property tree, written as text, parsed again and loaded into a second
 * object. Loading works on top of an object that already holds values, so the starting defaults
 * decide what a missing or unreadable attribute leaves behind.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "board/engine/SkinConfig.h"

namespace {

using Tree = boost::property_tree::wptree;
using qvl::RGB;

Tree Parse(const std::wstring& xml) {
  std::wistringstream in(xml);
  Tree tree;
  boost::property_tree::read_xml(in, tree);
  return tree;
}

std::wstring Serialise(const Tree& tree) {
  std::wostringstream out;
  boost::property_tree::write_xml(out, tree);
  return out.str();
}

TEST(SkinConfigFile, RoundTripKeepsEveryField) {
  sl::SkinConfig skin = sl::SkinConfig::PopupDefaults();
  // The ampersand and angle brackets have to be escaped on writing and restored on parsing, or the
  // folder name would break the XML.
  skin.folder = L"黒 & <白>";
  skin.font = {L"Noto Sans CJK JP", 12, 16};
  skin.color.scroll = {true, RGB(1, 2, 3)};
  skin.color.text.enable = false;
  skin.name = {1, false, {RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)}};
  skin.time.color.sage = RGB(255, 255, 255);
  skin.number = {7, {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)}};
  skin.id = {false, 9, {RGB(4, 4, 4), RGB(5, 5, 5), RGB(6, 6, 6)}};

  Tree root;
  // put_child returns a reference to the new subtree, so Save fills the node inside root.
  sl::SkinConfig::Save(root.put_child(L"skin.popup", Tree()), skin);
  const Tree back = Parse(Serialise(root));
  // Loading starts from the other set of defaults. Where the two sets differ, a field that Load
  // skips keeps the thread value and gives itself away.
  sl::SkinConfig loaded = sl::SkinConfig::ThreadDefaults();
  sl::SkinConfig::Load(back.get_child(L"skin.popup"), loaded);

  Tree second;
  sl::SkinConfig::Save(second, loaded);
  // Comparing the saved text covers every field that is written, including those with no check of
  // their own below.
  EXPECT_EQ(Serialise(second), Serialise(root.get_child(L"skin.popup")));
  EXPECT_EQ(loaded.folder, skin.folder);
  EXPECT_EQ(loaded.font.pixel, 16);
  EXPECT_TRUE(loaded.color.scroll.enable);
  EXPECT_EQ(loaded.color.scroll.color, RGB(1, 2, 3));
  EXPECT_FALSE(loaded.color.text.enable);
  EXPECT_EQ(loaded.time.color.sage, RGB(255, 255, 255));
  EXPECT_EQ(loaded.id.threshold, 9);
  EXPECT_FALSE(loaded.id.enable);
}

TEST(SkinConfigFile, WritesTheKeysInTheirOrder) {
  Tree element;
  sl::SkinConfig::Save(element, sl::SkinConfig::ThreadDefaults());
  std::wstring order;
  for (const auto& [key, child] : element) order += key + L" ";
  // Attributes sit in a child called <xmlattr>, which comes first. The order of the keys is part
  // of the format, so a reordered Save fails here.
  EXPECT_EQ(order, L"<xmlattr> font color name mail time number id ");
  std::wstring colors;
  for (const auto& [key, child] : element.get_child(L"color")) colors += key + L" ";
  EXPECT_EQ(colors, L"text message link back newly border scroll ");
  EXPECT_EQ(element.get<std::wstring>(L"color.scroll.<xmlattr>.enable"), L"false");
  // Colours are stored as one decimal number, not as hex text or separate parts.
  EXPECT_EQ(element.get<std::wstring>(L"color.back.<xmlattr>.color"), std::to_wstring(RGB(240, 240, 240)));
  EXPECT_EQ(element.get<std::wstring>(L"<xmlattr>.skin"), L"chat");
}

TEST(SkinConfigFile, AbsentOrBrokenValuesKeepTheField) {
  const Tree tree = Parse(
      L"<s skin=\"mine\"><font point=\" 11 \" pixel=\"x\"/>"
      L"<color><back enable=\"0\" color=\"-5\"/><link enable=\"yes\" color=\"4294967295\"/></color>"
      L"<number threshold=\"99999999999\"/><id enable=\"1\" threshold=\"\"/></s>");
  // Spaces around 11 are accepted. The pixel "x", the colour -5 and the threshold 99999999999 are
  // unusable and leave 12, the default colour and 3 in place. 4294967295 is the largest 32-bit
  // value and still loads.
  sl::SkinConfig skin = sl::SkinConfig::ThreadDefaults();
  sl::SkinConfig::Load(tree.get_child(L"s"), skin);
  EXPECT_EQ(skin.folder, L"mine");
  EXPECT_EQ(skin.font.name, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(skin.font.point, 11);
  EXPECT_EQ(skin.font.pixel, 12);
  EXPECT_FALSE(skin.color.back.enable);
  EXPECT_EQ(skin.color.back.color, RGB(240, 240, 240));
  EXPECT_TRUE(skin.color.link.enable);
  EXPECT_EQ(skin.color.link.color, 4294967295u);
  EXPECT_EQ(skin.number.threshold, 3);
  EXPECT_TRUE(skin.id.enable);
  EXPECT_EQ(skin.id.threshold, 5);
  // The XML has no name element at all, so the whole group keeps its defaults.
  EXPECT_EQ(skin.name.color.text, RGB(0, 128, 0));
}

}  // namespace
