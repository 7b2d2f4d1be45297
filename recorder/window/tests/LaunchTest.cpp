#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/process/tests/helper/PrintArgsHelper.h"
#include "recorder/window/ProgramLaunch.h"
#include "recorder/window/tests/InFolder.h"
#include "recorder/window/tests/PrintedLaunch.h"
#include "recorder/window/tests/StartUpFolder.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"

namespace {

using qvl::process::test_support::PrintArgsHelperPath;
using qvl::process::test_support::PrintedArgs;

class Launch : public ::testing::Test {
protected:
  PrintedArgs Printed(std::size_t count) { return launch_.Report(count); }
  std::wstring Helper() const { return launch_.Path(); }

  PrintedLaunch launch_{"print args"};
  const std::filesystem::path& folder_ = launch_.Folder();
  const std::filesystem::path helper_ = folder_ / "print args";
};

TEST_F(Launch, StartProgramInFolderPassesArgumentsUnchanged) {
  ASSERT_TRUE(StartProgramInFolder(Helper(), {L"-kill", L"a b", L"\"q\"", L"日本"}, folder_));
  const auto printed = Printed(4);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.workingFolder, std::filesystem::canonical(folder_).string());
  EXPECT_EQ(printed.arguments, (std::vector<std::string>{"-kill", "a b", "\"q\"", "日本"}));
  EXPECT_FALSE(StartProgramInFolder(L"", {}, folder_));
  EXPECT_FALSE(StartProgramInFolder(L"print args", {}, folder_));  // no folder: nothing is started
  EXPECT_FALSE(StartProgramInFolder(qvl::file::FromPath(folder_ / ""), {}, folder_));
}

TEST_F(Launch, LaunchProgramReportsThePid) {
  pid_t pid = -1;
  ASSERT_TRUE(LaunchProgram(Helper(), {L"x"}, folder_, &pid));
  EXPECT_GT(pid, 0);
  EXPECT_EQ(Printed(1).arguments, (std::vector<std::string>{"x"}));
  EXPECT_FALSE(LaunchProgram(qvl::file::FromPath(folder_ / "missing"), {}, folder_, &pid));
}

TEST_F(Launch, UrlsGoToTheBoardBrowserOrTheWebBrowserAsOneArgument) {
  qvl::settings::RecorderSettings settings;
  settings.browserOtherPath = Helper();
  settings.browserOtherUrl = L"/read\\.cgi/";
  settings.browserBaseDefault = false;
  settings.browserBasePath = Helper();
  const std::wstring thread = L"http://jbbs.example/bbs/read.cgi/game/1/2/";
  ASSERT_TRUE(OpenUrlWithBrowser(settings, thread, true, folder_));
  auto printed = Printed(1);
  EXPECT_EQ(printed.arguments, (std::vector<std::string>{"http://jbbs.example/bbs/read.cgi/game/1/2/"}));
  EXPECT_EQ(printed.workingFolder, std::filesystem::canonical(folder_).string());

  const std::wstring page = L"https://example.org/a b?x=1&y=\"2\"";
  EXPECT_FALSE(IsHttpUrl(page));  // a blank is no part of an address
  const std::wstring plain = L"https://example.org/a?x=1&y=2;rm";
  ASSERT_TRUE(OpenUrlWithBrowser(settings, plain, true, folder_));
  EXPECT_EQ(Printed(1).arguments, (std::vector<std::string>{"https://example.org/a?x=1&y=2;rm"}));

  settings.browserOtherUrl = L"(";  // does not compile: treated as no match
  ASSERT_TRUE(OpenUrlWithBrowser(settings, thread, true, folder_));
  EXPECT_EQ(Printed(1).arguments.size(), 1u);
}

TEST_F(Launch, PlayerTemplatesKeepChannelTextsInsideTheirArgument) {
  std::vector<std::wstring> fields(20);
  fields[0] = L"名前 \"a\" & b";
  fields[1] = L"C4563F11FB63DAC1474E3D95570D570A";
  fields[2] = L"1.2.3.4:7144";
  fields[9] = L"FLV";
  ASSERT_TRUE(StartChannelProgram(Helper(), L"\"$0\" -x $0", fields, L"localhost:7144", L"", L"YP", L"http://yp/",
                                  folder_));
  const auto printed = Printed(3);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.workingFolder, std::filesystem::canonical(folder_).string());
  // Split before expansion: the unquoted name with blanks is still one argument.
  EXPECT_EQ(printed.arguments, (std::vector<std::string>{"名前 ”a” & b", "-x", "名前 ”a” & b"}));
  EXPECT_FALSE(StartChannelProgram(L"", L"$0", fields, L"", L"", L"", L"", folder_));
}

TEST_F(Launch, RelativeProgramPathsAreTakenFromTheProgramFolderNeverTheCurrentOne) {
  // The program folder holds "<folder>/print args"; the start-up folder holds the same path.
  const auto programFolder = folder_.parent_path();
  const auto relativePath = folder_.filename() / helper_.filename();
  const std::wstring relative = qvl::file::FromPath(relativePath);
  StartUpFolder startUp(folder_ / "起動フォルダ");
  startUp.AddDecoy(relativePath);
  InFolder here(startUp.Path());
  const auto own = std::filesystem::canonical(folder_).string();

  ASSERT_TRUE(StartProgramInFolder(relative, {L"a"}, programFolder));
  auto printed = Printed(1);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.workingFolder, own);

  ASSERT_TRUE(LaunchProgram(relative, {L"b"}, programFolder));
  printed = Printed(1);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.workingFolder, own);
  EXPECT_EQ(printed.arguments, (std::vector<std::string>{"b"}));

  std::vector<std::wstring> fields(20);
  ASSERT_TRUE(StartChannelProgram(relative, L"c", fields, L"localhost:7144", L"", L"", L"", programFolder));
  printed = Printed(1);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.workingFolder, own);
  EXPECT_FALSE(startUp.DecoyRan());

  // Without a program folder a relative path starts nothing.
  EXPECT_FALSE(LaunchProgram(relative, {}, {}));
  EXPECT_FALSE(StartProgramInFolder(relative, {}, {}));
}

TEST_F(Launch, BareNamesAreLookedUpInPathOnly) {
  const auto bin = folder_ / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(helper_, bin / "qvl-path-browser");
  StartUpFolder startUp(folder_ / "起動フォルダ");
  startUp.AddDecoy("qvl-path-browser");
  startUp.AddDecoy("qvl-here-only");
  InFolder here(startUp.Path());
  // "." and an empty entry would both mean the current folder.
  ::setenv("PATH", (".::" + bin.string() + ":/usr/bin:/bin").c_str(), 1);
  const auto ours = std::filesystem::canonical(startUp.Path()).string();

  // A browser named by its name only, as "firefox" is: the one in PATH, run from our folder.
  ASSERT_TRUE(RunProgram(false, L"qvl-path-browser", L"http://example.org/", folder_));
  auto printed = Printed(1);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.workingFolder, ours);
  EXPECT_EQ(printed.arguments, (std::vector<std::string>{"http://example.org/"}));
  std::vector<std::wstring> fields(20);
  fields[0] = L"録画テスト";
  ASSERT_TRUE(StartChannelProgram(L"qvl-path-browser", L"$0", fields, L"localhost:7144", L"", L"", L"", folder_));
  EXPECT_EQ(Printed(1).arguments, (std::vector<std::string>{"録画テスト"}));
  // Only in the start-up folder, or nowhere: nothing is started.
  EXPECT_FALSE(LaunchProgram(L"qvl-here-only", {}, folder_));
  EXPECT_FALSE(StartChannelProgram(L"qvl-here-only", L"$0", fields, L"localhost:7144", L"", L"", L"", folder_));
  EXPECT_FALSE(LaunchProgram(L"qvl-no-such-program", {}, folder_));
  EXPECT_FALSE(startUp.DecoyRan());
}

// The shell's opener is xdg-open by its name: the one in PATH's own folders, never the one in
// the start-up folder, whatever PATH says of the current folder; with none there a start that
// fails says why in its status text. The test has an xdg-open of its own, whatever the system has.
TEST_F(Launch, TheShellOpenerComesFromPathsOwnFoldersAndAFailureSaysWhy) {
  StartUpFolder startUp(folder_ / "起動フォルダ");
  startUp.AddDecoy("xdg-open");
  const auto opener = folder_ / "開くプログラム";
  const auto without = folder_ / "何もない";
  std::filesystem::create_directories(opener);
  std::filesystem::create_directories(without);
  std::filesystem::copy_file(helper_, opener / "xdg-open");
  InFolder here(startUp.Path());
  const std::wstring folder = qvl::file::FromPath(startUp.Path());
  // An empty entry and "." both mean the current folder.
  for (const std::string current : {"::", ".:"}) {
    ::setenv("PATH", (current + opener.string()).c_str(), 1);
    std::wstring failure;
    ASSERT_TRUE(RunProgram(true, L"", L"http://example.org/", {}, &failure)) << current;
    EXPECT_EQ(Printed(1).arguments, (std::vector<std::string>{"http://example.org/"})) << current;
    ASSERT_TRUE(RunProgram(true, L"", folder, {}, &failure)) << current;
    EXPECT_EQ(Printed(1).arguments, (std::vector<std::string>{startUp.Path().string()})) << current;
    EXPECT_EQ(failure, L"") << current;

    ::setenv("PATH", (current + without.string()).c_str(), 1);
    EXPECT_FALSE(RunProgram(true, L"", L"http://example.org/", {}, &failure)) << current;
    EXPECT_EQ(failure, L"プログラムが見つかりません (xdg-open)") << current;
    failure.clear();
    EXPECT_FALSE(RunProgram(true, L"", folder, {}, &failure)) << current;
    EXPECT_EQ(failure, L"プログラムが見つかりません (xdg-open)") << current;
  }
  // A program that is there but may not be run, and one that is not there at all.
  std::ofstream(folder_ / "動かない") << "#!/bin/sh\n";
  std::wstring failure;
  EXPECT_FALSE(LaunchProgram(qvl::file::FromPath(folder_ / "動かない"), {}, folder_, nullptr, &failure));
  EXPECT_EQ(failure, L"起動エラー (" + qvl::file::FromPath(folder_ / "動かない") + L": Permission denied)");
  EXPECT_FALSE(RunProgram(false, L"qvl-no-such-browser", L"http://example.org/", folder_, &failure));
  EXPECT_EQ(failure, L"プログラムが見つかりません (qvl-no-such-browser)");
  // The default browser is the opener: it tried, and says why nothing opened.
  qvl::settings::RecorderSettings settings;
  settings.browserBaseDefault = 1;
  failure.clear();
  EXPECT_TRUE(OpenUrlWithBrowser(settings, L"http://example.org/", false, folder_, &failure));
  EXPECT_EQ(failure, L"プログラムが見つかりません (xdg-open)");
  ::setenv("PATH", opener.c_str(), 1);
  failure.clear();
  EXPECT_TRUE(OpenUrlWithBrowser(settings, L"http://example.org/", false, folder_, &failure));
  EXPECT_EQ(Printed(1).arguments, (std::vector<std::string>{"http://example.org/"}));
  EXPECT_EQ(failure, L"");
  EXPECT_FALSE(startUp.DecoyRan());
}

// A refresh opens pages (an automatic play with a browser entry) while the option dialog's OK
// writes the browser settings; under the sanitizer (scripts/tsan) this shows they are shared
// safely. Neither browser exists, so nothing is started.
TEST(LaunchRules, BrowserSettingsChangeWhileARefreshOpensPages) {
  qvl::settings::RecorderSettings settings;
  qvl::settings::OptionValues values;
  qvl::settings::OptionValues::CopyIn(settings, values);
  values.browserBaseDefault = 0;
  values.browserOtherUrl = L"/never/";
  values.CopyOut(settings);
  std::atomic<bool> done{false};
  std::thread refresh([&] {
    for (int i = 0; i < 200; ++i) {
      EXPECT_TRUE(OpenUrlWithBrowser(settings, L"http://jbbs.example/bbs/read.cgi/game/1/2/", true, "/opt/Quorvel"));
    }
    done = true;
  });
  // At least one write, should the refresh be through before this thread is scheduled.
  for (int i = 0; i == 0 || !done; ++i) {
    values.browserOtherPath = i % 2 ? L"掲示板/ブラウザ" : L"/opt/なし/ブラウザ";
    values.browserOtherUrl = i % 2 ? L"/never/" : L"^ftp:";
    values.browserBasePath = i % 2 ? L"qvl-no-such-browser" : L"qvl-no-such-browser-either";
    values.CopyOut(settings);
  }
  refresh.join();
  const auto path = settings.Text(&qvl::settings::RecorderSettings::browserBasePath);
  EXPECT_TRUE(path == L"qvl-no-such-browser" || path == L"qvl-no-such-browser-either");
}

TEST(LaunchRules, AbsoluteProgramPathAgainstTheProgramFolder) {
  EXPECT_EQ(AbsoluteProgramPath(L"/opt/peercast/peercast", "/home/u/Quorvel"), "/opt/peercast/peercast");
  EXPECT_EQ(AbsoluteProgramPath(L"PeerCast/peercast", "/home/u/Quorvel"), "/home/u/Quorvel/PeerCast/peercast");
  EXPECT_EQ(AbsoluteProgramPath(L"../pc/peercast", "/home/u/Quorvel"), "/home/u/pc/peercast");
  EXPECT_EQ(AbsoluteProgramPath(L"QVLPlayer/QVLPlayer", {}), "");  // never our current folder
  EXPECT_EQ(AbsoluteProgramPath(L"/opt/peercast/peercast", {}), "/opt/peercast/peercast");
  EXPECT_EQ(AbsoluteProgramPath(L"", "/home/u/Quorvel"), "");
}

TEST(LaunchRules, OnlyAbsoluteHttpUrlsAreHandedOn) {
  qvl::settings::RecorderSettings settings;
  for (const wchar_t* bad : {L"", L"file:///etc/passwd", L"javascript:alert(1)", L"-e http://x/", L"www.example.org",
                             L"http://", L"http:// x", L"ftp://example.org/"}) {
    EXPECT_FALSE(OpenUrlWithBrowser(settings, bad, true, {})) << std::wstring(bad).size();
    EXPECT_FALSE(RunProgram(true, L"", bad, {}));
  }
  EXPECT_TRUE(IsHttpUrl(L"HTTP://Example.org"));
  EXPECT_TRUE(IsHttpUrl(L"http://127.0.0.1:7144/pls/ABC?tip=1.2.3.4:7144"));
}

}  // namespace
