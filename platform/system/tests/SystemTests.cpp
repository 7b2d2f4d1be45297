#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sys/wait.h>

#include "platform/system/PowerAction.h"
#include "platform/system/SoundPlayer.h"

using namespace qvl::system;

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "qvl-system-test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  return *app;
}

// A private session bus for the test, ended with it.
class PrivateBus {
public:
  PrivateBus() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* in = ::fdopen(out[0], "r");
    char line[512] = {};
    if (in && std::fgets(line, sizeof line, in)) address_ = QString::fromLocal8Bit(line).trimmed();
    if (in) std::fclose(in);
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const QString& Address() const { return address_; }

private:
  pid_t pid_ = -1;
  QString address_;
};

// Answers logind's manager calls on its own thread and records them.
class FakeLogind : public QThread {
public:
  explicit FakeLogind(QString address) : address_(std::move(address)) {}

  std::vector<std::pair<QString, bool>> Calls() {
    std::lock_guard guard(lock_);
    return calls_;
  }
  bool WaitReady() {
    for (int i = 0; i < 500 && !ready_; ++i) QThread::msleep(10);
    return ready_;
  }

protected:
  void run() override {
    class Object : public QDBusVirtualObject {
    public:
      explicit Object(FakeLogind& owner) : owner_(owner) {}
      QString introspect(const QString&) const override { return {}; }
      bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.login1.Manager")) return false;
        {
          std::lock_guard guard(owner_.lock_);
          owner_.calls_.emplace_back(message.member(),
                                     message.arguments().value(0).toBool());
        }
        connection.send(message.createReply());
        return true;
      }
      FakeLogind& owner_;
    };
    QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("fake-logind"));
    Object object(*this);
    bool ok = bus.registerService(QStringLiteral("org.freedesktop.login1")) &&
              bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &object);
    ready_ = ok;
    if (ok) exec();
    bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
  }

private:
  QString address_;
  std::mutex lock_;
  std::vector<std::pair<QString, bool>> calls_;
  std::atomic<bool> ready_{false};
};

}  // namespace

TEST(PowerAction, TypesReachLogindAndOthersDoNothing) {
  App();
  PrivateBus daemon;
  ASSERT_FALSE(daemon.Address().isEmpty());
  FakeLogind logind(daemon.Address());
  logind.start();
  ASSERT_TRUE(logind.WaitReady());
  QDBusConnection bus = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("caller"));
  ASSERT_TRUE(bus.isConnected());

  EXPECT_TRUE(PowerAction::Run(kPowerStandby, bus));
  EXPECT_TRUE(PowerAction::Run(kPowerHibernate, bus));
  EXPECT_TRUE(PowerAction::Run(kPowerOff, bus));
  EXPECT_FALSE(PowerAction::Run(3, bus));
  EXPECT_FALSE(PowerAction::Run(-1, bus));
  const auto calls = logind.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::make_pair(QStringLiteral("Suspend"), false));
  EXPECT_EQ(calls[1], std::make_pair(QStringLiteral("Hibernate"), false));
  EXPECT_EQ(calls[2], std::make_pair(QStringLiteral("PowerOff"), false));
  logind.quit();
  logind.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
}

TEST(PowerAction, NoLogindIsAFailureNotAHang) {
  App();
  PrivateBus daemon;
  QDBusConnection bus = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("lonely"));
  EXPECT_FALSE(PowerAction::Run(kPowerOff, bus));
  QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
}

TEST(SoundPlayer, MissingFileIsRefusedAndNoDeviceIsNoError) {
  App();
  SoundPlayer player;
  EXPECT_FALSE(player.Play("/no/such/sound.wav"));
  EXPECT_FALSE(player.Play(""));
  const auto wav = std::filesystem::temp_directory_path() / "qvl-alarm.wav";
  {
    // 8 kHz mono 16-bit, 800 samples of silence.
    std::ofstream out(wav, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4); u32(36 + 1600); out.write("WAVEfmt ", 8); u32(16); u16(1); u16(1);
    u32(8000); u32(16000); u16(2); u16(16); out.write("data", 4); u32(1600);
    out.write(std::string(1600, '\0').data(), 1600);
  }
  EXPECT_TRUE(player.Play(wav));
  QCoreApplication::processEvents();
  std::filesystem::remove(wav);
}
