/*
 * Covers URL encoding, gzip unpacking, text conversion, the log queue and the programs started by
 * ProcessManager. The log tests print through a Logger into a SyncLog and take the entries out
 * again. The process test starts real programs, so it depends on signals and on a short pause.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <signal.h>
#include <unistd.h>

#include "utl/Logger.h"
#include "utl/ProcessManager.h"
#include "utl/SyncLog.h"
#include "utl/TextUtility.h"
#include "testing/http/GzipData.h"

namespace utility_test {

TEST(UrlEncode, KeepsUnreservedOnly) {
  EXPECT_EQ(utl::UrlEncode("aZ09*-._"), "aZ09*-._");
  // The length is given because the zero byte would otherwise end the string. It has to come out
  // as %00.
  EXPECT_EQ(utl::UrlEncode(std::string("~/ \0", 4)), "%7E%2F%20%00");
}

TEST(GzipDecompress, FailsOnGarbageCutAndOversizedStreams) {
  std::string out = "old";
  EXPECT_FALSE(utl::GzipDecompress(out, "not gzip"));
  EXPECT_TRUE(out.empty());
  const std::string gz = qvl::testing::GzipData(std::string(100000, 'x'));
  EXPECT_TRUE(utl::GzipDecompress(out, gz));
  EXPECT_EQ(out.size(), 100000u);
  EXPECT_FALSE(utl::GzipDecompress(out, gz.substr(0, gz.size() / 2)));
  EXPECT_FALSE(utl::GzipDecompress(out, gz, 1000));  // a small body that inflates too far
  // After a failure the output is empty, even though an earlier call had filled it.
  EXPECT_TRUE(out.empty());
}

TEST(Utf8, CutsAtNul) {
  EXPECT_EQ(utl::ToWide(std::string("ab\0c", 4)), L"ab");
  EXPECT_EQ(utl::ToNarrow(std::wstring(L"あ\0x", 3)), "\xE3\x81\x82");
}

TEST(SyncLog, KeepsNewestThousand) {
  utl::SyncLog log;
  utl::Logger logger(&log, utl::kLogBBS);
  // Prints 0 to 1000, which is one more than the queue holds. The oldest entry, "0", must be the
  // one that goes.
  for (int i = 0; i < 1001; ++i) logger.Print(L"%d", i);
  EXPECT_EQ(log.PendingCount(), 1000u);
  std::vector<utl::Log> taken;
  EXPECT_TRUE(log.TakeMatching(taken, [](const utl::Log&) { return true; }));
  ASSERT_EQ(taken.size(), 1000u);
  EXPECT_EQ(taken.front().text, L"1");
  EXPECT_EQ(taken.back().text, L"1000");
  EXPECT_EQ(taken.front().type, utl::kLogBBS);
}

TEST(SyncLog, TakeMatchingEmptiesEvenWhenNothingAccepted) {
  utl::SyncLog log;
  utl::Logger logger(&log, 0);
  logger.Print(L"%d", 5);
  logger.PrintDetail(L"str", L"%s", std::wstring(L"本文"));
  std::vector<utl::Log> taken;
  EXPECT_FALSE(log.TakeMatching(taken, [](const utl::Log&) { return false; }));
  EXPECT_EQ(log.PendingCount(), 0u);
  // Printed again because the refused entries were thrown away above. Exactly one entry below
  // proves that none of them came back.
  logger.PrintDetail(L"str", L"%s", std::wstring(L"本文"));
  log.TakeMatching(taken, [](const utl::Log&) { return true; });
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].text, L"str");
  EXPECT_EQ(taken[0].detail, L"本文");
  EXPECT_STREQ(utl::LogTypeName(2), L"BBS");
  EXPECT_STREQ(utl::LogTypeName(9), L"None");
}

TEST(Logger, BadFormatGivesFormatText) {
  // The second %d has no argument, so formatting fails and the format text itself is returned.
  EXPECT_EQ(utl::Logger::Format(L"%d %d", 1), L"%d %d");
  EXPECT_EQ(utl::Logger::Format(L"%d", 5), L"5");
  EXPECT_EQ(utl::Logger::Format(L"100%"), L"100%");
  EXPECT_EQ(utl::Logger::Format(L"plain"), L"plain");
}

// Signal 0 only asks whether the process exists. A child that has ended but has not been waited
// for still counts, so false after CloseAll means it was reaped too.
bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

TEST(ProcessManager, ClosesOnlyRunningProgramsAndKillsStubbornOnes) {
  utl::ProcessManager pm;
  pm.SetCloseWait(200);
  EXPECT_FALSE(pm.Launch(L"/nonexistent/QVLBrowser", L"http://x/"));
  EXPECT_FALSE(pm.Launch(L"/bin/true", L"-platformpluginpath=/tmp"));  // never an option
  EXPECT_TRUE(pm.Pids().empty());
  // The argument reaches the program as one word, never through a shell.
  const std::string script = ::testing::TempDir() + "/stubborn.sh";
  {
    std::ofstream f(script);
    // Ignores TERM, so a polite request cannot end it, and leaves with code 3 unless its argument
    // arrived as one unexpanded word.
    f << "#!/bin/sh\ntrap '' TERM\n[ \"$1\" = 'a b;$(x)' ] || exit 3\nwhile :; do sleep 1; done\n";
  }
  chmod(script.c_str(), 0755);
  ASSERT_TRUE(pm.Launch(L"/bin/sleep", L"30"));
  ASSERT_TRUE(pm.Launch(std::wstring(script.begin(), script.end()), L"a b;$(x)"));
  ASSERT_TRUE(pm.Launch(L"/bin/true", L""));
  const auto pids = pm.Pids();
  // The two refused launches added nothing. /bin/true is counted even though it may have ended by
  // now.
  ASSERT_EQ(pids.size(), 3u);
  // Gives the script time to set its trap and check its argument. Closed any sooner, it might
  // still die from TERM and prove nothing.
  usleep(100000);
  EXPECT_TRUE(Alive(pids[1]));  // the argument check passed
  pm.CloseAll();
  EXPECT_FALSE(Alive(pids[0]));
  EXPECT_FALSE(Alive(pids[1]));
}

}  // namespace
