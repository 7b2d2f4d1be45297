#include <QCoreApplication>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/Spawn.h"
#include "platform/ui/StartupNotification.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/SingleInstance.h"
#include "recorder/window/tests/FolderBlocker.h"
#include "recorder/window/tests/TempEnvironment.h"
#include "testing/main/TempDir.h"
#include "testing/qt/ServeEventsUntil.h"

namespace {

namespace fs = std::filesystem;

std::filesystem::path Folder() {
  return qvl::testing::ProcessCacheFolder("qvl-instance");
}

// Runs the probe (a second start) while serving our events; its exit code.
int RunProbeWith(const std::vector<std::string>& arguments) {
  const auto child = qvl::process::Spawn({QVL_INSTANCE_PROBE, arguments, {}});
  if (!child) return -1;
  int status = 0;
  if (qvl::testing::ServeEventsUntil([&] { return ::waitpid(child.pid, &status, WNOHANG) == child.pid; }))
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::kill(child.pid, SIGKILL);
  qvl::process::WaitForExit(child.pid);
  return -1;
}

// A second start in this one folder.
int RunProbe(const std::filesystem::path& folder, const std::string& name = "Quorvel") {
  return RunProbeWith({name, folder.string()});
}

// A second start that finds its own folder under these places, as the program does.
int RunProbe(const SingleInstance::Places& places) {
  return RunProbeWith({"Quorvel", places.runUserRoot.string(), places.tempRoot.string()});
}

// Serves our events until the first instance has been asked to show itself count times.
void ServeUntilShown(const int& shown, int count) {
  qvl::testing::ServeEventsUntil([&] { return shown >= count; });
}

}  // namespace

// QUORVEL_INSTANCE_PLACES: an absolute folder gives a separate instance's places under it; anything
// else the system's, so that a relative value never lets the start's folder decide.
TEST(SingleInstance, PlacesOfItsOwnComeOnlyFromAnAbsoluteFolder) {
  const SingleInstance::Places system;
  const struct {
    const char* given;
    fs::path runUserRoot, tempRoot;
  } cases[] = {
      {nullptr, system.runUserRoot, system.tempRoot},
      {"", system.runUserRoot, system.tempRoot},
      {"起動確認", system.runUserRoot, system.tempRoot},
      {"./places", system.runUserRoot, system.tempRoot},
      {"/tmp/起動確認", "/tmp/起動確認/run-user", "/tmp/起動確認"},
      {"/tmp/起動確認/../場所/", "/tmp/場所/run-user", "/tmp/場所"},
  };
  for (const auto& c : cases) {
    const auto places = SingleInstance::PlacesUnder(c.given);
    EXPECT_EQ(places.runUserRoot, c.runUserRoot) << (c.given ? c.given : "(unset)");
    EXPECT_EQ(places.tempRoot, c.tempRoot) << (c.given ? c.given : "(unset)");
  }
}

TEST(SingleInstance, SecondProcessHandsOverToTheFirst) {
  QtTestApp();
  const auto folder = Folder();
  SingleInstance first("Quorvel", folder);
  int shown = 0;
  first.onShowRequest = [&](const SingleInstance::HandedStart&) { ++shown; };
  ASSERT_EQ(first.Acquire(), SingleInstance::kFirst);
  EXPECT_EQ(RunProbe(folder), 0);
  ServeUntilShown(shown, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(RunProbe(folder), 0);
  ServeUntilShown(shown, 2);
  EXPECT_EQ(shown, 2);
}

// A runtime folder too long for a socket address (a deep XDG_RUNTIME_DIR): still one instance.
TEST(SingleInstance, AFolderTooLongForASocketAddressStillHandsOver) {
  QtTestApp();
  auto folder = Folder();
  while (folder.native().size() < 160) folder /= "とても長い実行時フォルダ";
  std::filesystem::create_directories(folder);
  SingleInstance first("Quorvel", folder);
  EXPECT_LT(first.SocketPath().native().size(), sizeof(sockaddr_un::sun_path));
  int shown = 0;
  first.onShowRequest = [&](const SingleInstance::HandedStart&) { ++shown; };
  ASSERT_EQ(first.Acquire(), SingleInstance::kFirst);
  EXPECT_EQ(RunProbe(folder), 0);
  ServeUntilShown(shown, 1);
  EXPECT_EQ(shown, 1);
}

TEST(SingleInstance, StaleSocketOfAKilledInstanceDoesNotBlockStart) {
  QtTestApp();
  const auto folder = Folder();
  SingleInstance probe("Stale", folder);
  // What a killed instance leaves: a bound socket file nobody listens on.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, probe.SocketPath().c_str(), sizeof(address.sun_path) - 1);
  std::filesystem::remove(probe.SocketPath());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(probe.SocketPath()));
  SingleInstance first("Stale", folder);
  EXPECT_EQ(first.Acquire(), SingleInstance::kFirst);
}

TEST(SingleInstance, OnlyTheShowRequestIsUnderstood) {
  QtTestApp();
  const auto folder = Folder();
  SingleInstance first("Strict", folder);
  int shown = 0;
  first.onShowRequest = [&](const SingleInstance::HandedStart&) { ++shown; };
  ASSERT_EQ(first.Acquire(), SingleInstance::kFirst);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, first.SocketPath().c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::write(fd, "quit\n", 5), 5);
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ::usleep(2000);
  }
  ::close(fd);
  EXPECT_EQ(shown, 0);
}

namespace {

struct FolderState {
  bool link = false, folder = false;
  uid_t owner = 0;
  unsigned mode = 0;
  bool operator==(const FolderState&) const = default;
};

FolderState StateOf(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return {};
  return {S_ISLNK(status.st_mode), S_ISDIR(status.st_mode), status.st_uid, status.st_mode & 07777u};
}

}  // namespace

TEST(SingleInstance, ATempFolderThatIsNotOursAloneIsPassedOverAndLeftAsItWas) {
  for (const FolderBlocker& blocker : FolderBlockers()) {
    if (blocker.needsRoot && ::geteuid() != 0) continue;
    const TempEnvironment temp("qvl-si-");
    blocker.make(temp.Folder(), temp.Path() / "elsewhere");
    const FolderState left = StateOf(temp.Folder());
    std::wstring problem;
    const auto folder = SingleInstance::UserTempFolder(temp.Path(), &problem);
    EXPECT_EQ(folder, temp.Folder(1)) << blocker.what;
    EXPECT_EQ(StateOf(temp.Folder(1)), (FolderState{false, true, ::geteuid(), 0700})) << blocker.what;
    EXPECT_EQ(StateOf(temp.Folder()), left) << blocker.what;
    EXPECT_TRUE(SingleInstance::FolderProblem(temp.Folder()).size() > 0) << blocker.what;
    // Every start walks the same names: the next one meets the first in the same folder.
    EXPECT_EQ(SingleInstance::UserTempFolder(temp.Path()), temp.Folder(1)) << blocker.what;
    SingleInstance first("Quorvel", temp.Places());
    EXPECT_EQ(first.SocketPath().parent_path(), temp.Folder(1)) << blocker.what;
  }
}

TEST(SingleInstance, AnExistingFolderOfOursClosedToOthersIsUsedAsItIs) {
  const TempEnvironment temp("qvl-si-");
  fs::create_directory(temp.Folder());
  ::chmod(temp.Folder().c_str(), 0700);
  EXPECT_EQ(SingleInstance::UserTempFolder(temp.Path()), temp.Folder());
  EXPECT_FALSE(fs::exists(temp.Folder(1)));
}

// A start that finds no folder it may use is not a second start: it is told why and goes on.
TEST(SingleInstance, WithoutAFolderOfItsOwnAStartIsUnguardedAndSaysWhy) {
  QtTestApp();
  const TempEnvironment temp("qvl-si-");
  for (int k = 0; k < SingleInstance::kTempFolders; ++k) {
    fs::create_directory(temp.Folder(k));
    ::chmod(temp.Folder(k).c_str(), 0777);
  }
  SingleInstance start("Quorvel", temp.Places());
  EXPECT_TRUE(start.SocketPath().empty());
  EXPECT_EQ(start.Acquire(), SingleInstance::kUnguarded);
  const std::wstring& problem = start.Problem();
  EXPECT_NE(problem.find(L"/qvl-" + std::to_wstring(::getuid()) + L": "), std::wstring::npos);
  EXPECT_NE(problem.find(L"(モード 0777)"), std::wstring::npos);
  EXPECT_NE(problem.find(L"-" + std::to_wstring(SingleInstance::kTempFolders - 1) + L": "), std::wstring::npos);
  EXPECT_EQ(RunProbe(temp.Places()), 3);
}

// A folder that cannot hold the socket is an error, never another instance.
TEST(SingleInstance, AFolderThatCannotHoldTheSocketIsNoSecondStart) {
  QtTestApp();
  const TempEnvironment temp("qvl-si-");
  const fs::path missing = temp.Path() / "ない" / "フォルダ";
  SingleInstance start("Quorvel", missing);
  EXPECT_EQ(start.Acquire(), SingleInstance::kUnguarded);
  EXPECT_NE(start.Problem().find(L"Quorvel.instance: "), std::wstring::npos);
  EXPECT_EQ(RunProbe(missing), 3);
}

// A socket another user listens on, in a runtime folder open to them, is no instance of ours:
// it neither takes the show request nor ends the start.
TEST(SingleInstance, AnotherUsersSocketIsNoRunningInstance) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  QtTestApp();
  const TempEnvironment temp("qvl-si-");
  const fs::path open = temp.Path() / "共用";
  fs::create_directory(open);
  ::chmod(open.c_str(), 0777);
  const SingleInstance probe("Quorvel", open);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // The other user's listener: plain system calls only, then it waits to be killed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, probe.SocketPath().c_str(), sizeof(address.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) ::_exit(1);
    ::chmod(address.sun_path, 0777);
    [[maybe_unused]] const auto written = ::write(ready[1], "r", 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  const bool listening = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  std::optional<SingleInstance::Start> start;
  if (listening) {
    SingleInstance ours("Quorvel", open);
    start = ours.Acquire();
  }
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  ASSERT_TRUE(listening);
  EXPECT_NE(start, SingleInstance::kSecond);
}

// A start from the desktop session (XDG_RUNTIME_DIR naming the runtime folder, a TMPDIR of its
// own) and one from su, sudo -u or ssh (neither) meet in one instance, whichever comes first:
// in the user's runtime folder when it is theirs alone, else in the temporary folder's.
TEST(SingleInstance, ASessionStartAndABareStartMeetInOneInstanceInEitherOrder) {
  QtTestApp();
  struct Case {
    std::string what;
    std::function<void(const fs::path& runtime, const fs::path& elsewhere)> make;
    bool meetInRuntime;
  };
  std::vector<Case> cases = {
      {"a runtime folder of ours",
       [](const fs::path& runtime, const fs::path&) {
         fs::create_directory(runtime);
         ::chmod(runtime.c_str(), 0700);
       },
       true},
      {"no runtime folder", [](const fs::path&, const fs::path&) {}, false},
  };
  for (const FolderBlocker& blocker : FolderBlockers()) {
    if (!blocker.needsRoot || ::geteuid() == 0)
      cases.push_back({std::string("a runtime folder that is ") + blocker.what, blocker.make, false});
  }
  for (const Case& c : cases) {
    for (const bool sessionFirst : {true, false}) {
      const std::string what = c.what + (sessionFirst ? ", the session's start first" : ", the bare start first");
      const TempEnvironment temp("qvl-so-", {{"TMPDIR", "/nonexistent"}});
      const fs::path runtime = temp.RuntimeFolder();
      fs::create_directory(runtime.parent_path());
      c.make(runtime, temp.Path() / "別の場所");
      const fs::path sessionTemp = temp.Path() / "セッションの一時";
      fs::create_directory(sessionTemp);
      const auto session = [&](bool on) {
        if (on) {
          ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
          ::setenv("TMPDIR", sessionTemp.c_str(), 1);
        } else {
          ::unsetenv("XDG_RUNTIME_DIR");
          ::unsetenv("TMPDIR");
        }
      };
      session(sessionFirst);
      SingleInstance first("Quorvel", temp.Places());
      EXPECT_EQ(first.SocketPath().parent_path(), c.meetInRuntime ? runtime : temp.Folder()) << what;
      int shown = 0;
      first.onShowRequest = [&](const SingleInstance::HandedStart&) { ++shown; };
      ASSERT_EQ(first.Acquire(), SingleInstance::kFirst) << what;
      session(!sessionFirst);
      EXPECT_EQ(RunProbe(temp.Places()), 0) << what;
      ServeUntilShown(shown, 1);
      EXPECT_EQ(shown, 1) << what;
    }
  }
}

// A start before the user's login session made the runtime folder (from cron, or an ssh without
// a session) and one after it, in both orders: the folder made between them, or taken away with
// the end of the last session. The later start finds the running one either way, and a third
// start after it finds it too.
TEST(SingleInstance, AStartWithAndOneWithoutTheRuntimeFolderMeetWhicheverCameFirst) {
  QtTestApp();
  for (const bool madeBetween : {true, false}) {
    const std::string what = madeBetween ? "the runtime folder made after the first start"
                                         : "the runtime folder gone after the first start";
    const TempEnvironment temp("qvl-sr-");
    fs::create_directory(temp.Path() / "run-user");
    if (!madeBetween) temp.MakeRuntimeFolder();
    SingleInstance first("Quorvel", temp.Places());
    int shown = 0;
    first.onShowRequest = [&](const SingleInstance::HandedStart&) { ++shown; };
    ASSERT_EQ(first.Acquire(), SingleInstance::kFirst) << what;
    EXPECT_EQ(first.SocketPath().parent_path(), madeBetween ? temp.Folder() : temp.RuntimeFolder()) << what;
    ASSERT_FALSE(first.SocketPaths().empty());
    EXPECT_EQ(first.SocketPaths().back().parent_path(), temp.Folder()) << what << ": the temporary folder's always";
    if (madeBetween) {
      temp.MakeRuntimeFolder();
    } else {
      fs::remove_all(temp.RuntimeFolder());
    }
    EXPECT_EQ(RunProbe(temp.Places()), 0) << what;
    ServeUntilShown(shown, 1);
    EXPECT_EQ(shown, 1) << what;
    // Nothing the second start did moved the first: a third start still meets it.
    EXPECT_EQ(RunProbe(temp.Places()), 0) << what;
    ServeUntilShown(shown, 2);
    EXPECT_EQ(shown, 2) << what;
    EXPECT_FALSE(fs::exists(temp.RuntimeFolder() / "Quorvel.instance")) << what << ": no second instance listens";
  }
}

// A later start from a launcher hands over its startup id and activation token with its request;
// ids that could not be quoted safely in the notification, or are too long, stay behind, and the
// start is still handed over.
TEST(SingleInstance, ASecondStartHandsOverItsStartupIdAndActivationToken) {
  QtTestApp();
  const auto folder = Folder();
  SingleInstance first("Quorvel", folder);
  std::vector<SingleInstance::HandedStart> handed;
  first.onShowRequest = [&](const SingleInstance::HandedStart& start) { handed.push_back(start); };
  ASSERT_EQ(first.Acquire(), SingleInstance::kFirst);
  struct Case {
    const char* startupId;  // unset when null
    const char* token;
    SingleInstance::HandedStart expected;
  };
  const std::string longId(qvl::ui::StartupNotification::kMaxLength + 1, 'x');
  const Case cases[] = {
      {nullptr, nullptr, {}},
      {"gtk-launch-4321-host-quorvel_TIME123456", nullptr, {"gtk-launch-4321-host-quorvel_TIME123456", ""}},
      {"menu/1_TIME9", "wayland-token-ABC", {"menu/1_TIME9", "wayland-token-ABC"}},
      {nullptr, "only-a-token", {"", "only-a-token"}},
      {"quo\"ted", "tok en", {}},
      {"back\\slash", "line\nbreak", {}},
      {"日本語", nullptr, {}},
      {longId.c_str(), "kept", {"", "kept"}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startupId ? c.startupId : "(unset)");
    const auto set = [](const char* name, const char* value) {
      if (value) ::setenv(name, value, 1);
      else ::unsetenv(name);
    };
    set("DESKTOP_STARTUP_ID", c.startupId);
    set("XDG_ACTIVATION_TOKEN", c.token);
    const std::size_t before = handed.size();
    EXPECT_EQ(RunProbe(folder), 0);
    qvl::testing::ServeEventsUntil([&] { return handed.size() > before; });
    ASSERT_EQ(handed.size(), before + 1);
    EXPECT_EQ(handed.back().startupId, c.expected.startupId);
    EXPECT_EQ(handed.back().activationToken, c.expected.activationToken);
  }
  ::unsetenv("DESKTOP_STARTUP_ID");
  ::unsetenv("XDG_ACTIVATION_TOKEN");
}

// What the running instance takes from a line written by anyone of this user: fields it cannot
// pass on are dropped, a line that is no request is no show.
TEST(SingleInstance, OnlyARequestLineShowsAndOnlyPlainFieldsAreTaken) {
  using H = SingleInstance::HandedStart;
  struct Case {
    const char* line;
    std::optional<H> expected;
  };
  const Case cases[] = {
      {"show\n", H{}},
      {"show startup=a_TIME1\n", H{"a_TIME1", ""}},
      {"show startup=a activation=b\n", H{"a", "b"}},
      {"show activation=b startup=a\n", H{"a", "b"}},
      {"show startup=a\"b\n", H{}},
      {"show other=1\n", H{}},
      {"show startup=a", std::nullopt},
      {"shows\n", std::nullopt},
      {"hide\n", std::nullopt},
      {"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(H::Parse(c.line), c.expected);
  }
  EXPECT_EQ((H{"a_TIME1", "tok"}).Request(), "show startup=a_TIME1 activation=tok\n");
  EXPECT_EQ(H{}.Request(), SingleInstance::kShowRequest);
}
