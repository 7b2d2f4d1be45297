/*
 * Checks the settings files as bytes on disk: what a save produces, how damaged input is set
 * aside, what a failed save leaves behind, and which recording folder a load settles on. The
 * golden tests save a settings object and compare the four files with stored copies, which are
 * written anew first when the rewrite flag is set. Tests work in temporary folders, so a load sees
 * just what the test put there. One further test reads a text member from a second thread while
 * the first keeps setting it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>

#include "platform/file/PathText.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/tests/SettingsTestUtil.h"
#include "testing/main/NestedXml.h"

namespace fs = std::filesystem;
using namespace qvl;
using namespace qvl::settings;
using namespace qvl::settings::test;

namespace {

// Settings that differ from the defaults wherever a value can, with text that needs escaping.
void FillEveryKind(RecorderSettings& s) {
  s.boot = 2147483647;  // stays as it is when read, so a read and a write give the same bytes
  s.extra = 508117236;
  s.tabMainOrder = {8, 7, 6, 5, 4, 3, 2, 1, 0};
  s.networkBaseUserAgent = L"Agent <\"&'> 予定";
  s.downloadBasePath = L"/home/user/録画/";
  // Reading turns showCmd into SW_RESTORE, which is 9 in Win32, so a 9 comes back as written.
  s.windowPlacement = {44, 2, 9, {-1, -1}, {-8, -8}, {10, 20, 810, 620}};
  // 4294967295 is the largest 32-bit unsigned value; written as a signed number it would be -1,
  // which the unsigned reader refuses.
  s.yellowPages.Add(L"YP \"1\"", L"http://yp.example/", L"ns", true, true, true, RGB(1, 2, 3), 4294967295u, true,
                    false);
  s.blockList.Add(BlockList::CItem(true, L"^荒らし$", L"\\.example$", true, false, true, false, true, false));
  s.players.Add(1, 0, 1, 0, L"FLV|MKV", L"/usr/bin/mpv", L"--title=\"$0\" \"$x\"");
  s.tools.Add(1, 1, 0, L"掲示板", L"", L"$3");
  s.refreshDropDrop = 3;
  s.search.tip = true;
  s.search.icase = false;
  s.listSortTarget = {5, -1, 2};
  s.listChannelWidth = {100, 0, 60};
  s.notifyAlarmPath = L"/usr/share/sounds/x.wav";
  s.searchHistory = {L"abc", L"日本語 の 検索"};

  CReserveList::CItem filter;
  filter.enable = true;
  filter.name = L"フィルタ & <1>";
  // The outer spaces and the line break have to survive the round trip, so trimming or folding
  // whitespace would show up as a byte difference.
  filter.search = L"  line one\nline two  ";
  filter.source = L"a|b";
  filter.genre = true;
  filter.andFlags = 3;
  filter.andSearch = L"\"quoted\"";
  filter.notFlags = (1 << 15) | 1;
  filter.noTab = true;
  filter.hide = true;
  filter.text = RGB(255, 0, 0);
  filter.timeEnableMax = true;
  filter.timeMax = -5;
  filter.requireNotRelay = true;
  filter.alarm = L"/tmp/a b.wav";
  s.filters.AddItem(filter);
  s.filters.AddItem(CReserveList::CItem{});

  s.mainTabs = MainTabTable::Defaults();
  // The count is taken before Add runs, so the columns get the positions 0, 1, 2 and so on in
  // table order.
  for (const auto& d : ColumnSettingTable::DownloadDefaults())
    s.downloadColumns.Add(d.shown, d.caption, s.downloadColumns.GetCount(), d.align, d.width);
  for (const auto& d : ColumnSettingTable::FilterDefaults())
    s.filterColumns.Add(d.shown, d.caption, s.filterColumns.GetCount(), d.align, d.width);
  s.downloadColumns.Entries()[0] = {0, L"名前 & <x>", 0, 1, 123};
  s.filterColumns.Entries()[16].enable = 1;
  s.downloadStretch = 0;
  s.fontList.point = 11;
  SetFaceName(s.fontList.font, L"IPAGothic");
  s.listSelectText = RGB(1, 1, 1);
  s.infoFormat = L"$0{$r $M}";
  MakeTemplateTwoLinesFilter(s.columnFormat);
  TemplateItem item;
  item.check = 1;
  item.name = L"自分用";
  MakeTemplateOneLineCompact(item.columns);
  s.templates.Add(item);
  item.check = 0;
  item.name = L"空";
  // Replaces the compact columns left from the first template, so that a template without columns
  // is stored as well.
  item.columns = ColumnFormatList();
  s.templates.Add(item);
  s.sortMenu.Add({1, L"名前", {0, -1, 6}, {1, 0, 0}, {0, 1, 1}});
  s.sortIndex = 1;
  s.sortToggle = 1;
}

struct GoldenFile {
  const char* file;
  const char* golden;
};
constexpr GoldenFile kFiles[] = {{"Quorvel.xml", "Quorvel.xml"},
                                 {"Filter.xml", "Filter.xml"},
                                 {"Visual.xml", "Visual.xml"},
                                 {"Search.txt", "Search.txt"}};

}  // namespace

TEST(SettingsFilesTest, EveryFileRoundTripsByteForByte) {
  qvl::testing::TempDir dir;
  {
    RecorderSettings s(Environment(dir.path()));
    FillEveryKind(s);
    ASSERT_TRUE(s.SaveSettings());
  }
  for (const GoldenFile& f : kFiles) {
    if (RewriteGolden()) WriteBytes(GoldenPath(f.golden), ReadBytes(dir / f.file));
    EXPECT_EQ(ReadBytes(dir / f.file), ReadBytes(GoldenPath(f.golden))) << f.file;
  }
  // Read back and written again: the same bytes.
  qvl::testing::TempDir again;
  // The second pass starts from the stored copies, so it checks reading independently of the save
  // above.
  for (const GoldenFile& f : kFiles) fs::copy_file(GoldenPath(f.golden), again / f.file);
  RecorderSettings s(Environment(again.path()));
  s.LoadSettings();
  EXPECT_TRUE(s.damagedFiles.empty());
  ASSERT_TRUE(s.SaveSettings());
  for (const GoldenFile& f : kFiles) EXPECT_EQ(ReadBytes(again / f.file), ReadBytes(GoldenPath(f.golden))) << f.file;
}

TEST(SettingsFilesTest, FirstStartWritesTheDefaultFiles) {
  qvl::testing::TempDir dir;
  RecorderSettings s(Environment(dir.path()));
  s.LoadSettings();
  ASSERT_TRUE(s.SaveSettings());
  for (const GoldenFile& f : kFiles) {
    std::string bytes = ReadBytes(dir / f.file);
    // The default download folder is the program folder.
    const std::string folder = dir.path().string();
    // The temporary path differs from run to run and cannot be stored. A slash after the path
    // stays, giving @FOLDER@/ in the golden file, and the loop ends because the replacement does
    // not contain the path.
    for (std::size_t at; (at = bytes.find(folder)) != std::string::npos;) bytes.replace(at, folder.size(), "@FOLDER@");
    const fs::path golden = GoldenPath(std::string("default/") + f.golden);
    if (RewriteGolden()) {
      fs::create_directories(golden.parent_path());
      WriteBytes(golden, bytes);
    }
    EXPECT_EQ(bytes, ReadBytes(golden)) << f.file;
  }
}

TEST(SettingsFilesTest, DamagedFilesAreKeptAndReadAsDefaults) {
  // A file counts as damaged when its XML does not parse or its root is not a single `root`
  // element. The timeout tells whether the content was used: 3000 comes from the file, 10000 is
  // the default. The truncated row keeps 60 bytes: 39 of the declaration line and 20 of the root
  // tag leave just the opening bracket of `network`. An empty file, a byte-order mark or a bad
  // UTF-8 byte is not damage.
  struct Case {
    const char* name;
    std::string bytes;
    bool damaged;
    int timeout;
  } cases[] = {
      {"truncated", Profile("<network><base timeout=\"3000\"/></network>").substr(0, 60), true, 10000},
      {"wrong root", "<config><network><base timeout=\"3000\"/></network></config>", true, 10000},
      {"two roots", "<root/><root/>", true, 10000},
      {"not XML", "network.base.timeout=3000", true, 10000},
      {"nested past any settings file", Profile(qvl::testing::NestedXml(200000)), true, 10000},
      {"byte-order mark", "\xEF\xBB\xBF" + Profile("<network><base timeout=\"3000\"/></network>"), false, 3000},
      {"invalid UTF-8", Profile("<network><base timeout=\"3000\" host=\"a\xFF\"/></network>"), false, 3000},
      {"empty", "", false, 10000},
  };
  for (const Case& c : cases) {
    qvl::testing::TempDir dir;
    WriteBytes(dir / "Quorvel.xml", c.bytes);
    RecorderSettings s(Environment(dir.path()));
    s.LoadSettings();
    EXPECT_EQ(s.networkBaseTimeout, c.timeout) << c.name;
    EXPECT_EQ(s.damagedFiles.size(), c.damaged ? 1u : 0u) << c.name;
    EXPECT_EQ(fs::exists(dir / "Quorvel.xml.bad"), c.damaged) << c.name;
    if (c.damaged) {
      EXPECT_EQ(ReadBytes(dir / "Quorvel.xml.bad"), c.bytes) << c.name;
    }
    ASSERT_TRUE(s.SaveSettings()) << c.name;
    // The save writes a new Quorvel.xml and must leave the copy of the damaged one as it was.
    if (c.damaged) {
      EXPECT_EQ(ReadBytes(dir / "Quorvel.xml.bad"), c.bytes) << c.name;
    }
    if (std::string(c.name) == "invalid UTF-8") {
      EXPECT_EQ(s.networkBaseHost, L"a\uFFFD");
    }
  }
  // The other two files follow the same rule.
  qvl::testing::TempDir dir;
  // One file ends inside a tag and the other has the root `visual`; the missing Quorvel.xml does
  // not count, hence two entries below.
  WriteBytes(dir / "Filter.xml", "<root version=\"100\"><item name=\"x\"");
  WriteBytes(dir / "Visual.xml", "<visual/>");
  RecorderSettings s(Environment(dir.path()));
  s.LoadSettings();
  EXPECT_EQ(s.damagedFiles.size(), 2u);
  EXPECT_TRUE(fs::exists(dir / "Filter.xml.bad"));
  EXPECT_TRUE(fs::exists(dir / "Visual.xml.bad"));
  EXPECT_EQ(s.templates.GetCount(), 6);
}

TEST(SettingsFilesTest, AnInterruptedSaveLeavesTheOldFileAndReportsFailure) {
  qvl::testing::TempDir dir;
  RecorderSettings s(Environment(dir.path()));
  ASSERT_TRUE(s.SaveFilterXml());
  const std::string old = ReadBytes(dir / "Filter.xml");
  CReserveList::CItem filter;
  filter.name = std::wstring(200, L'x');
  // Fifty names of 200 characters come to 10,000 characters, well past the 4096-byte limit set
  // below, while the first save held no filters.
  for (int i = 0; i < 50; ++i) s.filters.AddItem(filter);

  // A file-size limit makes the write of the temporary file fail part-way, before the rename.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; with the signal ignored, the write fails with an error
  // that the save can report.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The hard limit stays as it was, since an unprivileged process could not raise it again
  // afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = s.SaveFilterXml();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  // The limit and the handler are restored before anything is checked, so that later writes by the
  // test program are not cut off.
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(dir / "Filter.xml"), old);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "the temporary file is removed";
  EXPECT_TRUE(s.SaveFilterXml());
}

// The two values differ in length and content, so a read that caught a write half done would match
// neither. The default host is one of them, which lets the reader start before the first write.
TEST(SettingsFilesTest, TextsCanBeReadWhileTheyAreWritten) {
  qvl::testing::TempDir dir;
  RecorderSettings s(Environment(dir.path()));
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      std::wstring host = s.Text(&RecorderSettings::networkBaseHost);
      ASSERT_TRUE(host == L"localhost:7144" || host == L"a-much-longer-host-name.example:7144") << "torn text";
    }
  });
  for (int i = 0; i < 2000; ++i)
    s.SetText(&RecorderSettings::networkBaseHost, i % 2 ? L"localhost:7144" : L"a-much-longer-host-name.example:7144");
  done = true;
  // The thread holds references to `s` and `done`, so it has to end before they go out of scope.
  reader.join();
}

// Installed, recordings default to the videos folder's own folder: a first start, a file saved by
// a start that recorded into the program folder by default, a folder the user chose, and the
// portable form, which keeps the program folder.
TEST(SettingsFilesTest, TheRecordingFolderDefaultsToTheVideosFolderWhenInstalledAndKeepsTheUsersChoice) {
  struct Case {
    const char* name;
    bool installed;
    const wchar_t* saved;  // the path a start before saved; none when null, "@FOLDER@" the program folder
    const wchar_t* expected;  // "@VIDEOS@" the videos folder's, "@FOLDER@" the program folder
  };
  const Case cases[] = {
      {"installed, first start", true, nullptr, L"@VIDEOS@"},
      {"installed, the old default saved", true, L"@FOLDER@", L"@VIDEOS@"},
      {"installed, a folder the user chose", true, L"/home/利用者/録画/", L"/home/利用者/録画/"},
      {"installed, the user chose the videos folder", true, L"@VIDEOS@", L"@VIDEOS@"},
      {"portable, first start", false, nullptr, L"@FOLDER@"},
      {"portable, the program folder saved", false, L"@FOLDER@", L"@FOLDER@"},
      {"portable, a folder the user chose", false, L"/home/利用者/録画/", L"/home/利用者/録画/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvl::testing::TempDir dir;
    SettingsEnvironment environment = Environment(dir / "設定");
    fs::create_directories(environment.folder);
    const fs::path videos = dir / "ビデオ" / "Quorvel";
    // The rows use placeholders because the real paths lie in a temporary folder. The added slash
    // matches the form in which the folder is stored.
    const auto text = [&](const std::wstring& t) {
      if (t == L"@FOLDER@") return qvl::file::FromPath(environment.folder) + L"/";
      if (t == L"@VIDEOS@") return qvl::file::FromPath(videos) + L"/";
      return t;
    };
    if (c.saved) {
      // Stands for an earlier start; `recordingFolder` is still unset here, and it is this field
      // that makes the next start an installed one.
      RecorderSettings before(environment);
      before.downloadBasePath = text(c.saved);
      ASSERT_TRUE(before.SaveSettings());
    }
    if (c.installed) environment.recordingFolder = videos;
    RecorderSettings s(environment);
    s.LoadSettings();
    // An installed start treats a saved program folder as the old default and replaces it; the
    // other saved paths are kept.
    EXPECT_EQ(s.downloadBasePath, text(c.expected));
  }
}
