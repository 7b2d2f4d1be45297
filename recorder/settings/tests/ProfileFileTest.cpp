/*
 * Checks how the profile, Quorvel.xml plus the search history in Search.txt, is read into a
 * settings object and written back. A test either writes a document body through the fixture and
 * reads it, or sets members directly and saves, and then looks at the members or the bytes on
 * disk. A second object opened on the same folder stands for the next start of the program, so
 * state passes between the two through the files alone.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/file/PathText.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/StoreChannelSettings.h"
#include "recorder/settings/StoreRecordingSettings.h"
#include "recorder/settings/StoreTemplateSettings.h"
#include "recorder/settings/tests/SettingsTestUtil.h"

namespace fs = std::filesystem;
using namespace qvl;
using namespace qvl::settings;
using namespace qvl::settings::test;

namespace {

class ProfileFileTest : public ::testing::Test {
 protected:
  // Loads a Quorvel.xml holding `body` below the root element.
  std::unique_ptr<RecorderSettings> LoadProfile(const std::string& body) {
    WriteBytes(dir_ / "Quorvel.xml", Profile(body));
    auto s = std::make_unique<RecorderSettings>(Environment(dir_.path()));
    s->ReadProfileXml();
    return s;
  }

  qvl::testing::TempDir dir_;
};


// Loading from an empty folder fills in the built-in lists and values without creating files; they
// appear with the first save.
TEST_F(ProfileFileTest, FirstStartWithoutFilesGivesEveryDefault) {
  RecorderSettings s(Environment(dir_.path()));
  s.LoadSettings();
  EXPECT_EQ(s.boot, 1);
  EXPECT_EQ(s.networkBaseTimeout, 10000);
  EXPECT_EQ(s.networkBaseHost, L"localhost:7144");
  EXPECT_EQ(s.downloadBasePath, qvl::file::FromPath(dir_.path()) + L"/");
  EXPECT_EQ(s.browserOtherPath, L"QVLBrowser/QVLBrowser");
  ASSERT_EQ(s.yellowPages.GetCount(), 7);
  std::wstring name;
  s.yellowPages.GetName(2, name);
  EXPECT_EQ(name, L"芝");
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(s.yellowPages.GetEnabled(i));
    EXPECT_TRUE(s.yellowPages.GetTab(i));
    EXPECT_EQ(s.yellowPages.GetBgColor(i), RGB(255, 255, 255));
  }
  ASSERT_EQ(s.players.GetCount(), 4);
  std::wstring path, arg;
  s.players.GetPath(0, path);
  s.players.GetArguments(0, arg);
  EXPECT_EQ(path, L"QVLPlayer/QVLPlayer");
  EXPECT_EQ(arg, L"\"$x\" \"$0\" \"$3\"");
  EXPECT_TRUE(s.players.GetEnabled(0));
  EXPECT_TRUE(s.players.GetBrowser(3));
  EXPECT_FALSE(s.players.GetVerify(3));
  EXPECT_EQ(s.tools.GetCount(), 0);
  EXPECT_EQ(s.blockList.GetCount(), 0);
  EXPECT_EQ(s.filters.GetCount(), 0);
  // One width per default column of the download list (the comma that was a blank is mended).
  EXPECT_EQ(s.listDownloadWidth.size(), s.listDownloadOrder.size());
  EXPECT_EQ(s.listDownloadWidth.size(), 18u);
  EXPECT_EQ(s.windowPlacement.showCmd, SW_RESTORE);
  // The default window is 640 by 480, centred on the 1920 by 1080 desktop of the test environment:
  // left is (1920 - 640) / 2 = 640 and top is (1080 - 480) / 2 = 300.
  EXPECT_EQ(s.windowPlacement.rcNormalPosition, (RECT{640, 300, 1280, 780}));
  EXPECT_TRUE(s.damagedFiles.empty());
  EXPECT_FALSE(fs::exists(dir_ / "Quorvel.xml"));

  ASSERT_TRUE(s.SaveSettings());
  EXPECT_TRUE(fs::exists(dir_ / "Quorvel.xml"));
  EXPECT_TRUE(fs::exists(dir_ / "Filter.xml"));
  EXPECT_TRUE(fs::exists(dir_ / "Visual.xml"));
  // ReadBytes gives a marker text when there is nothing to read, so an empty string here shows
  // that the file was written with no history in it.
  EXPECT_EQ(ReadBytes(dir_ / "Search.txt"), "");
}

// Reading raises the counter and saving stores it. A profile without `boot` reads as 1; once that
// is saved, the next read gives 2.
TEST_F(ProfileFileTest, StartCounterCountsUpAndStopsAtTheLargestValue) {
  EXPECT_EQ(LoadProfile("<x/>")->boot, 1);
  WriteBytes(dir_ / "Quorvel.xml", Profile(""));
  {
    RecorderSettings s(Environment(dir_.path()));
    s.ReadProfileXml();
    s.SaveProfileXml();
    RecorderSettings again(Environment(dir_.path()));
    again.ReadProfileXml();
    EXPECT_EQ(again.boot, 2);
  }
  EXPECT_EQ(LoadProfile("")->boot, 1);
  auto s = std::make_unique<RecorderSettings>(Environment(dir_.path()));
  // One more than this would overflow a signed int, so the largest value is kept unchanged.
  WriteBytes(dir_ / "Quorvel.xml", "<root boot=\"2147483647\"/>");
  s->ReadProfileXml();
  EXPECT_EQ(s->boot, INT_MAX);
}

// Values out of range are treated differently by member. `shutdown.wait` -3 becomes 1 and
// `refresh.drop` 1000 becomes 999, the nearer bound. `refresh.auto` 31 goes to 10 and
// `player.auto` 11 to 1, a fixed value instead of the nearer bound. `download.limit.download` and
// `shutdown.operation` keep what was read, -4 and 7.
TEST_F(ProfileFileTest, ClampsAfterReading) {
  struct Case {
    const char* element;
    const char* attribute;
    const char* text;
    int RecorderSettings::*member;
    int expected;
  } cases[] = {
      {"shutdown.wait", "time", "0", &RecorderSettings::shutdownWaitTime, 1},
      {"shutdown.wait", "time", "-3", &RecorderSettings::shutdownWaitTime, 1},
      {"shutdown.wait", "time", "7", &RecorderSettings::shutdownWaitTime, 7},
      {"shutdown.inactive", "execute", "0", &RecorderSettings::shutdownInactiveExecute, 1},
      {"shutdown.inactive", "expire", "-1", &RecorderSettings::shutdownInactiveExpire, 1},
      {"refresh.auto", "interval", "31", &RecorderSettings::refreshAutoInterval, 10},
      {"refresh.auto", "interval", "0", &RecorderSettings::refreshAutoInterval, 10},
      {"refresh.auto", "interval", "30", &RecorderSettings::refreshAutoInterval, 30},
      {"refresh.drop", "delete", "1000", &RecorderSettings::refreshDropDelete, 999},
      {"refresh.drop", "delete", "0", &RecorderSettings::refreshDropDelete, 1},
      {"player.auto", "max", "11", &RecorderSettings::playerAutoMax, 1},
      {"player.auto", "max", "-1", &RecorderSettings::playerAutoMax, 1},
      {"player.auto", "max", "0", &RecorderSettings::playerAutoMax, 0},
      {"download.limit.download", "max", "-4", &RecorderSettings::downloadLimitDownloadMax, -4},
      {"shutdown.operation", "type", "7", &RecorderSettings::shutdownOperationType, 7},
  };
  for (const Case& c : cases) {
    std::string element = c.element, open, close;
    // Turns the dotted path into nested tags. For "shutdown.wait" the first pass finds the dot at
    // 8, opens `shutdown` and moves start to 9; the second finds no dot and writes `wait` with the
    // attribute as a self-closed tag.
    for (std::size_t start = 0;;) {
      std::size_t dot = element.find('.', start);
      std::string name = element.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      if (dot == std::string::npos) {
        open += "<" + name + " " + c.attribute + "=\"" + c.text + "\"/>";
        break;
      }
      open += "<" + name + ">";
      // Prepended so that inner elements close first: "download.limit.download" ends by closing
      // `limit` and then `download`.
      close = "</" + name + ">" + close;
      start = dot + 1;
    }
    auto s = LoadProfile(open + close);
    EXPECT_EQ((*s).*c.member, c.expected) << c.element << " " << c.attribute << "=" << c.text;
  }
}

// A value that does not parse affects its own member alone: "5000ms" gives the default 10000 while
// `host` in the same element is still taken, and "yes" gives the default 1 for `gzip`.
TEST_F(ProfileFileTest, BadValuesTakeTheirOwnDefaultOnly) {
  auto s = LoadProfile(
      "<network><base timeout=\"5000ms\" host=\"peer:7145\"/><global gzip=\"yes\" enableProxy=\"1\"/></network>"
      "<tab><main drag=\"0\" last=\"4\"/></tab>");
  EXPECT_EQ(s->networkBaseTimeout, 10000);
  EXPECT_EQ(s->networkBaseHost, L"peer:7145");
  EXPECT_EQ(s->networkGlobalGzip, 1);
  EXPECT_EQ(s->networkGlobalEnableProxy, 1);
  EXPECT_EQ(s->tabMainDrag, 0);
  EXPECT_EQ(s->tabMainLast, 4);
}

// The sort triples need three numbers: "3,4" has two, so the whole triple is 0,0,0. The column
// lists are read piece by piece: the empty piece in "100,,60" counts as 0, and "80 50" yields its
// leading 80.
TEST_F(ProfileFileTest, IntegerListsAndSortTriples) {
  auto s = LoadProfile(
      "<list><sort target=\"3,4\" greater=\"1,0,1\"/><channel width=\"100,,60\" order=\"80 50,1\"/></list>");
  EXPECT_EQ(s->listSortTarget, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(s->listSortGreater, (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ(s->listChannelWidth, (std::vector<int>{100, 0, 60}));
  EXPECT_EQ(s->listChannelOrder, (std::vector<int>{80, 1}));
}

TEST_F(ProfileFileTest, WindowPlacementIsTakenOnlyAsAWhole) {
  const std::string full =
      "<window><windowPlacement length=\"44\" flags=\"2\" showCmd=\"3\"><ptMinPosition x=\"-1\" y=\"-1\"/>"
      "<ptMaxPosition x=\"-8\" y=\"-8\"/><rcNormalPosition left=\"10\" top=\"20\" right=\"810\" bottom=\"620\"/>"
      "</windowPlacement></window>";
  auto s = LoadProfile(full);
  EXPECT_EQ(s->windowPlacement.flags, 2u);
  EXPECT_EQ(s->windowPlacement.showCmd, SW_RESTORE);
  EXPECT_EQ(s->windowPlacement.ptMaxPosition, (POINT{-8, -8}));
  EXPECT_EQ(s->windowPlacement.rcNormalPosition, (RECT{10, 20, 810, 620}));

  std::string noRight = full;
  // Twelve characters are the leading space plus right="810", so one attribute goes and the XML
  // stays well formed.
  noRight.replace(noRight.find(" right=\"810\""), 12, "");
  s = LoadProfile(noRight);
  WINDOWPLACEMENT expected;
  // Built from the same desktop that the test environment passes in. Without `right` the stored
  // flags and positions are dropped too, hence flags 0 instead of 2 below.
  DefaultWindowPlacement(expected, {0, 0, 1920, 1080});
  expected.showCmd = SW_RESTORE;
  EXPECT_EQ(s->windowPlacement, expected);
  EXPECT_EQ(s->windowPlacement.flags, 0u);
}

TEST_F(ProfileFileTest, ListSections) {
  // An empty `yellowPage` element counts like a missing one and brings the seven built-in entries,
  // while the unknown `other` element inside `block` is skipped.
  auto s = LoadProfile(
      "<yellowPage/>"
      "<block><item enable=\"true\" autoPlayer=\"true\" name=\"a\" host=\"b\"/><other/></block>"
      "<player><item path=\"mpv\" arg=\"$x\" type=\"FLV\"/></player>");
  EXPECT_EQ(s->yellowPages.GetCount(), 7);
  ASSERT_EQ(s->blockList.GetCount(), 1);
  // 65 is 1 + 64, two bits for the two attributes that the item sets to true.
  EXPECT_EQ(s->blockList.GetFlags(0), 65u);
  EXPECT_EQ(s->blockList.GetHost(0), L"b");
  ASSERT_EQ(s->players.GetCount(), 1);
  EXPECT_FALSE(s->players.GetEnabled(0));
  EXPECT_TRUE(s->players.GetVerify(0));

  s = LoadProfile("<yellowPage><item all=\"false\"/></yellowPage>");
  ASSERT_EQ(s->yellowPages.GetCount(), 1);
  std::wstring text;
  s->yellowPages.GetName(0, text);
  EXPECT_EQ(text, L"YP");
  s->yellowPages.GetUrl(0, text);
  EXPECT_EQ(text, L"http://");
  // The getter is the inverse of the stored attribute: all="false" makes it return true.
  EXPECT_TRUE(s->yellowPages.GetNoAllList(0));
  ASSERT_TRUE(s->SaveProfileXml());
  const std::string saved = ReadBytes(dir_ / "Quorvel.xml");
  EXPECT_NE(saved.find("<item enable=\"false\" name=\"YP\" url=\"http://\" namespace=\"\" tab=\"false\" all=\"false\""),
            std::string::npos);
  // Empty block and tool lists write no element; the player element stays for player.auto.
  EXPECT_EQ(saved.find("<block"), std::string::npos);
  EXPECT_EQ(saved.find("<tool"), std::string::npos);
  EXPECT_NE(saved.find("<auto max=\"5\"/>"), std::string::npos);
}

// The save leaves out an empty list, so the next start finds no `yellowPage` element and fills in
// the seven built-in entries, as on a first start.
TEST_F(ProfileFileTest, AnEmptiedYellowPageListComesBackBuiltIn) {
  RecorderSettings s(Environment(dir_.path()));
  s.ReadProfileXml();
  while (s.yellowPages.GetCount() > 0) s.yellowPages.Remove(0);
  ASSERT_TRUE(s.SaveProfileXml());
  EXPECT_EQ(ReadBytes(dir_ / "Quorvel.xml").find("yellowPage"), std::string::npos);
  RecorderSettings again(Environment(dir_.path()));
  again.ReadProfileXml();
  EXPECT_EQ(again.yellowPages.GetCount(), 7);
}

// With a shutdown requested the file gets enable="false", while the member keeps its 1: the change
// is made on the way to the file, not in memory.
TEST_F(ProfileFileTest, ObserveIsSavedOffWhileAnEndActionRuns) {
  RecorderSettings s(Environment(dir_.path()));
  s.observeBaseEnable = 1;
  s.shutdownRequested = 1;
  ASSERT_TRUE(s.SaveProfileXml());
  EXPECT_NE(ReadBytes(dir_ / "Quorvel.xml").find("<base enable=\"false\" begin=\"0\" end=\"1439\""),
            std::string::npos);
  EXPECT_EQ(s.observeBaseEnable, 1);
}

// Entries are joined by line feeds with no final one. Reading also takes CRLF line ends and drops
// blank lines, so "abc", an empty line and "def" give two entries.
TEST_F(ProfileFileTest, SearchHistoryTravelsWithTheProfile) {
  RecorderSettings s(Environment(dir_.path()));
  s.searchHistory = {L"abc", L"日本語", L"x"};
  ASSERT_TRUE(s.SaveProfileXml());
  EXPECT_EQ(ReadBytes(dir_ / "Search.txt"), "abc\n日本語\nx");
  WriteBytes(dir_ / "Search.txt", "abc\r\n\r\ndef\r\n");
  RecorderSettings again(Environment(dir_.path()));
  again.ReadProfileXml();
  EXPECT_EQ(again.searchHistory, (std::vector<std::wstring>{L"abc", L"def"}));
}

// The views are built before the values are set, so these checks fail if a view copies the
// settings at construction instead of reading them when asked.
TEST_F(ProfileFileTest, StoreViewsReadTheCurrentValues) {
  RecorderSettings s(Environment(dir_.path()));
  StoreChannelSettings channel(s);
  StoreTemplateSettings templates(s);
  StoreRecordingSettings recording(s);
  s.SetText(&RecorderSettings::networkBaseHost, L"node:7146");
  s.SetText(&RecorderSettings::downloadFormatFilename, L"$0");
  s.refreshDropDelete = 50;
  s.extra = 508117235;
  EXPECT_EQ(channel.NetworkBaseHost(), L"node:7146");
  EXPECT_EQ(channel.RefreshDropDelete(), 50);
  EXPECT_TRUE(channel.NetworkGlobalGzip());
  EXPECT_EQ(templates.DownloadFormatFilename(), L"$0");
  EXPECT_EQ(templates.StatusFormat(), L"$3");
  qvl::recording::RecordingOptions options = recording.Get();
  EXPECT_EQ(options.networkBaseHost, L"node:7146");
  EXPECT_EQ(options.downloadBasePath, qvl::file::FromPath(dir_.path()) + L"/");
  EXPECT_EQ(options.extra, 508117235);
  EXPECT_EQ(options.downloadDivideByteCount, 4000);
}

}  // namespace
