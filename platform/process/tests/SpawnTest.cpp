#include "platform/process/Spawn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/process/tests/helper/PrintArgsHelper.h"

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

}  // namespace
