/*
 * Checks the layer between XML files and typed values. Some tests send a short document through a
 * real file into a tree, look up a node by its dotted path and convert its attributes; others
 * build a tree with the put functions and compare the text it produces. The later ones cover
 * records made of several attributes, such as fonts and search conditions. A refused conversion
 * still fills its output with the default.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/file/AtomicFile.h"
#include "recorder/settings/SettingsRecords.h"
#include "recorder/settings/SettingsXml.h"
#include "testing/main/TempDir.h"

namespace fs = std::filesystem;
using namespace qvl;
using namespace qvl::settings;

namespace {

// The tree is returned by value, so it outlives the temporary folder. The read result is checked
// here, which lets a caller that expects damage ignore the tree.
SettingsTree Parse(const std::string& xml, XmlReadResult expected = XmlReadResult::kParsed) {
  qvl::testing::TempDir dir;
  qvl::file::WriteFileAtomically(dir / "t.xml", xml);
  SettingsTree tree;
  EXPECT_EQ(ReadXmlFile(tree, dir / "t.xml"), expected) << xml;
  return tree;
}

}  // namespace

// Blanks around the number and a plus sign are accepted; trailing text and hex are not. 2147483648
// is one above the largest 32-bit int and gives the default, while -2147483648 is the smallest and
// still fits.
TEST(SettingsXmlTest, IntegerConversionsAcceptOnlyWholeDecimalValues) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"5000", true, 5000},   {" -12 ", true, -12}, {"+7", true, 7},          {"5000ms", false, 10000},
      {"", false, 10000},     {"0x10", false, 10000}, {"2147483648", false, 10000},
      {"-2147483648", true, INT32_MIN}, {"1 2", false, 10000},
  };
  for (const auto& c : cases) {
    SettingsTree tree = Parse(std::string("<root><n v=\"") + c.text + "\"/></root>");
    std::int32_t value = 0;
    EXPECT_EQ(GetAttribute(GetChildNode(&tree, L"root.n"), L"v", value, 10000), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(SettingsXmlTest, FlagsReadTrueFalseOneOrZeroOnly) {
  struct Case {
    const char* text;
    bool ok;
    bool value;
  } cases[] = {{"true", true, true}, {"false", true, false}, {"1", true, true}, {" 0 ", true, false},
               {"yes", false, true}, {"TRUE", false, true}, {"2", false, true}};
  for (const auto& c : cases) {
    SettingsTree tree = Parse(std::string("<root><n v=\"") + c.text + "\"/></root>");
    bool value = false;
    EXPECT_EQ(GetAttribute(GetChildNode(&tree, L"root.n"), L"v", value, true), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(SettingsXmlTest, UnsignedColoursRefuseNegativeValues) {
  SettingsTree tree = Parse("<root><c a=\"16777215\" b=\"-1\" c=\"4294967296\"/></root>");
  const SettingsTree* c = GetChildNode(&tree, L"root.c");
  std::uint32_t v = 0;
  EXPECT_TRUE(GetAttribute(c, L"a", v, 1u));
  EXPECT_EQ(v, 16777215u);
  // Read without regard to the sign, -1 could wrap to 4294967295; 4294967296 on the next line is
  // one past the largest value.
  EXPECT_FALSE(GetAttribute(c, L"b", v, 1u));
  EXPECT_FALSE(GetAttribute(c, L"c", v, 1u));
  EXPECT_EQ(v, 1u);
}

TEST(SettingsXmlTest, NullNodesGiveDefaultsAndWriteNothing) {
  std::wstring text;
  EXPECT_FALSE(GetAttrText(nullptr, L"a", text, L"def"));
  EXPECT_EQ(text, L"def");
  EXPECT_FALSE(PutAttribute(nullptr, L"a", 1));
  // A null parent gives a null child, so chained puts below a missing node write nothing and need
  // no checks of their own.
  EXPECT_EQ(PutChildNode(nullptr, L"a.b"), nullptr);
  std::uint32_t u = 0;
  EXPECT_THROW(GetRequiredAttribute(nullptr, L"a", u), std::runtime_error);
}

TEST(SettingsXmlTest, WritesTabIndentedUtf8WithAttributesInPutOrder) {
  SettingsTree tree;
  SettingsTree* root = PutChildNode(&tree, L"root");
  PutAttribute(root, L"version", 100);
  SettingsTree* base = PutChildNode(root, L"network.base");
  PutAttribute(base, L"timeout", 10000);
  PutAttribute(base, L"host", std::wstring(L"localhost:7144"));
  PutAttribute(base, L"userAgent", std::wstring(L"予定地 & <x>"));
  PutAttribute(PutChildNode(root, L"network.global"), L"gzip", true);
  // AddChildNode shares the parent `yellowPage` but appends a new `item` at each call, where
  // PutChildNode above reuses the `network` it finds.
  AddChildNode(root, L"yellowPage.item");
  AddChildNode(root, L"yellowPage.item");
  EXPECT_EQ(XmlText(tree),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<root version=\"100\">\n"
            "\t<network>\n"
            "\t\t<base timeout=\"10000\" host=\"localhost:7144\" userAgent=\"予定地 &amp; &lt;x&gt;\"/>\n"
            "\t\t<global gzip=\"true\"/>\n"
            "\t</network>\n"
            "\t<yellowPage>\n"
            "\t\t<item/>\n"
            "\t\t<item/>\n"
            "\t</yellowPage>\n"
            "</root>\n");
}

TEST(SettingsXmlTest, FileKeepsEveryCharacterOfAValue) {
  qvl::testing::TempDir dir;
  SettingsTree tree;
  SettingsTree* root = PutChildNode(&tree, L"root");
  PutAttribute(PutChildNode(root, L"a.b"), L"text", std::wstring(L"～－∥①㈱ \"quoted\" 'x' \t tab"));
  ASSERT_TRUE(WriteXmlFile(tree, dir / "x.xml"));
  std::string first = qvl::file::ReadWholeFile(dir / "x.xml").value();
  SettingsTree again;
  ASSERT_EQ(ReadXmlFile(again, dir / "x.xml"), XmlReadResult::kParsed);
  // Saves build a new tree from the members: writing the same values again gives the same bytes.
  ASSERT_TRUE(WriteXmlFile(tree, dir / "y.xml"));
  EXPECT_EQ(qvl::file::ReadWholeFile(dir / "y.xml").value(), first);
  std::wstring back;
  GetAttrText(GetChildNode(&again, L"root.a.b"), L"text", back, L"");
  EXPECT_EQ(back, L"～－∥①㈱ \"quoted\" 'x' \t tab");
}

TEST(SettingsXmlTest, DamagedAndOddFilesAreTold) {
  qvl::testing::TempDir dir;
  SettingsTree tree;
  EXPECT_EQ(ReadXmlFile(tree, dir / "none.xml"), XmlReadResult::kMissing);
  qvl::file::WriteFileAtomically(dir / "empty.xml", "");
  EXPECT_EQ(ReadXmlFile(tree, dir / "empty.xml"), XmlReadResult::kEmpty);

  Parse("<?xml version=\"1.0\"?>\n<root><a b=\"1\"", XmlReadResult::kDamaged);
  // Parsing succeeds here; the name of the root is a separate check, made by HasSingleRoot.
  SettingsTree other = Parse("<profile><a/></profile>");
  EXPECT_FALSE(HasSingleRoot(other, L"root"));
  SettingsTree bom = Parse("\xEF\xBB\xBF<root><a b=\"1\"/></root>");
  EXPECT_TRUE(HasSingleRoot(bom, L"root"));
  // Invalid UTF-8 keeps the structure; the bad byte becomes U+FFFD.
  SettingsTree bad = Parse("<root><a b=\"x\xFFy\"/></root>");
  std::wstring text;
  GetAttrText(GetChildNode(&bad, L"root.a"), L"b", text, L"");
  EXPECT_EQ(text, L"x\uFFFDy");
}

// List pieces are read more loosely than single attributes: "12abc" gives its leading 12 and "x"
// gives 0, so the other numbers keep their positions. Empty text is one empty piece and gives a
// single 0.
TEST(SettingsXmlTest, IntListsKeepEmptyPiecesAsZero) {
  struct Case {
    std::wstring text;
    std::vector<int> values;
  } cases[] = {{L"1,,3", {1, 0, 3}}, {L"", {0}}, {L" 7,x", {7, 0}}, {L"-1,-1,-1", {-1, -1, -1}},
               {L"12abc,4", {12, 4}}};
  for (const auto& c : cases) EXPECT_EQ(ParseIntList(c.text), c.values);
  EXPECT_EQ(JoinInt3(-1, -1, -1), L"-1,-1,-1");
  EXPECT_EQ(JoinInts({}), L"");
}

TEST(SettingsXmlTest, ForEachChildVisitsOneNameInDocumentOrder) {
  SettingsTree tree = Parse("<root><item n=\"1\"/><other/><item n=\"2\"/><Item n=\"3\"/></root>");
  std::vector<int> seen;
  // Names match by case, so `Item` is passed over, as is `other`.
  ForEachChild(GetChildNode(&tree, L"root"), L"item", [&](const SettingsTree& item) {
    std::int32_t n = 0;
    GetAttribute(&item, L"n", n, 0);
    seen.push_back(n);
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(SettingsRecordsTest, FontFallsBackAsAWhole) {
  LOGFONTW fallback;
  SetFaceName(fallback, L"Fallback");
  fallback.lfHeight = -12;
  SettingsTree tree;
  SettingsTree* root = PutChildNode(&tree, L"root");
  LOGFONTW font;
  SetFaceName(font, L"Noto Sans CJK JP");
  font.lfHeight = -16;
  font.lfWeight = 700;
  font.lfCharSet = 128;
  WriteLogFontNode(root, L"font.list", font, 12);

  LOGFONTW read;
  int point = 0;
  ReadLogFontNode(root, L"font.list", read, point, fallback);
  EXPECT_EQ(read, font);
  EXPECT_EQ(point, 12);

  // Attributes sit below the xmlattr key of the property tree. Removing one of them is enough to
  // reject the font: the face name, height and weight that are still there are not used.
  GetChildNode(root, L"font.list")->get_child(L"<xmlattr>").erase(L"lfPoint");
  ReadLogFontNode(root, L"font.list", read, point, fallback);
  EXPECT_EQ(read, fallback);
  EXPECT_EQ(point, 9);

  WriteLogFontNode(root, L"font.bad", font, 12);
  // lfItalic is one byte, so 256 is out of range and the font as a whole is refused.
  PutAttribute(GetChildNode(root, L"font.bad"), L"lfItalic", 256);
  ReadLogFontNode(root, L"font.bad", read, point, fallback);
  EXPECT_EQ(read, fallback);
}

TEST(SettingsRecordsTest, LongFaceNamesKeepThirtyOneCharacters) {
  LOGFONTW font;
  SetFaceName(font, std::wstring(40, L'あ'));
  // The Win32 face name holds 32 characters including the closing null, which leaves 31.
  EXPECT_EQ(FaceName(font), std::wstring(31, L'あ'));
}

TEST(SettingsRecordsTest, SearchRecordDefaultsAndPacking) {
  SettingsTree tree = Parse(
      "<root><f><base enable=\"true\"><search>a|b</search><source>a|b|c</source>"
      "<normal channelName=\"false\" genre=\"true\"/><extra tip=\"1\"/></base><and/></f></root>");
  const SettingsTree* f = GetChildNode(&tree, L"root.f");
  std::int32_t enable = 0;
  std::wstring search, source;
  SearchFieldFlags flags{};
  ReadSearchNode(f, L"base", &enable, search, source, flags);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(search, L"a|b");
  EXPECT_EQ(source, L"a|b|c");
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[14], 1);
  // `enable` takes bit 0 and flag i takes bit i + 1, so flags 1 and 14 land on bits 2 and 15: 1 +
  // 4 + 32768 = 32773.
  EXPECT_EQ(PackSearchFlags(enable, flags), 1 | (1 << 2) | (1 << 15));

  std::wstring s2, src2;
  // Null because no enable is wanted from this node. `flags` still holds the first record, so the
  // zeros below show that its old values were overwritten.
  ReadSearchNode(f, L"and", nullptr, s2, src2, flags);
  EXPECT_EQ(flags[0], 1);  // no `normal`: channel name on, the rest off
  for (int i = 1; i < kSearchFieldCount; ++i) EXPECT_EQ(flags[i], 0) << i;
  EXPECT_TRUE(s2.empty());
}

TEST(SettingsRecordsTest, RangeAndWindowPlacement) {
  SettingsTree tree = Parse("<root><f><bitrate enableMin=\"1\" min=\"300\" max=\"x\"/></f></root>");
  RangeRecord range{9, 9, 9, 9};
  // The nines show which fields are written: `enableMax` is absent and "x" is no number, so both
  // become 0 and no 9 is left.
  ReadRangeNode(GetChildNode(&tree, L"root.f"), L"bitrate", range);
  EXPECT_EQ(range, (RangeRecord{1, 300, 0, 0}));

  WINDOWPLACEMENT placement;
  DefaultWindowPlacement(placement, RECT{0, 0, 1024, 768});
  EXPECT_EQ(placement.length, 44u);
  // 640 by 480 centred: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
  EXPECT_EQ(placement.rcNormalPosition, (RECT{192, 144, 832, 624}));
  DefaultWindowPlacement(placement, RECT{0, 0, 600, 400});
  // On this smaller desktop centring would give (600 - 640) / 2 = -20; the corner stays at 0 and
  // the size is not reduced.
  EXPECT_EQ(placement.rcNormalPosition, (RECT{0, 0, 640, 480}));
}
