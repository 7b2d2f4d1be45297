/*
 * Checks how filters are read from and written to Filter.xml, using real files in a temporary
 * folder. Load stores XML text and reads it into a new settings object, and Save writes an object
 * and returns the file's bytes. Some tests compare fields or text directly; others send the output
 * of Save back through Load and compare whole items.
 */
#include <gtest/gtest.h>

#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/tests/SettingsTestUtil.h"

using namespace qvl;
using namespace qvl::settings;
using namespace qvl::settings::test;

namespace {

class FilterFileTest : public ::testing::Test {
 protected:
  // The name has to be the one ReadFilterXml looks for in the environment's folder.
  std::unique_ptr<RecorderSettings> Load(const std::string& xml) {
    WriteBytes(dir_ / "Filter.xml", xml);
    auto s = std::make_unique<RecorderSettings>(Environment(dir_.path()));
    s->ReadFilterXml();
    return s;
  }
  std::string Save(RecorderSettings& s) {
    EXPECT_TRUE(s.SaveFilterXml());
    return ReadBytes(dir_ / "Filter.xml");
  }

  qvl::testing::TempDir dir_;
};


TEST_F(FilterFileTest, AnItemWithOnlyANameGetsTheItemDefaults) {
  auto s = Load("<root version=\"99\"><item name=\"n\"/><item/></root>");
  // The version is kept as read, although a save writes 100.
  EXPECT_EQ(s->filterVersion, 99);
  ASSERT_EQ(s->filters.GetCount(), 2);
  CReserveList::CItem item;
  ASSERT_TRUE(s->filters.GetItem(0, &item));
  // A default-constructed item is the reference, so the reader's defaults must match the type's
  // own. The literal checks below still fail if both are changed together.
  CReserveList::CItem expected;
  expected.name = L"n";
  EXPECT_EQ(item, expected);
  EXPECT_TRUE(item.channelName);
  EXPECT_EQ(item.andFlags, 2);
  EXPECT_EQ(item.notFlags, 2);
  EXPECT_TRUE(item.icase && item.width && item.sort && item.exclusive && item.execute && item.observe &&
              item.notify);
  EXPECT_FALSE(item.noTab || item.noAll || item.hide);
  EXPECT_EQ(item.bg, RGB(255, 255, 255));
}

TEST_F(FilterFileTest, InvertedFlagsAndPackedSubSearches) {
  RecorderSettings s(Environment(dir_.path()));
  CReserveList::CItem item;
  item.noTab = true;
  // Two bits are set and two attributes come out true, enable and channelName; the other six under
  // "normal" stay false.
  item.andFlags = 3;
  s.filters.AddItem(item);
  const std::string xml = Save(s);
  // The file holds the positive sense: noTab = true is written as tab="false", and the unset noAll
  // as all="true".
  EXPECT_NE(xml.find("<favorite tab=\"false\" all=\"true\" exclusive=\"true\" player=\"false\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<and enable=\"true\">\n\t\t\t<search/>\n\t\t\t<source/>\n\t\t\t<normal channelName=\"true\" "
                     "genre=\"false\" detail=\"false\" comment=\"false\" artist=\"false\" title=\"false\" "
                     "album=\"false\"/>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<extra ypName=\"false\" ypUrl=\"false\" contactUrl=\"false\" trackContactUrl=\"false\" "
                     "type=\"false\" status=\"false\" id=\"false\" tip=\"false\"/>"),
            std::string::npos);
  auto back = Load(xml);
  CReserveList::CItem read;
  ASSERT_TRUE(back->filters.GetItem(0, &read));
  EXPECT_EQ(read, item);
}

TEST_F(FilterFileTest, EmptyListWritesABareRoot) {
  RecorderSettings s(Environment(dir_.path()));
  EXPECT_EQ(Save(s), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root version=\"100\"/>\n");
}

TEST_F(FilterFileTest, SearchTextsKeepEveryCharacterAndNestedItemsAreIgnored) {
  auto s = Load(
      "<root><item><base><search>  a\nb  </search><source>\t&lt;x&gt;</source></base>"
      "<and><search> y </search></and></item><group><item name=\"nested\"/></group></root>");
  // Only the item directly under the root counts; the one inside "group" is passed over.
  ASSERT_EQ(s->filters.GetCount(), 1);
  CReserveList::CItem item;
  s->filters.GetItem(0, &item);
  EXPECT_EQ(item.search, L"  a\nb  ");
  EXPECT_EQ(item.source, L"\t<x>");
  EXPECT_EQ(item.andSearch, L" y ");
  // The second trip shows that the writer, too, keeps the spaces, the line feed, the tab and the
  // escaped brackets.
  auto again = Load(Save(*s));
  CReserveList::CItem read;
  again->filters.GetItem(0, &read);
  EXPECT_EQ(read, item);
}

TEST_F(FilterFileTest, BadValuesFallBackOneByOne) {
  // A bad value spoils its own attribute alone: "30min" does not convert completely and gives 0,
  // while max="90" beside it is kept. For the unsigned colour, "-1" gives 0 instead of wrapping
  // round to 4294967295.
  auto s = Load(
      "<root><item enable=\"yes\" favorite=\"1\"><common text=\"-1\" bg=\"255\"/><time enableMin=\"true\" "
      "min=\"30min\" max=\"90\"/></item></root>");
  CReserveList::CItem item;
  s->filters.GetItem(0, &item);
  EXPECT_FALSE(item.enable);
  EXPECT_TRUE(item.favorite);
  EXPECT_EQ(item.text, 0u);
  EXPECT_EQ(item.bg, 255u);
  EXPECT_TRUE(item.timeEnableMin);
  EXPECT_EQ(item.timeMin, 0);
  EXPECT_EQ(item.timeMax, 90);
}

}  // namespace
