/*
 * Checks how recorder settings are read from and written to Visual.xml, and how the list types
 * behind them behave in memory. The fixture tests put XML into a temporary directory, let
 * RecorderSettings read it and compare the fields; several then save and search the written text,
 * so attribute order and spelling count as well. The remaining tests use no file: they compare the
 * preset column templates with expected values, and edit and copy ListData and ColumnFormatList
 * objects to pin down index limits, return values and independence of copies.
 */
#include <gtest/gtest.h>

#include <set>

#include "recorder/settings/ColumnElements.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/tests/SettingsTestUtil.h"

using namespace qvl;
using namespace qvl::settings;
using namespace qvl::settings::test;

namespace {

// Each test gets its own directory through dir_, so no Visual.xml carries over between tests.
// Within one test Load and Save share the same file name, and the later call replaces what the
// earlier one wrote.
class VisualFileTest : public ::testing::Test {
 protected:
  // The body holds just the elements inside the root, since the root tag is added here. Passing a
  // complete document would nest one root in another.
  std::unique_ptr<RecorderSettings> Load(const std::string& body) {
    WriteBytes(dir_ / "Visual.xml", "<root version=\"100\">" + body + "</root>");
    auto s = std::make_unique<RecorderSettings>(Environment(dir_.path()));
    s->ReadVisualXml();
    return s;
  }
  // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a value.
  // A failed save is therefore recorded as a failure, and the read still runs.
  std::string Save(RecorderSettings& s) {
    EXPECT_TRUE(s.SaveVisualXml());
    return ReadBytes(dir_ / "Visual.xml");
  }

  qvl::testing::TempDir dir_;
};

std::vector<std::wstring> Titles(const ColumnFormatList& list) {
  std::vector<std::wstring> titles;
  for (const ColumnFormat& c : list.columns) titles.push_back(c.title);
  return titles;
}


TEST_F(VisualFileTest, MissingFileGivesTheDefaultTablesAndLook) {
  RecorderSettings s(Environment(dir_.path()));
  // Nothing was written to dir_ before this call, so every value below comes from the defaults.
  s.ReadVisualXml();
  // A wrong count must stop the test here, because the lines below index the entries directly.
  ASSERT_EQ(s.mainTabs.GetCount(), 9);
  EXPECT_EQ(s.mainTabs.Entries()[5].name, L"無視");
  EXPECT_EQ(s.mainTabs.Entries()[5].number, 1);
  ASSERT_EQ(s.downloadColumns.GetCount(), 20);
  EXPECT_EQ(s.downloadColumns.Entries()[1], (ColumnSetting{1, L"ダウンロードステータス", 1, 0, 150}));
  EXPECT_EQ(s.downloadColumns.Entries()[19], (ColumnSetting{0, L"TIP", 19, 0, 120}));
  ASSERT_EQ(s.filterColumns.GetCount(), 17);
  EXPECT_EQ(s.filterColumns.Entries()[0], (ColumnSetting{1, L"", 0, 0, 30}));
  EXPECT_EQ(s.menuShowHeader, 0);
  EXPECT_EQ(s.menuShowTool, 1);
  EXPECT_EQ(s.listGridHColor, RGB(200, 200, 200));
  EXPECT_EQ(s.listSelectText, RGB(255, 255, 255));
  EXPECT_EQ(s.listSelectBg, RGB(51, 153, 255));
  EXPECT_EQ(s.fontInfo.font, DialogFont());
  EXPECT_EQ(s.fontInfo.point, 9);
  EXPECT_EQ(s.infoFormat, L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}");
  EXPECT_EQ(s.columnFormat.GetCount(), 7);
  ASSERT_EQ(s.templates.GetCount(), 6);
  ASSERT_EQ(s.sortMenu.GetCount(), 2);
  MenuSortItem first;
  s.sortMenu.GetAt(0, first);
  // The values are check, name, targets, descending and toggle. A target of -1 means no key, so
  // this entry sorts by 6 ascending and by 21 descending.
  EXPECT_EQ(first, (MenuSortItem{1, L"フィルタ>リスナー", {-1, 6, 21}, {0, 0, 1}, {1, 1, 1}}));
  EXPECT_EQ(s.sortEnable, 1);
}

TEST_F(VisualFileTest, TablesAlwaysHoldEveryKindInKindOrder) {
  // The input names few kinds, puts tip before name and adds two element names that no table
  // knows. Still, ignore must land at index 5, name at 0 and tip at 19, with the other rows filled
  // from the defaults.
  auto s = Load(
      "<maintab><ignore enable=\"false\"/><bogus enable=\"false\"/></maintab>"
      "<download><tip width=\"7\"/><unknown enable=\"true\"/><name name=\"名\"/></download>");
  ASSERT_EQ(s->mainTabs.GetCount(), 9);
  EXPECT_FALSE(s->mainTabs.Entries()[5].enable);
  EXPECT_EQ(s->mainTabs.Entries()[5].name, L"無視");
  ASSERT_EQ(s->downloadColumns.GetCount(), 20);
  EXPECT_EQ(s->downloadColumns.Entries()[0].name, L"名");
  EXPECT_EQ(s->downloadColumns.Entries()[19].width, 7);
  const std::string xml = Save(*s);
  // The input gave only enable; the name comes from the default, and the number 1 is written as
  // "true".
  EXPECT_NE(xml.find("<ignore enable=\"false\" name=\"無視\" number=\"true\"/>"), std::string::npos);
  EXPECT_EQ(xml.find("unknown"), std::string::npos);
  EXPECT_EQ(xml.find("bogus"), std::string::npos);
}

TEST_F(VisualFileTest, FontsFallBackAsAWhole) {
  RecorderSettings s(Environment(dir_.path()));
  SetFaceName(s.fontStatus.font, L"IPAGothic");
  s.fontStatus.point = 12;
  std::string xml = Save(s);
  // Cuts out what lies between the root tags, because Load adds its own. The 20 is the length of
  // the opening tag searched for.
  auto back = Load(xml.substr(xml.find("<root version=\"100\">") + 20, xml.rfind("</root>") - xml.find("<root version=\"100\">") - 20));
  EXPECT_EQ(FaceName(back->fontStatus.font), L"IPAGothic");
  EXPECT_EQ(back->fontStatus.point, 12);
  // The search relies on 12 having been given to the status font alone. The 13 characters erased
  // next are the leading blank, lfPoint, the equals sign and the quoted 12.
  const std::size_t at = xml.find(" lfPoint=\"12\"");
  xml.erase(at, 13);
  WriteBytes(dir_ / "Visual.xml", xml);
  RecorderSettings again(Environment(dir_.path()));
  again.ReadVisualXml();
  // The face name IPAGothic is still in the file, yet one missing attribute sends both the face
  // and the size back to the defaults, rather than mixing stored and default values.
  EXPECT_EQ(again.fontStatus.font, DialogFont());
  EXPECT_EQ(again.fontStatus.point, 9);
}

TEST_F(VisualFileTest, TemplatesAndSortEntriesAsStored) {
  auto s = Load(
      "<template><item name=\"a\" enable=\"1\"/><item name=\"b\"><column title=\"c\"/></item><item/></template>"
      "<sort><item terget=\"1,2\" greater=\"1,,0\"/><item name=\"x\" terget=\"3,4,5\" toggle=\"0,0,0\"/></sort>");
  ASSERT_EQ(s->templates.GetCount(), 3);
  TemplateItem t;
  s->templates.GetAt(0, t);
  EXPECT_EQ(t.check, 1);
  EXPECT_EQ(t.columns.GetCount(), 0);
  s->templates.GetAt(2, t);
  // An item without attributes still counts as a template and gets the default name, unchecked.
  EXPECT_EQ(t.name, L"テンプレート");
  EXPECT_EQ(t.check, 0);
  s->templates.GetAt(1, t);
  EXPECT_EQ(Titles(t.columns), std::vector<std::wstring>{L"c"});
  // The sort element carries no attributes of its own, so these three are defaults.
  EXPECT_EQ(s->sortEnable, 1);
  EXPECT_EQ(s->sortIndex, 0);
  EXPECT_EQ(s->sortToggle, 0);
  ASSERT_EQ(s->sortMenu.GetCount(), 2);
  MenuSortItem m;
  s->sortMenu.GetAt(0, m);
  // A triple needs three places: "1,2" has two, so all the targets become -1. "1,,0" has three
  // with a blank one, which reads as 0 and gives 1, 0, 0. The missing toggle becomes 1, 1, 1.
  EXPECT_EQ(m, (MenuSortItem{0, L"ソート", {-1, -1, -1}, {1, 0, 0}, {1, 1, 1}}));
  s->sortMenu.GetAt(1, m);
  EXPECT_EQ(m.targets, (std::array<int, 3>{3, 4, 5}));
  EXPECT_EQ(m.toggle, (std::array<int, 3>{0, 0, 0}));
  // The attribute keeps its historical spelling both ways.
  const std::string xml = Save(*s);
  EXPECT_NE(xml.find("<item enable=\"false\" name=\"x\" terget=\"3,4,5\" greater=\"0,0,0\" toggle=\"0,0,0\"/>"),
            std::string::npos);
  EXPECT_EQ(xml.find("target=\"3,4,5\""), std::string::npos);
}

TEST_F(VisualFileTest, ColumnElements) {
  auto s = Load(
      "<format><column enable=\"true\" target=\"3,-1,-1\"><line enable=\"1\"><left format=\"$0\" bold=\"true\"/>"
      "<center text=\"255\"/></line><line/></column><column target=\"1,2,3,4\" width=\"x\"/></format>");
  ASSERT_EQ(s->columnFormat.GetCount(), 2);
  const ColumnFormat& first = s->columnFormat.columns[0];
  EXPECT_EQ(first.sortKeys.target, (std::array<int, 3>{3, -1, -1}));
  ASSERT_EQ(first.GetLineCount(), 2);
  EXPECT_EQ(first.line[0].enable, 1);
  EXPECT_EQ(first.line[0].left.format, L"$0");
  EXPECT_EQ(first.line[0].left.bold, 1);
  EXPECT_EQ(first.line[0].center.text, 255u);
  EXPECT_EQ(first.line[1].enable, 0);
  const ColumnFormat& second = s->columnFormat.columns[1];
  // Four numbers are refused just as two are: nothing of "1,2,3,4" is kept. Likewise the width "x"
  // is no number and gives the default 50.
  EXPECT_EQ(second.sortKeys.target, (std::array<int, 3>{-1, -1, -1}));
  EXPECT_EQ(second.width, 50);
  EXPECT_EQ(second.enable, 0);
  EXPECT_EQ(second.GetLineCount(), 0);

  // A check flag of 2 is written "true"; a missing part is written with its defaults.
  s->columnFormat.columns[1].enable = 2;
  const std::string xml = Save(*s);
  EXPECT_NE(xml.find("<right format=\"\" small=\"false\" bold=\"false\" link=\"false\" enableText=\"false\" text=\"0\"/>"),
            std::string::npos);
  // Takes the body from behind the first '>' that follows "<root", so this cut does not depend on
  // the length of the opening tag.
  auto back = Load(xml.substr(xml.find('>', xml.find("<root")) + 1, xml.rfind("</root>") - xml.find('>', xml.find("<root")) - 1));
  // The 2 does not survive the round trip: it was written as "true", and that reads back as 1.
  EXPECT_EQ(back->columnFormat.columns[1].enable, 1);
}

TEST(DefaultTemplatesTest, PresetContents) {
  // One row for each preset, in the order of DefaultTemplates(). For example {7, 1, 1} means seven
  // columns, one line in the first of them, and column 1 stretching.
  struct Expect {
    std::size_t columns;
    std::size_t firstColumnLines;
    int stretching;  // index of the one column that stretches, -1 for none
  } expected[] = {{13, 1, -1}, {7, 1, 1}, {3, 1, 1}, {3, 2, 0}, {3, 2, 0}, {1, 2, 0}};
  ASSERT_EQ(DefaultTemplates().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    ColumnFormatList list;
    MakeTemplateOneLine(list);  // a maker replaces whatever the list held
    DefaultTemplates()[i].make(list);
    ASSERT_EQ(list.columns.size(), expected[i].columns) << DefaultTemplates()[i].name;
    EXPECT_EQ(list.columns[0].line.size(), expected[i].firstColumnLines);
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
      const ColumnFormat& column = list.columns[c];
      // With -1 as the expected index no column matches, so stretch must be 0 throughout that
      // preset.
      EXPECT_EQ(column.stretch, static_cast<int>(c) == expected[i].stretching ? 1 : 0);
      EXPECT_EQ(column.enable, 1);
      EXPECT_EQ(column.sortKeys.toggle, (std::array<int, 3>{1, 1, 1}));
      if (column.stretch) {
        EXPECT_EQ(column.title, L"チャンネル詳細");
      }
      for (const LineFormat& line : column.line) EXPECT_EQ(line.enable, 1);
    }
  }
  ColumnFormatList one;
  MakeTemplateOneLine(one);
  EXPECT_EQ(one.columns[1].sortKeys.target, (std::array<int, 3>{23, 17, 22}));
  EXPECT_EQ(one.columns[2].sortKeys.target, (std::array<int, 3>{-1, 7, 6}));
  EXPECT_EQ(one.columns[2].sortKeys.greater, (std::array<int, 3>{0, 1, 1}));
  EXPECT_EQ(one.columns[12].hint, L"$2");

  ColumnFormatList filter;
  MakeTemplateTwoLinesFilter(filter);
  const LinePart& centre = filter.columns[0].line[0].center;
  EXPECT_EQ(centre.format, L"$L");
  EXPECT_EQ(centre.small, 1);
  EXPECT_EQ(centre.enableText, 1);
  EXPECT_EQ(centre.text, RGB(128, 128, 128));
  ColumnFormatList two;
  MakeTemplateTwoLines(two);
  // The plain two-line preset leaves this part empty where the filter preset above shows $L.
  EXPECT_EQ(two.columns[0].line[0].center.format, L"");
  EXPECT_EQ(two.columns[0].line[0].left.bold, 1);
  EXPECT_EQ(two.columns[0].line[0].right.format, L"$J");
  EXPECT_EQ(two.columns[1].hint, L"$6/ $7$n$F");

  ColumnFormatList simple;
  MakeTemplateTwoLinesSimple(simple);
  EXPECT_EQ(simple.columns[0].line[0].right.format, L"$6/ $7");
  EXPECT_EQ(simple.columns[0].line[0].right.small, 1);
  EXPECT_EQ(simple.columns[0].hint, L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}");
}

TEST(ListDataTest, EditsUnderTheLock) {
  ListData<MenuSortItem> list;
  list.Add({1, L"a", {-1, -1, -1}, {0, 0, 0}, {1, 1, 1}});
  list.Add({0, L"b", {1, -1, -1}, {0, 0, 0}, {1, 1, 1}});
  list.Add({1, L"c", {-1, -1, 6}, {0, 0, 0}, {1, 1, 1}});
  // The first entry cannot go up nor the last one down. Moving entry 0 down then turns a, b, c
  // into b, a, c.
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_TRUE(list.MoveDown(0));
  MenuSortItem item;
  // Only checked entries with at least one key are offered.
  ASSERT_TRUE(list.GetEnabledAt(0, item));
  // The index counts offered entries, not list positions: b is unchecked and a has no key, so c at
  // position 2 is number 0 and there is no number 1.
  EXPECT_EQ(item.name, L"c");
  EXPECT_FALSE(list.GetEnabledAt(1, item));
  // The first argument is the key position, the second the entry and the third the value. Target
  // value 0 leaves a with -1, and a greater value of 5 is stored as 1. Key 3 and entry 3 are both
  // out of range.
  EXPECT_TRUE(list.SetTarget(0, 1, 0));
  EXPECT_TRUE(list.SetGreater(2, 1, 5));
  EXPECT_FALSE(list.SetToggle(3, 1, 0));
  EXPECT_FALSE(list.SetToggle(0, 3, 0));
  list.GetAt(1, item);
  EXPECT_EQ(item.name, L"a");
  EXPECT_EQ(item.targets[0], -1);
  EXPECT_EQ(item.descending[2], 1);
  EXPECT_TRUE(list.ToggleCheck(1));
  int check = -1;
  EXPECT_TRUE(list.GetCheck(1, check));
  EXPECT_EQ(check, 0);
  EXPECT_TRUE(list.RemoveAt(0));
  EXPECT_FALSE(list.RemoveAt(2));
  ListData<MenuSortItem> copy;
  copy.Assign(list);
  EXPECT_EQ(copy.Items(), list.Items());
  copy.Clear();
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_FALSE(copy.GetItem(0, &item));
}

TEST(ListDataTest, CopiesInAndOut) {
  ListData<MenuSortItem> list;
  MenuSortItem item;
  item.check = 1;
  item.name = L"名前順";
  item.targets = {0, -1, 21};
  list.Add(item);
  MenuSortItem out;
  EXPECT_TRUE(list.GetItem(0, &out));
  EXPECT_EQ(out, item);
  // Changing the copy handed out must not reach the list, which the next read proves.
  out.name = L"changed";
  EXPECT_TRUE(list.GetItem(0, &out));
  EXPECT_EQ(out.name, L"名前順");
  EXPECT_FALSE(list.GetItem(1, &out));
  EXPECT_FALSE(list.GetItem(0, nullptr));
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(ColumnFormatAppendsTest, CopiesAreDeepAndPositionsChecked) {
  ColumnFormatList source;
  MakeTemplateTwoLines(source);
  ColumnFormatList target;
  MakeTemplateOneLine(target);
  target.Assign(source);
  // The target held the columns of another preset before, so a count of 3 shows that Assign
  // replaces instead of appending.
  ASSERT_EQ(target.GetCount(), 3);
  source.columns[0].title = L"changed";
  source.columns[0].ClearLines();
  ColumnFormat column;
  ASSERT_TRUE(target.GetAt(0, column));
  EXPECT_EQ(column.title, L"チャンネル詳細");
  EXPECT_EQ(column.GetLineCount(), 2);
  EXPECT_FALSE(target.GetAt(-1, column));
  EXPECT_FALSE(target.GetAt(3, column));
  // The result is a success flag, neither index nor count: the new line sits at index 2 and the
  // count becomes 3.
  EXPECT_EQ(column.AddLine(LineFormat()), 1);
  EXPECT_EQ(column.GetLineCount(), 3);
}

}  // namespace
