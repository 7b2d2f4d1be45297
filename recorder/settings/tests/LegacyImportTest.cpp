/*
 * Checks how RecorderSettings takes over an older settings folder made of INI files. Each test
 * describes the old files as rows or raw bytes, and the helpers turn these into INI text and
 * checksummed hex blocks. The fixture writes them into a temporary folder and loads a settings
 * object from it, and the test then reads the members back. Files have to be in the folder before
 * the load, because LoadSettings works on what it finds there. Later tests also save the result as
 * XML and load again, to see which source wins and that nothing changes on the way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file/PathText.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/IniFile.h"
#include "recorder/settings/LegacyImport.h"
#include "recorder/settings/tests/SettingsTestUtil.h"

namespace fs = std::filesystem;
using namespace qvl;
using namespace qvl::settings;
using namespace qvl::settings::test;
using S = RecorderSettings;
using namespace std::string_literals;

namespace {

// Counts the columns by building the preset, so the expectations below follow the preset when its
// columns change instead of holding a fixed number.
int SimplePresetColumns() {
  ColumnFormatList preset;
  MakeTemplateOneLineSimple(preset);
  return preset.GetCount();
}

// A block in the profile-struct text form: upper-case hex pairs, then the byte sum as checksum.
std::string StructText(const void* data, std::size_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::string text;
  // The sum may grow past one byte, but only its low eight bits are written. The bytes 01 FF add
  // up to 0x100 and so give the text "01FF00". A block of n bytes always has 2n + 2 characters.
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
    sum += bytes[i];
  }
  text += kHex[(sum >> 4) & 15];
  text += kHex[sum & 15];
  return text;
}

// Takes the value by reference, so an array keeps its type and sizeof covers all its elements:
// three 32-bit integers give 12 bytes and 26 characters. The raw memory is dumped as it stands,
// padding and byte order included, so this suits only plain data without pointers.
template <class T>
std::string StructText(const T& value) {
  return StructText(&value, sizeof(value));
}

// INI text from (section, key, value) rows, sections in first-seen order, CR LF line ends.
struct Row {
  std::string section, key, value;
};
// The map sorts its sections by name, so the vector keeps the order in which they first appear.
// Rows of one section end up under a single header even when other sections stand between them.
// Nothing is escaped: a line break inside a value would start a new INI line.
std::string Ini(const std::vector<Row>& rows) {
  std::vector<std::string> order;
  std::map<std::string, std::string> bodies;
  for (const Row& row : rows) {
    // This has to come before the next statement, whose operator[] creates the entry. The other
    // way round, count would always find the section and the order would stay empty, giving an
    // empty text.
    if (!bodies.count(row.section)) order.push_back(row.section);
    bodies[row.section] += row.key + "=" + row.value + "\r\n";
  }
  std::string text;
  for (const std::string& section : order) text += "[" + section + "]\r\n" + bodies[section];
  return text;
}

// GoogleTest builds a new fixture object for each test, so every test starts with a folder of its
// own. Tests that loop over cases make a further folder per case instead of using this one.
class LegacyImportTest : public ::testing::Test {
 protected:
  void Write(const char* name, const std::string& bytes) { WriteBytes(dir_ / name, bytes); }

  // Loads the folder as the program does at start-up.
  std::unique_ptr<S> Load() {
    // The settings are built on the folder's path first and filled by LoadSettings afterwards, so
    // a test can call this again to simulate the next program start on the same folder.
    auto s = std::make_unique<S>(Environment(dir_.path()));
    s->LoadSettings();
    return s;
  }
  // Writes the profile even when its text is empty, but creates the other two files only for text
  // that is not empty, so leaving out an argument tests a missing file. Files already put in the
  // folder with Write stay there and take part in the load. Anything else the import should see,
  // such as Search.txt, must therefore be written before this call.
  std::unique_ptr<S> Import(const std::string& profile, const std::string& filter = "",
                            const std::string& visual = "") {
    Write("Quorvel.ini", profile);
    if (!filter.empty()) Write("Filter.ini", filter);
    if (!visual.empty()) Write("Visual.ini", visual);
    return Load();
  }

  qvl::testing::TempDir dir_;
};


TEST_F(LegacyImportTest, MissingKeysTakeTheOlderFilesDefaults) {
  auto s = Import("");  // an empty Quorvel.ini, no other file
  // The start being made counts too: a missing count reads as 0 and becomes 1.
  EXPECT_EQ(s->boot, 1);
  EXPECT_EQ(s->profileVersion, 100);
  EXPECT_EQ(s->tabMainOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(s->shutdownFinalizeEnable, 0);
  EXPECT_EQ(s->shutdownWaitTime, 5);
  EXPECT_EQ(s->yellowPages.GetCount(), 7);
  EXPECT_EQ(s->players.GetCount(), 4);
  EXPECT_EQ(s->tools.GetCount(), 0);
  EXPECT_EQ(s->blockList.GetCount(), 0);
  EXPECT_EQ(s->filters.GetCount(), 0);
  EXPECT_EQ(s->Text(&S::browserOtherPath), L"");
  // Without a stored path, downloads go to the settings folder itself, with a slash at the end.
  EXPECT_EQ(s->Text(&S::downloadBasePath), qvl::file::FromPath(dir_.path()) + L"/");
  EXPECT_EQ(s->search, SearchOptions());
  // The rectangle holds left, top, right and bottom, so this default is a window of 640 by 480 at
  // (640, 300).
  EXPECT_EQ(s->windowPlacement.rcNormalPosition, (RECT{640, 300, 1280, 780}));
  EXPECT_EQ(s->windowPlacement.showCmd, SW_RESTORE);
  ASSERT_EQ(s->mainTabs.GetCount(), 9);
  EXPECT_EQ(s->mainTabs.Entries()[5], (MainTabTable::Entry{true, L"無視", 5, 1}));
  EXPECT_EQ(s->downloadColumns.GetCount(), 20);
  EXPECT_EQ(s->filterColumns.GetCount(), 17);
  EXPECT_EQ(s->menuShowTool, 1);
  EXPECT_EQ(s->fontList.font, DialogFont());
  EXPECT_EQ(s->columnFormat.GetCount(), SimplePresetColumns());
  EXPECT_EQ(s->templates.GetCount(), 6);
  EXPECT_EQ(s->sortMenu.GetCount(), 2);
  EXPECT_EQ(s->notifyAlarmSystem, 0);
}

// Puts one row per key into a single profile and checks that each value lands in its own member,
// so a key wired to the wrong member shows up. The values lie within the accepted ranges; what
// happens outside them is left to the next test.
TEST_F(LegacyImportTest, ProfileKeysFillTheirMembers) {
  struct Case {
    Row row;
    // A pointer to member lets one table name the target of each key, and the loop at the end
    // applies it to the loaded object.
    int S::*member;
    int expected;
  };
  // Most expected values equal the text of the row. Two do not: nBootCount goes from 41 to 42,
  // because loading counts as a start, and bShutDownByDownloadTime turns 7 into 1, because a flag
  // is stored as 0 or 1. All rows share one file, so a section and key may appear here only once.
  const Case cases[] = {
      {{"Version", "nBootCount", "41"}, &S::boot, 42},
      {{"Version", "nINIVer", "508117236"}, &S::extra, 508117236},
      {{"Tab", "nLastMainTab", "3"}, &S::tabMainLast, 3},
      {{"Tab", "bMainTabDrag", "0"}, &S::tabMainDrag, 0},
      {{"Tab", "nLastConfigTab", "6"}, &S::tabConfigLast, 6},
      {{"ShutDown", "bShutDownByLocalTime", "1"}, &S::shutdownFinalizeEnable, 1},
      {{"ShutDown", "bShutDownByDownloadTime", "7"}, &S::shutdownInactiveEnable, 1},
      {{"ShutDown", "nShutDownByDownloadTime", "120"}, &S::shutdownInactiveExecute, 120},
      {{"ShutDown", "nShutDownByWaitDownloadTime", "9"}, &S::shutdownInactiveExpire, 9},
      {{"ShutDown", "bShutDownWait", "0"}, &S::shutdownWaitEnable, 0},
      {{"ShutDown", "nShutDownWait", "3"}, &S::shutdownWaitTime, 3},
      {{"ShutDown", "nShutDownType", "2"}, &S::shutdownOperationType, 2},
      {{"Network", "nUserAgent", "-1"}, &S::networkBaseSelectUserAgent, -1},
      {{"Network", "bUseProxy", "1"}, &S::networkGlobalEnableProxy, 1},
      {{"Network", "iTimeout", "5000"}, &S::networkBaseTimeout, 5000},
      {{"Network", "bGzip", "0"}, &S::networkGlobalGzip, 0},
      {{"Network", "nRelayTimeout", "300"}, &S::networkLocalTimeout, 300},
      {{"Download", "bDownloadSubFolder", "0"}, &S::downloadBaseSubFolder, 0},
      {{"Download", "bFormatUnderbar", "1"}, &S::downloadFormatUnderbar, 1},
      {{"Download", "bFormatFullchar", "0"}, &S::downloadFormatFullwidth, 0},
      {{"Download", "bDownloadMax", "0"}, &S::downloadLimitDownloadEnable, 0},
      {{"Download", "nDownloadMax", "16"}, &S::downloadLimitDownloadMax, 16},
      {{"Download", "nRetryMax", "3"}, &S::downloadLimitRetryMax, 3},
      {{"Download", "nRetryInterval", "30"}, &S::downloadLimitRetryInterval, 30},
      {{"Download", "bRetryStopForeach", "1"}, &S::downloadLimitRetryEnableForeach, 1},
      {{"Download", "nRetryStopForeach", "2"}, &S::downloadLimitRetryForeach, 2},
      {{"Download", "bRetryStop", "0"}, &S::downloadLimitRetryStop, 0},
      {{"Download", "bMaxDuration", "1"}, &S::downloadDivideEnableDuration, 1},
      {{"Download", "nMaxDuration", "90"}, &S::downloadDivideDuration, 90},
      {{"Download", "bMaxByteCount", "1"}, &S::downloadDivideEnableByteCount, 1},
      {{"Download", "nMaxByteCount", "700"}, &S::downloadDivideByteCount, 700},
      {{"PeerCast", "bPeerCastClose", "1"}, &S::peercastBaseClose, 1},
      {{"Player", "nPlayerCount", "0"}, &S::playerAutoMax, 0},
      {{"Browser", "bDefaultBrowser", "0"}, &S::browserBaseDefault, 0},
      {{"Refresh", "bAutoRefreshAtStart", "1"}, &S::refreshAutoStart, 1},
      {{"Refresh", "nAutoRefreshMinute", "30"}, &S::refreshAutoInterval, 30},
      {{"Refresh", "bFirstRefreshNew", "1"}, &S::refreshFirstNew, 1},
      {{"Refresh", "nDropCount", "999"}, &S::refreshDropDelete, 999},
      {{"Refresh", "nDropLimit", "2"}, &S::refreshDropDrop, 2},
      {{"Reserve", "bReserveCheck", "1"}, &S::observeBaseEnable, 1},
      {{"Reserve", "nReserveFirst", "60"}, &S::observeBaseBegin, 60},
      {{"Reserve", "nReserveLast", "120"}, &S::observeBaseEnd, 120},
      {{"Reserve", "bReserveTimeCheck", "1"}, &S::observeBaseAlways, 1},
      {{"List", "nLastSortTarget", "6"}, &S::listSortLastTarget, 6},
      {{"List", "bLastSortGreater", "1"}, &S::listSortLastGreater, 1},
      {{"Notify", "bNotifyNew", "1"}, &S::notifyBaseNew, 1},
      {{"Notify", "bNotifyFavorite", "0"}, &S::notifyBaseFavorite, 0},
      {{"Notify", "bNotifyYPSuccess", "0"}, &S::notifyBaseSuccess, 0},
      {{"Notify", "bNotifyYPFail", "0"}, &S::notifyBaseFail, 0},
      {{"Notify", "bNotifyNewAlarm", "1"}, &S::notifyAlarmEnable, 1},
      {{"Notify", "bNotifySuccessContinue", "0"}, &S::notifyYpSuccess, 0},
      {{"Notify", "bNotifyFailContinue", "0"}, &S::notifyYpFail, 0},
      {{"Notify", "bNotifyTimeout", "1"}, &S::notifyBalloonEnable, 1},
      {{"Notify", "nNotifyTimeout", "3000"}, &S::notifyBalloonTimeout, 3000},
      {{"Operation", "nDBLClickChannel", "2"}, &S::operationChannelDouble, 2},
      {{"Operation", "nDBLClickDownload", "0"}, &S::operationDownloadDouble, 0},
      {{"Operation", "nMDLClickChannel", "3"}, &S::operationChannelMiddle, 3},
      {{"Operation", "nMDLClickDownload", "2"}, &S::operationDownloadMiddle, 2},
  };
  struct TextCase {
    Row row;
    std::wstring S::*member;
    std::wstring expected;
  };
  const TextCase texts[] = {
      {{"Network", "wsUserAgent", "Agent/1.0"}, &S::networkBaseUserAgent, L"Agent/1.0"},
      {{"Network", "wsProxy", "proxy:3128"}, &S::networkGlobalProxy, L"proxy:3128"},
      {{"Network", "wsHost", "127.0.0.1:7145"}, &S::networkBaseHost, L"127.0.0.1:7145"},
      {{"Download", "wsDownloadPath", "/rec/"}, &S::downloadBasePath, L"/rec/"},
      {{"Download", "wsFormatFileName", "$0 $x"}, &S::downloadFormatFilename, L"$0 $x"},
      {{"PeerCast", "wsPeerCastPath", "/opt/peercast"}, &S::peercastBasePath, L"/opt/peercast"},
      {{"Browser", "wsBrowserPath", "/usr/bin/firefox"}, &S::browserBasePath, L"/usr/bin/firefox"},
      {{"Browser", "ws2chBrowserPath", "QVLBrowser/QVLBrowser"}, &S::browserOtherPath, L"QVLBrowser/QVLBrowser"},
      {{"Browser", "ws2chBrowserRegex", "^http://jbbs"}, &S::browserOtherUrl, L"^http://jbbs"},
      {{"Notify", "wsNotifyNewAlarm", "ding.wav"}, &S::notifyAlarmPath, L"ding.wav"},
  };
  // Version 100 keeps the adjustments for older profiles out of the way. With 53, for example, the
  // row nDownloadMax=16 would come out as 10.
  std::vector<Row> rows{{"Version", "nProfileVer", "100"}};
  for (const Case& c : cases) rows.push_back(c.row);
  for (const TextCase& c : texts) rows.push_back(c.row);
  auto s = Import(Ini(rows));
  // The object is dereferenced first because std::unique_ptr has no ->* operator. The streamed
  // section and key tell which row failed.
  for (const Case& c : cases) EXPECT_EQ((*s).*c.member, c.expected) << c.row.section << "/" << c.row.key;
  for (const TextCase& c : texts) EXPECT_EQ(s->Text(c.member), c.expected) << c.row.section << "/" << c.row.key;
  // No row above sets these two, so they must still be 0 after an import that fills so many
  // others.
  EXPECT_EQ(s->peercastInfoRefresh, 0);
  EXPECT_EQ(s->peercastInfoDelete, 0);
}

// Covers values outside their range and the adjustments that depend on nProfileVer. Cases without
// a version row count as version 100, so the older rules do not touch them.
TEST_F(LegacyImportTest, ClampsAndVersionFixes) {
  struct Case {
    std::vector<Row> rows;
    int S::*member;
    int expected;
  };
  // Two kinds of correction occur. Some values move to the nearest bound: nDropCount 5000 becomes
  // 999 and 0 becomes 1. Others fall back to a fixed value: nAutoRefreshMinute 45 becomes 10
  // although 30 is accepted, and nPlayerCount 11 becomes 1, not 10. The boot count at the top of
  // the int range stays there, since adding one would overflow.
  const Case cases[] = {
      {{{"Refresh", "nAutoRefreshMinute", "45"}}, &S::refreshAutoInterval, 10},
      {{{"Refresh", "nAutoRefreshMinute", "0"}}, &S::refreshAutoInterval, 10},
      {{{"Refresh", "nDropCount", "5000"}}, &S::refreshDropDelete, 999},
      {{{"Refresh", "nDropCount", "0"}}, &S::refreshDropDelete, 1},
      {{{"Player", "nPlayerCount", "11"}}, &S::playerAutoMax, 1},
      {{{"Player", "nPlayerCount", "-1"}}, &S::playerAutoMax, 1},
      {{{"Player", "nPlayerCount", "10"}}, &S::playerAutoMax, 10},
      {{{"ShutDown", "nShutDownByDownloadTime", "0"}}, &S::shutdownInactiveExecute, 1},
      {{{"ShutDown", "nShutDownByWaitDownloadTime", "-4"}}, &S::shutdownInactiveExpire, 1},
      {{{"ShutDown", "nShutDownWait", "-3"}}, &S::shutdownWaitTime, 1},
      {{{"Download", "nDownloadMax", "-2"}}, &S::downloadLimitDownloadMax, 0},
      {{{"Download", "nRetryMax", "-1"}}, &S::downloadLimitRetryMax, 0},
      {{{"Download", "nRetryInterval", "-1"}}, &S::downloadLimitRetryInterval, 0},
      {{{"Download", "nRetryStopForeach", "0"}}, &S::downloadLimitRetryForeach, 1},
      {{{"Download", "nMaxDuration", "0"}}, &S::downloadDivideDuration, 1},
      {{{"Download", "nMaxByteCount", "-9"}}, &S::downloadDivideByteCount, 1},
      {{{"Version", "nBootCount", "2147483647"}}, &S::boot, 2147483647},
      {{{"Version", "nBootCount", "x"}}, &S::boot, 1},  // no digits read as 0
      // Before version 54 sixteen downloads meant "no limit", and names kept their blanks.
      {{{"Version", "nProfileVer", "53"}, {"Download", "nDownloadMax", "16"}}, &S::downloadLimitDownloadMax, 10},
      {{{"Version", "nProfileVer", "53"}, {"Download", "nDownloadMax", "16"}}, &S::downloadLimitDownloadEnable, 0},
      {{{"Version", "nProfileVer", "54"}, {"Download", "nDownloadMax", "16"}}, &S::downloadLimitDownloadEnable, 1},
      {{{"Version", "nProfileVer", "53"}, {"Download", "bFormatUnderbar", "0"}}, &S::downloadFormatUnderbar, 1},
      {{{"Version", "nProfileVer", "53"}, {"Download", "bFormatFullchar", "1"}}, &S::downloadFormatFullwidth, 0},
  };
  // Each case gets a fresh folder and a fresh settings object, so nothing from an earlier case can
  // hide a wrong result.
  for (const Case& c : cases) {
    qvl::testing::TempDir dir;
    WriteBytes(dir / "Quorvel.ini", Ini(c.rows));
    S s(Environment(dir.path()));
    s.LoadSettings();
    // The version row, where there is one, stands first, so the last row is the key under test and
    // names the failure.
    EXPECT_EQ(s.*c.member, c.expected) << c.rows.back().key << "=" << c.rows.back().value;
  }
  // A key that is present but empty still gets the standard pattern, because an empty format would
  // leave recordings without a name.
  auto s = Import(Ini({{"Download", "wsFormatFileName", ""}}));
  EXPECT_EQ(s->Text(&S::downloadFormatFilename), L"$0 $Y$M$D $w $h$m$s $x");
}

// Checks how number lists in text form and hex blocks of raw memory are read when they are well
// formed or only slightly odd.
TEST_F(LegacyImportTest, CommaListsAndBlocks) {
  std::int32_t targets[3] = {6, -1, 21};
  std::int32_t greater[3] = {1, 0, 1};
  // One byte per search option, in the order of SearchOptionFields, which the loop below relies on
  // when it pairs field n with byte n.
  std::uint8_t search[19] = {0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0};
  WINDOWPLACEMENT placement;
  placement.showCmd = SW_SHOWMAXIMIZED;
  placement.rcNormalPosition = {10, 20, 810, 620};
  auto s = Import(Ini({
      {"Tab", "vnMainTabOrder", "3,,1"},
      {"List", "vnChannelOrder", "12 34"},
      {"List", "vnChannelWidth", ""},
      {"List", "vnDownloadWidth", "-5x,+6"},
      {"List", "nSortTarget", StructText(targets)},
      {"List", "bSortGreater", StructText(greater)},
      {"Search", "stSearch", StructText(search)},
      {"Window", "stWindow", StructText(placement)},
  }));
  // An empty item between commas counts as 0 and keeps its place, so "3,,1" has three items.
  EXPECT_EQ(s->tabMainOrder, (std::vector<int>{3, 0, 1}));
  // A number ends at the first character that cannot belong to it, and the rest of the item is
  // dropped: "12 34" is a single item, 12. In the same way "-5x" gives -5, and a leading plus sign
  // is accepted.
  EXPECT_EQ(s->listChannelOrder, (std::vector<int>{12}));
  // An empty text is one empty item, so the list becomes {0} and not an empty list. This differs
  // from a missing key, which gives the default order, as the filter columns below show with 0 to
  // 16.
  EXPECT_EQ(s->listChannelWidth, (std::vector<int>{0}));
  EXPECT_EQ(s->listDownloadWidth, (std::vector<int>{-5, 6}));
  EXPECT_EQ(s->listFilterOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(s->listSortTarget, (std::array<int, 3>{6, -1, 21}));
  EXPECT_EQ(s->listSortGreater, (std::array<int, 3>{1, 0, 1}));
  const auto fields = SearchOptionFields();
  for (std::size_t n = 0; n < fields.size(); ++n) EXPECT_EQ(s->search.*fields[n].member, search[n] != 0) << n;
  EXPECT_EQ(s->windowPlacement.rcNormalPosition, (RECT{10, 20, 810, 620}));
  // The block was saved from a maximized window. Its rectangle is kept, but the show command
  // always comes back as SW_RESTORE.
  EXPECT_EQ(s->windowPlacement.showCmd, SW_RESTORE);
}

// A block is used only if its length and its checksum both fit. Otherwise the member takes the
// same default as when the key is absent, and nothing is taken over in part.
TEST_F(LegacyImportTest, BadBlocksCountAsMissing) {
  std::int32_t targets[3] = {6, 6, 6};
  std::string sorted = StructText(targets);
  // Swaps the last digit for one that is sure to differ. Here the bytes add up to 18, which is
  // 0x12, so the text ends in "12" and is turned into "10".
  sorted.back() = sorted.back() == '0' ? '1' : '0';  // wrong checksum
  WINDOWPLACEMENT placement;
  placement.rcNormalPosition = {1, 2, 3, 4};
  auto s = Import(Ini({
      {"List", "nSortTarget", sorted},
      {"Search", "stSearch", "00"},
      {"Window", "stWindow", StructText(placement).substr(2)},  // one byte short
  }));
  EXPECT_EQ(s->listSortTarget, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(s->search, SearchOptions());
  EXPECT_EQ(s->windowPlacement.rcNormalPosition, (RECT{640, 300, 1280, 780}));
}

// Covers the counted lists of the profile: nCount in the section named after the list gives the
// length, and entry n is read from the section with n added to that name. Version 35 is the last
// one for which the quotes around a player argument are removed.
TEST_F(LegacyImportTest, ProfileLists) {
  // The two named flags together make the 65 expected below. The highest bit is added to show that
  // it is not carried over.
  const std::uint32_t blockBits = BlockList::kEnable | BlockList::kAutoPlayer | 0x80000000u;
  auto s = Import(Ini({
      {"Version", "nProfileVer", "35"},
      {"YellowPage", "nCount", "2"},
      {"YellowPage0", "wsName", "TP"},
      {"YellowPage0", "wsURL", "http://temp.orz.hm/yp/"},
      {"YellowPage0", "wsNameSpace", "ns"},
      {"YellowPage0", "bCheck", "1"},
      {"YellowPage0", "bTab", "1"},
      {"YellowPage0", "bNoAllList", "1"},
      {"YellowPage0", "bTextColor", "1"},
      {"YellowPage0", "crTextColor", "255"},
      {"YellowPage0", "bBGColor", "1"},
      {"YellowPage0", "crBGColor", "65280"},
      {"Block", "nCount", "1"},
      {"Block0", "dwBlock", StructText(blockBits)},
      {"Block0", "wsName", "spam"},
      {"Block0", "wsHost", "example"},
      {"Player", "nCount", "2"},
      {"Player0", "bCheck", "1"},
      {"Player0", "wsType", "FLV"},
      {"Player0", "wsPath", "mpv"},
      {"Player0", "wsArg", "\"$x\""},
      {"Player1", "bVerify", "0"},
      {"Player1", "wsArg", "\"$x\" \"$0\""},
      {"Tool", "nCount", "1"},
      {"Tool0", "bCheck", "1"},
      {"Tool0", "bConnect", "1"},
      {"Tool0", "wsName", "ping"},
      {"Tool0", "wsPath", "/bin/ping"},
      {"Tool0", "wsArg", "$t"},
  }));
  ASSERT_EQ(s->yellowPages.GetCount(), 2);
  std::wstring text;
  s->yellowPages.GetName(0, text);
  EXPECT_EQ(text, L"TP");
  s->yellowPages.GetNameSpace(0, text);
  EXPECT_EQ(text, L"ns");
  EXPECT_TRUE(s->yellowPages.GetEnabled(0) && s->yellowPages.GetTab(0) && s->yellowPages.GetNoAllList(0));
  EXPECT_TRUE(s->yellowPages.GetTextColorEnabled(0) && s->yellowPages.GetBgColorEnabled(0));
  // A stored colour has red in its lowest byte, so 255 is pure red and 65280, which is 0xFF00, is
  // pure green.
  EXPECT_EQ(s->yellowPages.GetTextColor(0), RGB(255, 0, 0));
  EXPECT_EQ(s->yellowPages.GetBgColor(0), RGB(0, 255, 0));
  // A section that is missing gives an entry of defaults.
  s->yellowPages.GetName(1, text);
  EXPECT_EQ(text, L"YP");
  s->yellowPages.GetUrl(1, text);
  EXPECT_EQ(text, L"http://");
  EXPECT_EQ(s->yellowPages.GetBgColor(1), RGB(255, 255, 255));

  ASSERT_EQ(s->blockList.GetCount(), 1);
  EXPECT_EQ(s->blockList.GetFlags(0), 65u);  // only the bits the block list knows
  EXPECT_EQ(s->blockList.GetName(0), L"spam");
  EXPECT_EQ(s->blockList.GetHost(0), L"example");

  ASSERT_EQ(s->players.GetCount(), 2);
  s->players.GetArguments(0, text);
  EXPECT_EQ(text, L"$x");  // before version 36 the quotes were added by the program
  // Player1 has the same old version but keeps its quotes. Its text also begins and ends with a
  // quote, yet removing those two would leave the broken text $x" "$0, so only a lone quoted $x is
  // unwrapped here.
  s->players.GetArguments(1, text);
  EXPECT_EQ(text, L"\"$x\" \"$0\"");
  EXPECT_EQ(s->players.GetEnabled(0), 1);
  // Player0 has no bVerify row and gets 1, so only an explicit 0, as in Player1, turns the check
  // off.
  EXPECT_EQ(s->players.GetVerify(0), 1);
  EXPECT_EQ(s->players.GetVerify(1), 0);

  ASSERT_EQ(s->tools.GetCount(), 1);
  s->tools.GetName(0, text);
  EXPECT_EQ(text, L"ping");
  EXPECT_EQ(s->tools.GetConnect(0), 1);
}

// The counterpart to version 35 above: from 36 on the same text comes through unchanged, because
// the stored quotes are then the user's own.
TEST_F(LegacyImportTest, QuotedPlayerArgumentsStayFromVersion36) {
  auto s = Import(Ini({{"Version", "nProfileVer", "36"}, {"Player", "nCount", "1"}, {"Player0", "wsArg", "\"$x\""}}));
  std::wstring text;
  s->players.GetArguments(0, text);
  EXPECT_EQ(text, L"\"$x\"");
}

TEST_F(LegacyImportTest, OldProfilesAreReadAsCp932) {
  // 予定地 and 検索 in CP932 (the first holds the byte 5C of a backslash).
  Write("Search.txt", "\x8C\x9F\x8D\xF5\r\nabc\r\n");
  auto s = Import(
      "[Version]\r\nnProfileVer=49\r\n[YellowPage]\r\nnCount=1\r\n[YellowPage0]\r\nwsName="
      "\x97\x5C\x92\xE8\x92\x6E\r\n");
  std::wstring name;
  s->yellowPages.GetName(0, name);
  EXPECT_EQ(name, L"予定地");
  EXPECT_EQ(s->searchHistory, (std::vector<std::wstring>{L"検索", L"abc"}));
}

// Version 50 is the first to be read as UTF-8; 49 in the test above is the last to be read as
// CP932. The search history here also has bare LF line ends and no line end after its last entry,
// and still gives the same two entries.
TEST_F(LegacyImportTest, FromVersion50TheProfileIsUtf8) {
  Write("Search.txt", "検索\nabc");
  auto s = Import("[Version]\r\nnProfileVer=50\r\n[YellowPage]\r\nnCount=1\r\n[YellowPage0]\r\nwsName=予定地\r\n");
  std::wstring name;
  s->yellowPages.GetName(0, name);
  EXPECT_EQ(name, L"予定地");
  EXPECT_EQ(s->searchHistory, (std::vector<std::wstring>{L"検索", L"abc"}));
}

// Filter.ini and Visual.ini choose their encoding by their own version keys. The profile is empty
// here and so counts as version 100, yet both files are read as CP932 because they say 49
// themselves.
TEST_F(LegacyImportTest, OldFilterAndDisplayFilesAreReadAsCp932) {
  // A block of zeros is enough, but it has to be there: a filter whose stValues does not decode is
  // dropped, and the name could not be checked.
  std::int32_t values[24] = {};
  // ソート and 予定地 in CP932; both hold the byte 5C of a backslash.
  const std::string filter =
      "[Version]\r\nnFilterVer=49\r\n[Filter]\r\nnCount=1\r\n[Filter0]\r\nwsName=\x83\x5C\x81\x5B\x83\x67\r\n"
      "stValues=" +
      StructText(values) + "\r\n";
  const std::string visual =
      "[Version]\r\nnVisualVer=49\r\n[MainTab]\r\nwsNew=\x97\x5C\x92\xE8\x92\x6E\r\nvnNew=1,0\r\n";
  auto s = Import("", filter, visual);
  std::wstring name;
  ASSERT_TRUE(s->filters.GetName(0, &name));
  EXPECT_EQ(name, L"ソート");
  EXPECT_EQ(s->mainTabs.Entries()[0].name, L"予定地");
  EXPECT_EQ(s->visualVersion, 49);
}

// Imports three filters: one with nearly everything set, one with a damaged block and one with
// only the sort bit. The first is compared as a whole item, so a field that changes without being
// expected also fails the test.
TEST_F(LegacyImportTest, Filters) {
  std::int32_t values[24] = {};
  // enable, download; fields channelName, genre, tip; width; noTab; execute; notify; noAll
  values[0] = 1 | 4 | (1 << 4) | (1 << 5) | (1 << 18) | (1 << 20) | (1 << 21) | (1 << 23) | (1 << 26) | (1 << 28);
  // The 24 numbers after the flag word in values[0] go by position: values[1] switches the text
  // colour in values[2] on, and values[4] is the background colour. Four groups of four begin at
  // 8, 12, 16 and 20.
  values[1] = 1;
  values[2] = static_cast<std::int32_t>(RGB(1, 2, 3));
  values[4] = static_cast<std::int32_t>(RGB(4, 5, 6));
  // Each group holds minimum on, minimum, maximum on, maximum. For time, {1, 30, 0, 600} means a
  // minimum of 30 that applies and a maximum of 600 that does not; the 600 is kept all the same,
  // as the relay limits are with both switches off.
  const std::int32_t time[4] = {1, 30, 0, 600}, bitrate[4] = {0, 0, 1, 500}, listener[4] = {1, 5, 1, 50},
                     relay[4] = {0, 1, 0, 2};
  std::memcpy(values + 8, time, sizeof(time));
  std::memcpy(values + 12, bitrate, sizeof(bitrate));
  std::memcpy(values + 16, listener, sizeof(listener));
  std::memcpy(values + 20, relay, sizeof(relay));
  std::int32_t sortOnly[24] = {};
  sortOnly[0] = 1 << 29;
  // The expected item below has only 3 left of the first word but the whole second one, so bit 15
  // is carried over and bit 16 is not.
  const std::uint32_t andFlags = 3 | 0x10000u, notFlags = 1 | (1 << 15);
  std::string broken = StructText(values);
  // Cuts off the two checksum characters, leaving the 96 data bytes intact. The text is then one
  // byte short, and its last data byte stands where the checksum should be.
  broken.resize(broken.size() - 2);
  const std::string filter = Ini({
      {"Version", "nFilterVer", "100"},
      {"Filter", "nCount", "3"},
      {"Filter0", "wsName", "お気に入り"},
      {"Filter0", "wsSearch", "ゲーム|雑談"},
      {"Filter0", "wsAlarm", "ding.wav"},
      {"Filter0", "stValues", StructText(values)},
      {"Filter0", "dwAndSearch", StructText(andFlags)},
      {"Filter0", "wsAndSearch", "and"},
      {"Filter0", "dwNotSearch", StructText(notFlags)},
      {"Filter0", "wsNotSearch", "not"},
      {"Filter1", "wsName", "broken"},
      {"Filter1", "stValues", broken},
      {"Filter2", "stValues", StructText(sortOnly)},
  });
  auto s = Import("", filter);
  ASSERT_EQ(s->filters.GetCount(), 2);  // the filter whose values do not decode is dropped
  CReserveList::CItem f;
  ASSERT_TRUE(s->filters.GetItem(0, &f));
  CReserveList::CItem expected;
  expected.enable = true;
  expected.download = true;
  expected.name = L"お気に入り";
  expected.search = L"ゲーム|雑談";
  expected.channelName = expected.genre = expected.tip = true;
  expected.icase = false;
  expected.width = true;
  expected.andFlags = 3;
  expected.andSearch = L"and";
  expected.notFlags = notFlags;
  expected.notSearch = L"not";
  expected.noTab = expected.noAll = true;
  expected.exclusive = false;
  expected.enableText = true;
  expected.text = RGB(1, 2, 3);
  expected.bg = RGB(4, 5, 6);
  expected.sort = false;
  expected.execute = true;
  expected.observe = false;
  expected.notify = true;
  expected.alarm = L"ding.wav";
  expected.timeEnableMin = true, expected.timeMin = 30, expected.timeMax = 600;
  expected.bitrateEnableMax = true, expected.bitrateMax = 500;
  expected.listenerEnableMin = true, expected.listenerMin = 5, expected.listenerEnableMax = true,
  expected.listenerMax = 50;
  expected.relayMin = 1, expected.relayMax = 2;
  EXPECT_EQ(f, expected);

  // The dropped filter leaves no gap, so the section Filter2 is found at index 1. It has no name
  // or search words and shows the defaults for them.
  ASSERT_TRUE(s->filters.GetItem(1, &f));
  EXPECT_EQ(f.name, L"フィルタ");
  EXPECT_TRUE(f.sort);
  EXPECT_FALSE(f.exclusive);
  EXPECT_EQ(f.andFlags, 0);
}

// Checks both sides of the two version limits: below 5 a filter gains sort, and below 52 it gains
// exclusive. The block is all zeros, so neither bit is set in the file and a true result can only
// come from the version.
TEST_F(LegacyImportTest, OldFilterVersionsGainSortAndExclusive) {
  std::int32_t values[24] = {};
  const std::string body = "[Filter]\r\nnCount=1\r\n[Filter0]\r\nstValues=" + StructText(values) + "\r\n";
  struct Case {
    const char* version;
    bool sort, exclusive;
  } cases[] = {{"4", true, true}, {"5", false, true}, {"51", false, true}, {"52", false, false}};
  for (const Case& c : cases) {
    qvl::testing::TempDir dir;
    WriteBytes(dir / "Quorvel.ini", "");
    WriteBytes(dir / "Filter.ini", std::string("[Version]\r\nnFilterVer=") + c.version + "\r\n" + body);
    S s(Environment(dir.path()));
    s.LoadSettings();
    EXPECT_EQ(s.filters.GetSort(0), c.sort) << c.version;
    EXPECT_EQ(s.filters.GetFavoriteExclusive(0), c.exclusive) << c.version;
  }
}

// Runs with an empty profile and no nVisualVer, so the display file is read by its newest rules.
// The tables mix complete, incomplete and missing entries to show that one bad entry does not
// affect its neighbours.
TEST_F(LegacyImportTest, DisplayTabsColumnsAndFonts) {
  LOGFONTW list;
  list.lfHeight = -16;
  list.lfWeight = 700;
  list.lfCharSet = 128;
  SetFaceName(list, L"ＭＳ Ｐゴシック");
  // The face name is shorter than this index, so the letter lies behind its terminating zero. It
  // is part of the dumped memory and of the checksum, but the import has to clear it, or two equal
  // fonts would compare as different.
  list.lfFaceName[20] = u'x';  // stray text behind the name's end
  std::string badFont = StructText(list);
  // Changing the first digit alters one byte by a multiple of 16 below 256, so the old checksum
  // cannot match any more and the column font falls back to DialogFont.
  badFont[0] = badFont[0] == 'F' ? 'E' : 'F';
  const std::string visual = Ini({
      {"MainTab", "wsIgnore", "むし"},        {"MainTab", "vnIgnore", "0,0"},
      {"MainTab", "wsSearch", "けんさく"},    {"MainTab", "vnSearch", "1"},
      {"Download", "wsName", "名前"},         {"Download", "vnName", "0,1,120"},
      {"Download", "wsRetry", "再"},          {"Download", "vnRetry", "0,1"},
      {"Download", "wsTIP", "tip"},           {"Download", "vnTIP", "1,2,99"},
      {"Download", "bStretch", "0"},          {"Filter", "vnSearch", "0,2,300"},
      {"Filter", "vnDeliverTime", "1,1,10"},  {"Visual", "nLastVisualTab", "2"},
      {"Visual", "lfList", StructText(list)}, {"Visual", "lfChannelFont", StructText(LOGFONTW{})},
      {"Visual", "lfColumn", badFont},        {"Visual", "bViewColumnHeader", "1"},
      {"Visual", "bViewToolbar", "0"},        {"Visual", "clChannelLinkColor", "255"},
      {"Visual", "nGradientBorder", "70"},    {"Visual", "bViewTopMost", "1"},
      {"Visual", "wsStatusBarFormat", "$0"},  {"Visual", "bTaskTrayStart", "1"},
  });
  auto s = Import("", "", visual);
  EXPECT_EQ(s->mainTabs.Entries()[5], (MainTabTable::Entry{false, L"むし", 5, 0}));
  // The text and the numbers are taken together or not at all: vnSearch has one number instead of
  // two, so the name given in wsSearch is ignored as well.
  EXPECT_EQ(s->mainTabs.Entries()[6], (MainTabTable::Entry{true, L"検索", 6, 1}));  // not two values
  const auto& download = s->downloadColumns.Entries();
  EXPECT_EQ(download[0], (ColumnSetting{1, L"名前", 0, 1, 120}));  // always shown
  // A column needs three numbers: shown, position and width. vnRetry has only two, so the new name
  // is dropped along with them.
  EXPECT_EQ(download[2], (ColumnSetting{1, L"リトライ", 2, 2, 50}));
  EXPECT_EQ(download[19], (ColumnSetting{1, L"tip", 19, 2, 99}));
  EXPECT_EQ(s->downloadStretch, 0);
  const auto& filter = s->filterColumns.Entries();
  // Like the download name column, this one comes back as shown although the file holds 0. Its
  // position and width are taken over, and the name is the default because the file gives none.
  EXPECT_EQ(filter[2], (ColumnSetting{1, L"基本検索", 2, 2, 300}));
  EXPECT_EQ(filter[14], (ColumnSetting{1, L"配信時間", 14, 1, 10}));
  EXPECT_EQ(filter[16], (ColumnSetting{0, L"再生", 16, 0, 100}));
  EXPECT_EQ(s->dialogMain, 2);
  LOGFONTW expected = list;
  expected.lfFaceName[20] = 0;
  EXPECT_EQ(s->fontList.font, expected);  // lfList from version 36 on
  EXPECT_EQ(s->fontList.point, 9);
  EXPECT_EQ(s->fontHeader.font, DialogFont());
  EXPECT_EQ(s->menuShowHeader, 1);
  EXPECT_EQ(s->menuShowTool, 0);
  EXPECT_EQ(s->listLinkColor, RGB(255, 0, 0));
  EXPECT_EQ(s->listGradientBorder, 70);
  // No row sets this colour, so it comes from the environment, and the expectation asks the
  // environment too because the value depends on it.
  EXPECT_EQ(s->listSelectText, Environment(dir_.path()).highlightText);
  EXPECT_EQ(s->menuWindowTop, 1);
  EXPECT_EQ(s->Text(&S::statusFormat), L"$0");
  EXPECT_EQ(s->tasktrayStart, 1);
}

// Display version 0 means that the settings are still in the [Visual] section of the profile. Both
// files give bViewChannelSubTab with different values, so the result tells which one was read.
TEST_F(LegacyImportTest, TheOldestDisplaySettingsComeFromTheProfile) {
  LOGFONTW font;
  font.lfHeight = -20;
  SetFaceName(font, L"Old");
  const std::string profile = Ini({
      {"Visual", "lfChannelFont", StructText(font)},
      {"Visual", "bViewChannelSubTab", "0"},
      {"Visual", "bViewColumnHeader", "1"},
      {"Visual", "bViewMenubar", "1"},
      {"Visual", "nChannelLineSpace", "8"},
      {"Visual", "bViewTopMost", "1"},  // always from Visual.ini
  });
  auto s = Import(profile, "", Ini({{"Version", "nVisualVer", "0"}, {"Visual", "bViewChannelSubTab", "1"}}));
  EXPECT_EQ(s->fontList.font, font);
  EXPECT_EQ(s->menuSubtabChannel, 0);
  EXPECT_EQ(s->listLineSpace, 8);
  EXPECT_EQ(s->menuShowTool, 0);    // the profile's default
  EXPECT_EQ(s->menuShowHeader, 0);  // display file only: left as it was
  EXPECT_EQ(s->menuShowMenu, 0);
  EXPECT_EQ(s->menuWindowTop, 0);

  // The second half needs a new folder and keeps the same profile, so anything still taken from it
  // at display version 35 would be noticed.
  qvl::testing::TempDir dir;
  WriteBytes(dir / "Quorvel.ini", profile);
  WriteBytes(dir / "Visual.ini", Ini({{"Version", "nVisualVer", "35"},
                                      {"Visual", "lfChannelFont", StructText(font)},
                                      {"Visual", "lfList", StructText(LOGFONTW{})}}));
  S middle(Environment(dir.path()));
  middle.LoadSettings();
  EXPECT_EQ(middle.fontList.font, font);  // versions 1 to 35 kept the list font as lfChannelFont
  // The profile says 0 and Visual.ini lacks the key. Getting 1 shows that from version 1 on a
  // missing key takes its default and does not fall back to the profile.
  EXPECT_EQ(middle.menuSubtabChannel, 1);
}

// Covers the nested lists of the display file. Line keys carry a two-digit line number and L, C or
// R for the left, center or right part, as in Line00L_wsText. A template's columns use the same
// keys in sections such as Template00Format00.
TEST_F(LegacyImportTest, ColumnFormatsTemplatesAndSortMenu) {
  const std::string visual = Ini({
      {"ColumnFormat", "nCount", "1"},
      {"ColumnFormat00", "bCheck", "1"},
      {"ColumnFormat00", "wsTitle", "チャンネル"},
      {"ColumnFormat00", "wsHint", "$0"},
      {"ColumnFormat00", "nWidth", "150"},
      {"ColumnFormat00", "bStretch", "3"},
      {"ColumnFormat00", "nSortTarget2", "6"},
      {"ColumnFormat00", "nSortGreater2", "1"},
      {"ColumnFormat00", "nSortToggle0", "0"},
      {"ColumnFormat00", "Line_nCount", "2"},
      {"ColumnFormat00", "Line00_bCheck", "1"},
      {"ColumnFormat00", "Line00L_wsText", "$0"},
      {"ColumnFormat00", "Line00L_bBold", "1"},
      {"ColumnFormat00", "Line00R_wsText", "$6"},
      {"ColumnFormat00", "Line00R_bColor", "1"},
      {"ColumnFormat00", "Line00R_clColor", "255"},
      {"ColumnFormat00", "Line01C_bSmall", "1"},
      {"ColumnFormat00", "Line01C_bLink", "1"},
      {"Template", "nCount", "2"},
      {"Template00", "bCheck", "1"},
      {"Template00", "wsName", "自分用"},
      {"Template00", "nCount", "1"},
      {"Template00Format00", "wsTitle", "名前"},
      {"Template00Format00", "Line_nCount", "1"},
      {"Template00Format00", "Line00L_wsText", "$0"},
      {"MenuSort", "bMenuSort", "0"},
      {"MenuSort", "nMenuSortIndex", "1"},
      {"MenuSort", "bMenuSortToggle", "1"},
      {"MenuSort", "nCount", "2"},
      {"MenuSort", "bCheck00", "1"},
      {"MenuSort", "wsName00", "ビットレート"},
      {"MenuSort", "nTarget00", "-1,-1,8"},
      {"MenuSort", "bGreater00", "0,,1"},
      {"MenuSort", "bToggle00", "1,1"},
  });
  auto s = Import("", "", visual);
  ASSERT_EQ(s->columnFormat.GetCount(), 1);
  ColumnFormat column;
  ASSERT_TRUE(s->columnFormat.GetAt(0, column));
  EXPECT_EQ(column.enable, 1);
  EXPECT_EQ(column.title, L"チャンネル");
  EXPECT_EQ(column.hint, L"$0");
  EXPECT_EQ(column.width, 150);
  // The file holds 3; like other flags it is stored as 1.
  EXPECT_EQ(column.stretch, 1);
  // Only the third sort key is in the file. The targets missing before it read as -1 and the
  // missing directions as 0, while a missing toggle reads as 1, so nSortToggle0 has to say 0 to
  // switch it off.
  EXPECT_EQ(column.sortKeys.target, (std::array<int, 3>{-1, -1, 6}));
  EXPECT_EQ(column.sortKeys.greater, (std::array<int, 3>{0, 0, 1}));
  EXPECT_EQ(column.sortKeys.toggle, (std::array<int, 3>{0, 1, 1}));
  ASSERT_EQ(column.GetLineCount(), 2);
  LineFormat line;
  ASSERT_TRUE(column.GetLine(0, line));
  EXPECT_EQ(line.enable, 1);
  EXPECT_EQ(line.left.format, L"$0");
  EXPECT_EQ(line.left.bold, 1);
  EXPECT_EQ(line.right.format, L"$6");
  EXPECT_EQ(line.right.enableText, 1);
  EXPECT_EQ(line.right.text, RGB(255, 0, 0));
  ASSERT_TRUE(column.GetLine(1, line));
  // The second line has no bCheck key and so is disabled, but its text settings are still read.
  EXPECT_EQ(line.enable, 0);
  EXPECT_EQ(line.center.small, 1);
  EXPECT_EQ(line.center.link, 1);

  ASSERT_EQ(s->templates.GetCount(), 2);
  TemplateItem item;
  ASSERT_TRUE(s->templates.GetAt(0, item));
  EXPECT_EQ(item.check, 1);
  EXPECT_EQ(item.name, L"自分用");
  ASSERT_EQ(item.columns.GetCount(), 1);
  ASSERT_TRUE(item.columns.GetAt(0, column));
  EXPECT_EQ(column.title, L"名前");
  EXPECT_EQ(column.width, 50);
  EXPECT_EQ(column.GetLineCount(), 1);
  ASSERT_TRUE(s->templates.GetAt(1, item));  // no section: the name's default and the simple preset
  EXPECT_EQ(item.name, L"テンプレート");
  EXPECT_EQ(item.check, 0);
  EXPECT_EQ(item.columns.GetCount(), SimplePresetColumns());

  EXPECT_EQ(s->sortEnable, 0);
  EXPECT_EQ(s->sortIndex, 1);
  EXPECT_EQ(s->sortToggle, 1);
  ASSERT_EQ(s->sortMenu.GetCount(), 2);
  MenuSortItem sort;
  ASSERT_TRUE(s->sortMenu.GetAt(0, sort));
  // An empty item in bGreater00 reads as 0. The list bToggle00 is one item short, and the third
  // toggle keeps its default of 1.
  EXPECT_EQ(sort, (MenuSortItem{1, L"ビットレート", {-1, -1, 8}, {0, 0, 1}, {1, 1, 1}}));
  ASSERT_TRUE(s->sortMenu.GetAt(1, sort));
  // nCount asks for two entries but only the keys ending in 00 exist, so the second entry is a
  // default one and is not left out.
  EXPECT_EQ(sort, MenuSortItem{});
}

// Calls the template import directly, without loading a settings folder. The index 3 selects the
// section Template03.
TEST_F(LegacyImportTest, ImportIniTemplateReplacesTheColumns) {
  WriteBytes(dir_ / "Visual.ini", Ini({{"Template03", "wsName", "t"}, {"Template03", "nCount", "2"}}));
  CIniFile visual;
  ASSERT_EQ(visual.Open(dir_ / "Visual.ini", true), 1);
  TemplateItem item;
  // Fills the item first, so that the count of 2 at the end proves that the old columns were
  // replaced and not added to.
  MakeTemplateOneLine(item.columns);
  ImportIniTemplate(3, visual, item);
  EXPECT_EQ(item.name, L"t");
  EXPECT_EQ(item.columns.GetCount(), 2);
}

// The counts in these files are far larger than the data behind them. The import limits them to
// 1000 list entries, 100 templates and 64 columns, which keeps memory and time bounded, and a
// negative count gives an empty list.
TEST_F(LegacyImportTest, DamagedFilesNeitherCrashNorHang) {
  // Binary noise with zero bytes, absurd counts and a very long list: defaults where the values
  // make no sense, and the result can be saved and read back.
  std::string noise;
  // 7919 is odd, so the product modulo 256 runs through all 256 byte values, zero included, before
  // it repeats. The largest product is about 158 million and fits in an int.
  for (int i = 0; i < 20000; ++i) noise += static_cast<char>((i * 7919) % 256);
  std::string manyKeys;
  // 200000 lines share 5000 key names, so each key is repeated 40 times.
  for (int i = 0; i < 200000; ++i) manyKeys += "k" + std::to_string(i % 5000) + "=" + std::to_string(i) + "\n";
  // The s suffix is needed here: it keeps the zero byte inside wsHost, where a plain literal would
  // end and lose the rest of its text. The line break in front closes the noise, so that the
  // section header starts on a line of its own.
  const std::string profile = noise + "\n[Network]\nwsHost=local\0host:7144\n[YellowPage]\nnCount=2000000000\n"s +
                              "[Player]\nnCount=2147483647\n[Tool]\nnCount=-5\n[Huge]\n" + manyKeys +
                              "[Tab]\nvnMainTabOrder=" + std::string(100000, ',') + "\n";
  const std::string visual =
      "[Template]\nnCount=999999999\n[Template00]\nnCount=999999999\n"
      "[ColumnFormat]\nnCount=99999999\n[ColumnFormat00]\nLine_nCount=99999999\n";
  auto s = Import(profile, noise, visual);
  // The value stops at the zero byte, so the rest of the host and its port are gone.
  EXPECT_EQ(s->Text(&S::networkBaseHost), L"local");
  EXPECT_EQ(s->yellowPages.GetCount(), 1000);
  EXPECT_EQ(s->players.GetCount(), 1000);
  EXPECT_EQ(s->tools.GetCount(), 0);
  // 100000 commas separate 100001 empty items. This list, unlike the counted ones, is not cut.
  EXPECT_EQ(s->tabMainOrder.size(), 100001u);
  EXPECT_EQ(s->filters.GetCount(), 0);
  EXPECT_EQ(s->templates.GetCount(), 100);
  EXPECT_EQ(s->columnFormat.GetCount(), 64);
  ASSERT_TRUE(s->SaveSettings());
  S again(Environment(dir_.path()));
  again.LoadSettings();
  // An empty damagedFiles shows that the saved XML can be parsed again, although the values came
  // from noise.
  EXPECT_TRUE(again.damagedFiles.empty());
  EXPECT_EQ(again.Text(&S::networkBaseHost), L"local");
}

// The start of the file is valid and would give 4, and the padding makes it one byte larger than
// the limit. Getting the default of 1 shows that the file is refused as a whole and not read up to
// the limit.
TEST_F(LegacyImportTest, AFileTooLargeToBeSettingsReadsAsMissing) {
  std::string huge = "[Tab]\nnLastMainTab=4\n";
  huge.resize(CIniFile::kMaxFileBytes + 1, ' ');
  auto s = Import(huge);
  EXPECT_EQ(s->tabMainLast, 1);
  EXPECT_EQ(s->yellowPages.GetCount(), 7);
}

// The first load imports, and SaveSettings then writes the XML that the second load prefers. The
// tab is changed to 4 in between, because with 3 in both places the source could not be told
// apart.
TEST_F(LegacyImportTest, RunsOnlyWhileTheProfileXmlIsMissing) {
  Write("Quorvel.ini", Ini({{"Tab", "nLastMainTab", "3"}, {"Version", "nBootCount", "10"}}));
  Write("Visual.ini", Ini({{"Visual", "nGradientBorder", "70"}}));
  {
    auto s = Load();
    EXPECT_EQ(s->tabMainLast, 3);
    EXPECT_EQ(s->boot, 11);
    s->tabMainLast = 4;
    ASSERT_TRUE(s->SaveSettings());
  }
  auto s = Load();  // reads the XML files; the INI files are left alone
  EXPECT_EQ(s->tabMainLast, 4);
  // The first load made 11 out of 10 and saved it, and the second adds one more. A second import
  // would give 11 again.
  EXPECT_EQ(s->boot, 12);
  EXPECT_EQ(s->listGradientBorder, 70);
  EXPECT_TRUE(fs::exists(dir_ / "Quorvel.ini"));
  EXPECT_TRUE(fs::exists(dir_ / "Visual.ini"));
}

// The choice between XML and INI is made for each file. Here there is no Quorvel.xml, so the
// profile is imported, while the filters and the display settings come from the XML files already
// present.
TEST_F(LegacyImportTest, StoredFilterAndDisplayFilesWinOverTheirIniFiles) {
  // The block is valid, so this filter would really be imported if Filter.ini were read. A damaged
  // one would be dropped and prove nothing.
  std::int32_t values[24] = {1};
  Write("Filter.ini",
        Ini({{"Filter", "nCount", "1"}, {"Filter0", "wsName", "ini"}, {"Filter0", "stValues", StructText(values)}}));
  Write("Visual.ini", Ini({{"Visual", "nGradientBorder", "70"}}));
  {
    // These settings are never loaded. They serve only to write the two XML files, so the folder
    // still has no Quorvel.xml and the profile import goes ahead.
    S stored(Environment(dir_.path()));
    stored.filters.AddItem(CReserveList::CItem{.name = L"xml"});
    stored.listGradientBorder = 20;
    ASSERT_TRUE(stored.SaveFilterXml());
    ASSERT_TRUE(stored.SaveVisualXml());
  }
  // Taken before the import and compared afterwards, to show that importing the profile does not
  // write these files again.
  const std::string filterXml = ReadBytes(dir_ / "Filter.xml"), visualXml = ReadBytes(dir_ / "Visual.xml");
  // Import writes no filter or display file here, because those arguments are empty, so the INI
  // files from the start of the test stay in place.
  auto s = Import(Ini({{"Tab", "nLastMainTab", "3"}}));
  EXPECT_EQ(s->tabMainLast, 3);
  ASSERT_EQ(s->filters.GetCount(), 1);
  std::wstring name;
  s->filters.GetName(0, &name);
  EXPECT_EQ(name, L"xml");
  EXPECT_EQ(s->listGradientBorder, 20);
  EXPECT_EQ(ReadBytes(dir_ / "Filter.xml"), filterXml);
  EXPECT_EQ(ReadBytes(dir_ / "Visual.xml"), visualXml);
}

// Imports values that are unusual or out of range, saves, loads and saves again. The two sets of
// files must match byte for byte, so the import has to bring each value into a form that the XML
// reader then leaves alone.
TEST_F(LegacyImportTest, ImportedSettingsSurviveSaveAndLoad) {
  // The flag word has every bit set except the sign bit, and the numbers not listed are zero.
  std::int32_t values[24] = {0x7FFFFFFF, 1, 255, 1, 65280, 7, 8, 9, 1, 2, 3, 4};
  LOGFONTW font;
  font.lfHeight = -13;
  font.lfItalic = 1;
  SetFaceName(font, L"IPAゴシック");
  WINDOWPLACEMENT placement;
  placement.flags = 2;
  placement.ptMaxPosition = {-8, -8};
  placement.rcNormalPosition = {5, 6, 700, 500};
  // The name holds characters that XML must escape and the user agent holds a tab, to check that
  // both survive the trip through the XML file. Flags such as 5 and 9 test that only one form of
  // "on" is saved.
  const std::string profile = Ini({
      {"Version", "nProfileVer", "60"},
      {"Version", "nBootCount", "5"},
      {"Tab", "vnMainTabOrder", "8,7,6,5,4,3,2,1,0"},
      {"ShutDown", "bShutDownByDownloadTime", "9"},
      {"Window", "stWindow", StructText(placement)},
      {"YellowPage", "nCount", "1"},
      {"YellowPage0", "wsName", "名前 <&\">"},
      {"YellowPage0", "crBGColor", "-1"},
      {"Network", "wsUserAgent", "tab\there"},
      {"Block", "nCount", "1"},
      {"Block0", "dwBlock", StructText(std::uint32_t{0xFFFFFFFF})},
      {"Player", "nCount", "1"},
      {"Player0", "bCheck", "5"},
      {"Tool", "nCount", "1"},
      {"Tool0", "wsName", "t"},
      {"List", "vnChannelWidth", "1,,2"},
      {"Search", "stSearch", StructText(std::array<std::uint8_t, 19>{2, 0, 3})},
  });
  const std::string filter = Ini({{"Filter", "nCount", "1"},
                                  {"Filter0", "stValues", StructText(values)},
                                  {"Filter0", "dwAndSearch", StructText(std::int32_t{-1})}});
  const std::string visual = Ini({
      {"MainTab", "vnNew", "5,7"},
      {"Download", "vnStatus", "7,1,10"},
      {"Visual", "lfMainTab", StructText(font)},
      {"Visual", "bChannelGradient", "4"},
      {"ColumnFormat", "nCount", "1"},
      {"ColumnFormat00", "bCheck", "2"},
      {"ColumnFormat00", "Line_nCount", "1"},
      {"ColumnFormat00", "Line00C_bBold", "9"},
      {"Template", "nCount", "1"},
      {"Template00", "bCheck", "3"},
      {"MenuSort", "nCount", "1"},
      {"MenuSort", "bCheck00", "4"},
  });
  Write("Search.txt", "a\nb");
  auto imported = Import(profile, filter, visual);
  ASSERT_TRUE(imported->SaveSettings());
  // Reads the file at the moment of the call, so the comparisons at the end see what the second
  // save wrote, while the array below keeps the result of the first.
  auto read = [&](const char* name) { return ReadBytes(dir_ / name); };
  const std::string files[] = {read("Quorvel.xml"), read("Filter.xml"), read("Visual.xml"), read("Search.txt")};

  auto loaded = Load();
  EXPECT_TRUE(loaded->damagedFiles.empty());
  EXPECT_EQ(loaded->boot, imported->boot + 1);
  // Loading counted one more start. The count is part of the profile, so it is set back here;
  // otherwise the two versions of Quorvel.xml would differ for that reason alone.
  loaded->boot = imported->boot;
  ASSERT_TRUE(loaded->SaveSettings());
  EXPECT_EQ(read("Quorvel.xml"), files[0]);
  EXPECT_EQ(read("Filter.xml"), files[1]);
  EXPECT_EQ(read("Visual.xml"), files[2]);
  EXPECT_EQ(read("Search.txt"), files[3]);
}

}  // namespace
