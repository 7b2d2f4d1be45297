// Quorvel itself, started as a user starts it from a Japanese-named folder: it comes up, records
// a Japanese channel into a Japanese folder and writes its settings beside itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/tests/FolderBlocker.h"
#include "recorder/window/tests/QuorvelInJapaneseFolder.h"
#include "recorder/window/tests/TempEnvironment.h"
#include "testing/desktop/PrivateBus.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/StartupInfoListener.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

namespace recorder_program_test {

namespace fs = std::filesystem;

using qvl::testing::WaitFor;
// A start of the whole program on a loaded machine takes longer than most waits.
constexpr auto kProgramStart = qvl::testing::kProgramStartDeadline;

// The first file under the folder.
std::optional<fs::path> FirstFile(const fs::path& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) return it->path();
  }
  return std::nullopt;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program the tests start finds its single-instance places in this folder of the build's own
// (a stand-in for /tmp holding one for /run/user), so it never meets the user's instance.
const TempEnvironment::At kInstancePlaces{QVL_TEST_INSTANCE_PLACES};

TEST(RecorderProgram, FromAJapaneseFolderItRecordsAJapaneseChannelIntoAJapaneseFolder) {
  using qvl::testing::YpIndex;
  qvl::testing::TempDir dir;
  const fs::path recordings = dir.path() / "録画" / "保存先";

  const std::string id = "C4563F11FB63DAC1474E3D95570D570A";
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.stream = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv());
  channel.stallAfter = channel.stream.size() / 2;  // live: it runs until stopped
  node.AddChannel(id, channel);
  qvl::testing::YpServer yp;
  yp.SetBody(YpIndex::Join({YpIndex::ChannelLine("録画テスト", id, "127.0.0.1:7144", "Game", "desc", 3, 1, 300, "FLV", "1:05")},
                           YpIndex::LineEnd::CrLf));
  // Its settings as an earlier run left them: refresh at start, one download filter.
  const fs::path program = QuorvelInJapaneseFolder(dir.path(), [&](qvl::settings::RecorderSettings& store) {
    store.refreshAutoStart = 1;
    store.networkBaseHost = qvl::text::FromUtf8(node.HostPort());
    store.downloadBasePath = qvl::file::FromPath(recordings) + L"/";
    store.yellowPages.Add(L"YP", qvl::text::FromUtf8(yp.Server().Url("/")), L"", true, false, false, 0, 0xFFFFFF, false,
                          false);
    CReserveList::CItem filter;
    filter.enable = true;
    filter.download = true;
    filter.name = L"録画";
    filter.search = L"録画";
    store.filters.AddItem(filter);
  });
  ASSERT_FALSE(program.empty());

  // A start from a login session: the user's runtime folder is there.
  const TempEnvironment places(kInstancePlaces);
  places.MakeRuntimeFolder();
  const auto child = qvl::process::Spawn({(program / "Quorvel").string(), {}, {}});
  ASSERT_TRUE(child) << child.error;
  // The recording is named when it starts; the node has sent what it has once it stalls.
  std::optional<fs::path> file;
  EXPECT_TRUE(WaitFor([&] { return (file = FirstFile(recordings)).has_value() && node.Stalled() > 0; }, kProgramStart))
      << "nothing recorded";
  EXPECT_TRUE(fs::exists(places.RuntimeFolder() / "Quorvel.instance"));
  EXPECT_TRUE(fs::exists(places.Folder() / "Quorvel.instance"));

  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(qvl::process::WaitForExit(child.pid), 0);
  ASSERT_TRUE(file);
  EXPECT_NE(file->string().find("録画テスト"), std::string::npos) << file->string();
  std::error_code error;
  EXPECT_GT(fs::file_size(*file, error), 0u) << file->string();
  // Its settings were saved where it lives: the start counter went on.
  EXPECT_NE(ReadText(program / "Quorvel.xml").find("boot=\"3\""), std::string::npos)
      << ReadText(program / "Quorvel.xml").substr(0, 300);
}

// The child's exit code once it has ended; nothing, and the child killed, when it is still there
// at the deadline.
std::optional<int> ExitCode(pid_t pid, std::chrono::milliseconds deadline = kProgramStart) {
  int status = 0;
  if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, deadline)) {
    ::kill(pid, SIGKILL);
    qvl::process::WaitForExit(pid);
    return std::nullopt;
  }
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// Without a runtime folder the socket goes to /tmp/qvl-<uid>. Made first by another user, a
// link, open to everyone or a file, that place is passed over and left alone: each start still
// opens its window, and a second start still finds the first and ends.
TEST(RecorderProgram, ASocketFolderThatIsNotOursAloneStillLetsEveryStartOpenItsWindow) {
  if (std::system("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  const qvl::testing::PrivateXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  qvl::testing::TempDir dir;
  const fs::path program = QuorvelInJapaneseFolder(dir.path());
  ASSERT_FALSE(program.empty());
  for (const FolderBlocker& c : FolderBlockers()) {
    if (c.needsRoot && ::geteuid() != 0) continue;
    // The programs on the test's own X server.
    const TempEnvironment environment(kInstancePlaces, {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
    const fs::path place = environment.Folder();
    c.make(place, environment.Path() / "別の場所");
    const auto first = qvl::process::Spawn({(program / "Quorvel").string(), {}, {}});
    ASSERT_TRUE(first) << first.error;
    // A window on the X server (DISPLAY): what a user sees of a start.
    EXPECT_TRUE(WaitFor([&] {
      return !qvl::testing::Xdotool(server.Display()).Windows(first.pid).empty();
    }, kProgramStart)) << c.what << ": no window";
    const fs::path socket = environment.Folder(1) / "Quorvel.instance";
    EXPECT_TRUE(fs::exists(socket)) << c.what;
    EXPECT_FALSE(fs::exists(place / "Quorvel.instance")) << c.what;

    // A second start hands over to the first and ends; the first goes on.
    const auto second = qvl::process::Spawn({(program / "Quorvel").string(), {}, {}});
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(ExitCode(second.pid), 0) << c.what;
    EXPECT_EQ(::kill(first.pid, 0), 0) << c.what;

    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(ExitCode(first.pid), 0) << c.what;
  }
}

// A start from a menu entry (StartupNotify=true) while Quorvel runs is handed over to the running
// one, which ends the start's notification, so the launcher stops showing it as starting. An id
// that could not be quoted safely is not passed on; the start is still handed over.
TEST(RecorderProgram, ASecondStartFromTheMenuEndsItsStartupNotification) {
  const qvl::testing::PrivateXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  qvl::testing::StartupInfoListener launcher(server.Display());
  ASSERT_TRUE(launcher.Ok());
  qvl::testing::TempDir dir;
  const fs::path program = QuorvelInJapaneseFolder(dir.path());
  ASSERT_FALSE(program.empty());
  const TempEnvironment environment(kInstancePlaces, {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
  const auto start = [&](const std::string& id) {
    return qvl::process::Spawn({"env", {"DESKTOP_STARTUP_ID=" + id, (program / "Quorvel").string()}, {}});
  };
  const auto heard = [&](const std::string& id) {
    for (const std::string& m : launcher.Messages())
      if (m == "remove: ID=" + id || m == "remove: ID=\"" + id + "\"") return true;
    return false;
  };
  const auto first = start("quorvel-first_TIME1000");
  ASSERT_TRUE(first) << first.error;
  ASSERT_TRUE(WaitFor([&] { return !qvl::testing::Xdotool(server.Display()).Windows(first.pid).empty(); }, kProgramStart))
      << "no window";
  for (const char* id : {"quorvel-bad\"id_TIME2000", "quorvel-second_TIME3000", "quorvel-third_TIME4000"}) {
    SCOPED_TRACE(id);
    const auto second = start(id);
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(ExitCode(second.pid), 0);
  }
  EXPECT_TRUE(WaitFor([&] { return heard("quorvel-second_TIME3000") && heard("quorvel-third_TIME4000"); }))
      << "the launcher heard: " << ::testing::PrintToString(launcher.Messages());
  for (const std::string& m : launcher.Messages()) EXPECT_EQ(m.find("bad"), std::string::npos) << m;
  EXPECT_EQ(::kill(first.pid, 0), 0) << "the running instance ended";
  ::kill(first.pid, SIGTERM);
  EXPECT_EQ(ExitCode(first.pid), 0);
}

// Started before the panel (as programs of a session often are), Quorvel adds its tray icon when
// a tray comes: its icon window is docked into the tray's (no window manager here: any window of
// the program under another is in the tray).
TEST(RecorderProgram, TheTrayIconComesWhenATrayStartsAfterTheProgram) {
  if (std::system("command -v trayer > /dev/null") != 0) GTEST_SKIP() << "trayer is missing (scripts/install-deps installs it)";
  const qvl::testing::PrivateXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  // A bus of its own: no StatusNotifier host of the user's session takes the icon instead.
  const qvl::testing::PrivateBus bus;
  if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
  qvl::testing::TempDir dir;
  const fs::path program = QuorvelInJapaneseFolder(dir.path());
  ASSERT_FALSE(program.empty());
  const TempEnvironment environment(kInstancePlaces, {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"},
                                                      {"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
  const qvl::testing::Xdotool user(server.Display());
  qvl::testing::XcbWindows x(server.Display());
  ASSERT_TRUE(x.Ok());
  const auto docked = [&](pid_t pid) {
    for (const auto& [id, title] : user.Windows(pid)) {
      xcb_query_tree_reply_t* tree =
          xcb_query_tree_reply(x.Connection(), xcb_query_tree(x.Connection(), static_cast<xcb_window_t>(std::stoul(id))), nullptr);
      const bool inside = tree && tree->parent != x.Root();
      std::free(tree);
      if (inside) return true;
    }
    return false;
  };
  const auto quorvel = qvl::process::Spawn({(program / "Quorvel").string(), {}, {}});
  ASSERT_TRUE(quorvel) << quorvel.error;
  ASSERT_TRUE(WaitFor([&] { return !user.Windows(quorvel.pid).empty(); }, kProgramStart)) << "no window";
  EXPECT_FALSE(docked(quorvel.pid)) << "an icon docked with no tray";
  const auto tray = qvl::process::Spawn({"trayer", {"--edge", "top", "--align", "right", "--width", "20"}, {}});
  ASSERT_TRUE(tray) << tray.error;
  EXPECT_TRUE(WaitFor([&] { return docked(quorvel.pid); }, kProgramStart)) << "the icon never came into the tray";
  ::kill(tray.pid, SIGTERM);
  qvl::process::WaitForExit(tray.pid);
  ::kill(quorvel.pid, SIGTERM);
  EXPECT_EQ(ExitCode(quorvel.pid), 0);
}

}  // namespace recorder_program_test
