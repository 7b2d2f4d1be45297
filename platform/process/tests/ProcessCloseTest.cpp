#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "platform/process/ProcessHandle.h"
#include "platform/process/ProcessList.h"
#include "platform/process/Spawn.h"
#include "platform/process/tests/helper/CloseHelper.h"
#include "testing/main/WaitFor.h"

using namespace qvl::process;
using namespace qvl::process::test_support;
using namespace std::chrono_literals;

TEST(ProcessList, FindsOurselvesAndMatchesNamesWithoutCase) {
  const auto self = ReadProcess(::getpid());
  ASSERT_TRUE(self);
  EXPECT_EQ(self->uid, ::getuid());
  bool listed = false;
  for (const auto& p : ListProcesses()) listed |= p.pid == ::getpid();
  EXPECT_TRUE(listed);
  std::string upper = self->executable.filename().string();
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(IsProgramRunning(std::filesystem::path("/somewhere/else") / upper));
  EXPECT_FALSE(IsProgramRunning(""));
  EXPECT_FALSE(IsProgramRunning("/no/such-program-qvl"));
}

TEST(ProcessList, FindOwnProcessNeedsTheExactExecutable) {
  SetCloseHelperMode("term");
  const auto child = Spawn({CloseHelperPath(), {}, {}});
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitCloseHelperReady(child.pid));
  const auto found = FindOwnProcess(CloseHelperPath());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->pid, child.pid);
  EXPECT_FALSE(FindOwnProcess(std::filesystem::path(CloseHelperPath()).parent_path() / "other"));
  auto handle = ProcessHandle::Open(child.pid, CloseHelperPath());
  ASSERT_TRUE(handle);
  EXPECT_FALSE(ProcessHandle::Open(child.pid, "/bin/true"));  // not that executable
  EXPECT_TRUE(handle->Signal(SIGTERM));
  EXPECT_TRUE(handle->WaitForExit(qvl::testing::kWaitDeadline));
  EXPECT_EQ(WaitForExit(child.pid), 0 + 128 + SIGTERM);
}

struct CloseCase {
  const char* mode;
  bool endsBeforeKill;
  int betweenCalls;
};

class CloseGracefully : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseGracefully, TermThenQuitCommandThenKill) {
  const auto& c = GetParam();
  SetCloseHelperMode(c.mode);
  const auto child = SpawnDetached({CloseHelperPath(), {}, {}});
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitCloseHelperReady(child.pid));
  auto handle = ProcessHandle::Open(child.pid, CloseHelperPath());
  ASSERT_TRUE(handle);
  int calls = 0;
  // The wait the helper should end in is a test's whole wait, so that a helper slow to end on a
  // starved machine is not taken for one that needs the next step; a wait it outlasts is short.
  const auto ends = qvl::testing::kWaitDeadline;
  const bool ended = handle->CloseGracefully(
      c.endsBeforeKill && c.betweenCalls == 0 ? ends : 200ms,
      [&] {
        ++calls;
        auto quit = Spawn({CloseHelperPath(), {"-kill"}, {}});
        if (quit) WaitForExit(quit.pid);
      },
      c.endsBeforeKill ? ends : 1000ms);
  EXPECT_EQ(ended, c.endsBeforeKill);
  EXPECT_EQ(calls, c.betweenCalls);
  EXPECT_TRUE(handle->WaitForExit(0ms));
}

INSTANTIATE_TEST_SUITE_P(Modes, CloseGracefully,
                         ::testing::Values(CloseCase{"term", true, 0}, CloseCase{"kill-arg", true, 1},
                                           CloseCase{"none", false, 1}));
