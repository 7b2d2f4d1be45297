#include "platform/process/Spawn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process/ProgramSearch.h"
#include "platform/process/tests/helper/PrintArgsHelper.h"
#include "testing/main/TempDir.h"

namespace spawn_test {

using namespace qvl::process;

TEST(SpawnTest, EveryArgumentArrivesAsItIs) {
  const std::vector<std::string> arguments = {
      "a\" b\\", "-rf", "", "two words", "$(touch x) `id` ; | & > <", "'quoted'", "テスト\tタブ",
      "line\nbreak"};
  const auto printed = test_support::RunPrintArgs(arguments);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.arguments, arguments);
}

TEST(SpawnTest, RunsInTheGivenWorkingFolder) {
  const auto folder = std::filesystem::canonical(std::filesystem::temp_directory_path());
  const auto printed = test_support::RunPrintArgs({}, folder);
  ASSERT_TRUE(printed.ran);
  EXPECT_EQ(printed.workingFolder, folder.string());
  EXPECT_TRUE(printed.arguments.empty());
}

TEST(SpawnTest, ReportsAFailedStart) {
  EXPECT_EQ(Spawn({"/nonexistent/qvl-program", {}, {}}).error, ENOENT);
  EXPECT_EQ(Spawn({"qvl-no-such-program-in-path", {}, {}}).error, ENOENT);
  EXPECT_EQ(Spawn({"", {}, {}}).error, ENOENT);
  const auto badFolder = Spawn({test_support::PrintArgsHelperPath(), {}, "/nonexistent/folder"});
  EXPECT_FALSE(badFolder);
  EXPECT_NE(badFolder.error, 0);
}

TEST(SpawnTest, FindsABareNameInPathAndReportsItsExitCode) {
  const auto ok = Spawn({"true", {}, {}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(WaitForExit(ok.pid), 0);
  const auto failed = Spawn({"false", {}, {}});
  ASSERT_TRUE(failed);
  EXPECT_EQ(WaitForExit(failed.pid), 1);
}

// Started from a folder that holds a decoy "xdg-open", with PATH entries that mean the current
// folder (an empty one, "."): a bare name is only ever a program of an absolute PATH folder,
// and with none there nothing starts.
TEST(SpawnTest, ABareNameIsNeverTheProgramOfTheCurrentFolder) {
  qvl::testing::TempDir dir;
  const auto here = dir.path() / "起動フォルダ";
  const auto bin = dir.path() / "ツール";
  std::filesystem::create_directories(here);
  std::filesystem::create_directories(bin);
  const auto mark = dir.path() / "偽物が動いた";
  std::ofstream(here / "xdg-open") << "#!/bin/sh\ntouch '" << mark.string() << "'\n";
  std::filesystem::permissions(here / "xdg-open", std::filesystem::perms::owner_all);
  std::filesystem::copy_file(test_support::PrintArgsHelperPath(), bin / "xdg-open");
  const auto oldFolder = std::filesystem::current_path();
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::filesystem::current_path(here);

  for (const std::string& path : std::vector<std::string>{"::/usr/bin:/bin", ".:/usr/bin:/bin"}) {
    ::setenv("PATH", path.c_str(), 1);
    const auto started = Spawn({"xdg-open", {"--version"}, {}});
    if (started) {
      EXPECT_EQ(WaitForExit(started.pid).has_value(), true);
      EXPECT_TRUE(FindProgramOnPath("xdg-open")) << path;  // the system's own
    } else {
      EXPECT_EQ(started.error, ENOENT) << path;
    }
    // The one in the absolute folder named after them.
    ::setenv("PATH", (path.substr(0, path.find(':') + 1) + bin.string() + ":/usr/bin:/bin").c_str(), 1);
    const auto printed = test_support::RunPrintArgs({"http://example.org/ページ"}, {}, "xdg-open");
    EXPECT_TRUE(printed.ran) << path;
    EXPECT_EQ(printed.arguments, (std::vector<std::string>{"http://example.org/ページ"})) << path;
    EXPECT_EQ(printed.workingFolder, std::filesystem::canonical(here).string()) << path;
  }
  std::filesystem::current_path(oldFolder);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
