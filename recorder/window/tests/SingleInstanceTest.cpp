#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/Spawn.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/SingleInstance.h"

namespace {

std::filesystem::path Folder() {
  auto folder = std::filesystem::temp_directory_path() / ("qvl-instance-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// Runs the probe (a second start) while serving our events; its exit code.
int RunProbe(const std::filesystem::path& folder) {
  const auto child = qvl::process::Spawn({QVL_INSTANCE_PROBE, {"Quorvel", folder.string()}, {}});
  if (!child) return -1;
  for (int i = 0; i < 2000; ++i) {
    int status = 0;
    if (::waitpid(child.pid, &status, WNOHANG) == child.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ::usleep(5000);
  }
  ::kill(child.pid, SIGKILL);
  qvl::process::WaitForExit(child.pid);
  return -1;
}

// Serves our events until the first instance has been asked to show itself count times.
void ServeUntilShown(const int& shown, int count) {
  for (int i = 0; i < 200 && shown < count; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ::usleep(5000);
  }
}

}  // namespace

TEST(SingleInstance, SecondProcessHandsOverToTheFirst) {
  QtTestApp();
  const auto folder = Folder();
  SingleInstance first("Quorvel", folder);
  int shown = 0;
  first.onShowRequest = [&] { ++shown; };
  ASSERT_TRUE(first.Acquire());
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
  first.onShowRequest = [&] { ++shown; };
  ASSERT_TRUE(first.Acquire());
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
  EXPECT_TRUE(first.Acquire());
}

TEST(SingleInstance, OnlyTheShowRequestIsUnderstood) {
  QtTestApp();
  const auto folder = Folder();
  SingleInstance first("Strict", folder);
  int shown = 0;
  first.onShowRequest = [&] { ++shown; };
  ASSERT_TRUE(first.Acquire());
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
