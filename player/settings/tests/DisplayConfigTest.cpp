/*
 * Tests the `display` settings: default looks and window lists, loading of sparse or empty
 * elements, custom looks, and a full save and load. The trees are built in memory under a `root`
 * element, and Load fills a default-constructed DisplayConfig, so what a tree leaves out shows as
 * a default. SectionText compares whole configurations by their saved XML, with direct comparisons
 * added where a single value matters.
 */
#include <gtest/gtest.h>

#include "player/settings/DisplayConfig.h"
#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlFile.h"

namespace display_config_test {

// Returns the XML text of a fresh document holding the saved configuration, so only what Save
// writes takes part in a comparison.
std::string SectionText(const sl::DisplayConfig& d) {
  const XmlParser document;
  sl::DisplayConfig::Save(document.PutChild(L"root"), d);
  return sl::XmlText(document.Document());
}

TEST(DisplayConfig, Defaults) {
  const sl::DisplayConfig d;
  ASSERT_EQ(d.zoom.size(), 7u);
  EXPECT_EQ(d.zoom[6], (sl::WindowZoom{true, 200}));
  ASSERT_EQ(d.size.size(), 22u);
  int enabled = 0;
  // Each enabled entry adds 1, so the sum is the number of checked sizes: 8 of the 22.
  for (const auto& s : d.size) enabled += s.enabled;
  EXPECT_EQ(enabled, 8);
  EXPECT_EQ(d.size[3], (sl::WindowSize{true, 640, 360}));
  EXPECT_EQ(d.size[21], (sl::WindowSize{false, 1920, 1440}));
  EXPECT_EQ(d.aspect, (std::vector<sl::WindowAspect>{{16, 9}, {4, 3}, {5, 4}, {235, 100}, {185, 100}}));
  EXPECT_EQ(d.datetime, sl::DatetimeConfig{});
  EXPECT_EQ(d.datetime.sub, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(d.information.status[i] && d.information.panel[i]);
    // Of the eight information items only the genre starts with a rule.
    EXPECT_EQ(d.information.rules[i].size(), i == sl::InformationConfig::kGenre ? 1u : 0u);
  }
  // The default genre rule must strip the "sp:?@@+#" prefix and leave the genre word itself.
  std::wstring genre = L"sp:?@@+#アニメ";
  d.information.rules[sl::InformationConfig::kGenre][0].Apply(genre);
  EXPECT_EQ(genre, L"アニメ");

  EXPECT_EQ(d.status.color, (std::array<qvl::COLORREF, 4>{0x202020, 0, 0x202020, 0}));
  EXPECT_EQ(d.seek.text, (std::array<qvl::COLORREF, 2>{0xFFFFFF, 0xB4B4B4}));
  EXPECT_EQ(d.seek.knob, 5);
  EXPECT_EQ(d.hint.font.lfWeight, 700);
  EXPECT_EQ(d.channel.opaqueText, 224);
  EXPECT_EQ(d.channel.opaqueBack, 192);
  // A COLORREF holds red in its lowest byte, so 0x0000FF is red, not blue.
  EXPECT_EQ(d.bbs.titleText[0], 0x0000FFu);
  EXPECT_EQ(d.res.bold[1], 1);
  EXPECT_EQ(d.res.sage[10], 0x0000FFu);
  EXPECT_EQ(d.res.backColor[2], 0x323232u);
  EXPECT_EQ(d.res.backOpaqueText, 255);
  // A negative lfHeight asks for a character height instead of a cell height. 9 points at 96 dpi
  // give 9 * 96 / 72 = 12, so -12; the screen's own dpi is used because the result varies with it.
  EXPECT_EQ(d.status.font.lfHeight, -sl::MulDiv(9, sl::GetScreenMetrics().dpiY, 72));
  EXPECT_TRUE(d.customStatus.empty() && d.customRes.empty());
}

TEST(DisplayConfig, NoSectionKeepsEverything) {
  sl::DisplayConfig d;
  // The cursor comes from an empty document that has no `root`, and Load must accept it and change
  // nothing.
  sl::DisplayConfig::Load(XmlParser().GetChild(L"root"), d);
  const sl::DisplayConfig defaults;
  EXPECT_EQ(SectionText(d), SectionText(defaults));
}

TEST(DisplayConfig, ColourListsAndWindowItems) {
  const XmlParser document;
  const XmlParser root = document.PutChild(L"root");
  const XmlParser status = root.PutChild(L"display.status");
  // The gap in "1,,3,4" is read as 0 and keeps its place, so 3 and 4 stay third and fourth. -1
  // becomes 0xFFFFFFFF in the unsigned colour.
  status.PutAttribute(L"color", L"1,,3,4");
  status.PutAttribute(L"text", L"-1");
  root.PutChild(L"display.res.color").PutAttribute(L"bold", L"-1,0");
  // One item replaces all 22 default sizes; its missing height and check state come from a new
  // WindowSize, giving 1024 by 600, enabled.
  root.PutChild(L"display.window.size.item").PutAttribute(L"width", L"1024");
  // An item without attributes still counts as an entry and becomes 4:3, the default of
  // WindowAspect.
  root.PutChild(L"display.window.aspect").AddChild(L"item");
  root.PutChild(L"display.window.zoom");
  sl::DisplayConfig d;
  sl::DisplayConfig::Load(root, d);
  EXPECT_EQ(d.status.color, (std::array<qvl::COLORREF, 4>{1, 0, 3, 4}));
  EXPECT_EQ(d.status.text[0], 0xFFFFFFFFu);
  EXPECT_EQ(d.res.bold[0], -1);
  EXPECT_EQ(d.res.bold[1], 0);
  EXPECT_EQ(d.size, (std::vector<sl::WindowSize>{{true, 1024, 600}}));
  EXPECT_EQ(d.aspect, (std::vector<sl::WindowAspect>{{4, 3}}));
  EXPECT_TRUE(d.zoom.empty());
  const XmlParser again;
  const XmlParser r = again.PutChild(L"root");
  sl::DisplayConfig::Save(r, d);
  // The emptied list must still write its element, or the next load would take it as absent and
  // bring the default zooms back.
  EXPECT_TRUE(r.GetChild(L"display.window.zoom").HasNode());
  EXPECT_FALSE(r.GetChild(L"display.window.zoom.item").HasNode());
  std::wstring bold;
  r.GetChild(L"display.res.color").GetAttribute(L"bold", bold);
  // The file gave two values, but all eleven are written.
  EXPECT_EQ(bold, L"-1,0,0,0,0,0,0,0,0,0,0");
  std::wstring color;
  r.GetChild(L"display.status").GetAttribute(L"color", color);
  EXPECT_EQ(color, L"1,0,3,4");
}

TEST(DisplayConfig, CustomLooksStartFromTheirDefaults) {
  const XmlParser document;
  const XmlParser root = document.PutChild(L"root");
  const XmlParser seek = root.PutChild(L"display.custom.seek");
  XmlParser item = seek.AddChild(L"item");
  item.PutAttribute(L"name", L"青");
  item.PutAttribute(L"knob", L"8");
  // A second item without a name or values: it must get the name "カスタム" and the default look, not
  // the knob of 8 from the item before it.
  seek.AddChild(L"item");
  root.PutChild(L"display.custom.hint.item").PutAttribute(L"marginX", L"11");
  sl::DisplayConfig d;
  sl::DisplayConfig::Load(root, d);
  ASSERT_EQ(d.customSeek.size(), 2u);
  EXPECT_EQ(d.customSeek[0].first, L"青");
  EXPECT_EQ(d.customSeek[0].second.knob, 8);
  EXPECT_EQ(d.customSeek[1].first, L"カスタム");
  EXPECT_EQ(d.customSeek[1].second, sl::SeekConfig{});
  ASSERT_EQ(d.customHint.size(), 1u);
  sl::HintConfig expected;
  expected.marginX = 11;
  EXPECT_EQ(d.customHint[0].second, expected);
}

TEST(DisplayConfig, RoundTripKeepsValuesOrderAndEmptyLists) {
  sl::DisplayConfig d;
  d.size = {{false, 1, 2}, {true, 3, 4}};
  // The genre has a default rule, so an empty list here shows that a load does not put it back.
  d.information.rules[sl::InformationConfig::kGenre].clear();
  d.information.rules[sl::InformationConfig::kAlbum] = {{true, L"a", L"b", L"c"}};
  d.information.panel[2] = false;
  d.datetime.exp = L"(\\d+)";
  d.datetime.time = 2;
  d.res.backColor = {1, 2, 3, 4, 5, 6};
  d.res.backOpaqueBack = 7;
  d.res.formatFont.lfItalic = 1;
  d.bbs.editFont.lfWeight = 900;
  d.channel.opaqueEnable = false;
  d.customRes = {{L"r", {}}};
  d.customRes[0].second.idThreshold = 2;
  // Two entries of which only the second is altered, so swapped or merged looks would be noticed.
  d.customStatus = {{L"s1", {}}, {L"s2", {}}};
  d.customStatus[1].second.color[3] = 0xABCDEF;
  const XmlParser document;
  const XmlParser root = document.PutChild(L"root");
  sl::DisplayConfig::Save(root, d);
  std::wstring backColor;
  root.GetChild(L"display.res.back").GetAttribute(L"color", backColor);
  EXPECT_EQ(backColor, L"1,2,3,4,5,6");
  // The colours belong to `back` alone; the false result shows that `opaque` has no `color`
  // attribute.
  EXPECT_FALSE(root.GetChild(L"display.res.back.opaque").GetAttribute(L"color", backColor));
  sl::DisplayConfig read;
  sl::DisplayConfig::Load(root, read);
  // Text equality covers the whole section; the checks after it compare the loaded values
  // directly, which doesn't depend on Save.
  EXPECT_EQ(SectionText(read), SectionText(d));
  EXPECT_TRUE(read.information.rules[sl::InformationConfig::kGenre].empty());
  EXPECT_EQ(read.size, d.size);
  EXPECT_EQ(read.res, d.res);
  EXPECT_EQ(read.customStatus[1].second, d.customStatus[1].second);
}

}  // namespace
