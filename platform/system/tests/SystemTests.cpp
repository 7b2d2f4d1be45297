#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/wait.h>

#include "platform/system/KeepAwake.h"
#include "platform/system/PowerAction.h"
#include "platform/system/SoundPlayer.h"
#include "testing/desktop/PrivateBus.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/main/WaitFor.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

using namespace qvl::system;

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "qvl-system-test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  return *app;
}

// Answers one interface of one service on its own thread and records the calls (member and
// arguments); reply makes the answer's arguments.
class FakeService : public QThread {
public:
  using Reply = std::function<QVariantList(const QDBusMessage& call)>;
  FakeService(QString address, QString service, QString path, QString interface, Reply reply)
      : address_(std::move(address)), service_(std::move(service)), path_(std::move(path)),
        interface_(std::move(interface)), reply_(std::move(reply)) {}

  std::vector<std::pair<QString, QVariantList>> Calls() {
    std::lock_guard guard(lock_);
    return calls_;
  }
  bool WaitReady() {
    return qvl::testing::WaitFor([this] { return ready_.load(); });
  }

protected:
  void run() override {
    class Object : public QDBusVirtualObject {
    public:
      explicit Object(FakeService& owner) : owner_(owner) {}
      QString introspect(const QString&) const override { return {}; }
      bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != owner_.interface_) return false;
        {
          std::lock_guard guard(owner_.lock_);
          owner_.calls_.emplace_back(message.member(), message.arguments());
        }
        connection.send(message.createReply(owner_.reply_ ? owner_.reply_(message) : QVariantList{}));
        return true;
      }
      FakeService& owner_;
    };
    const QString name = QStringLiteral("fake-") + service_;
    QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
    Object object(*this);
    bool ok = bus.registerService(service_) && bus.registerVirtualObject(path_, &object);
    ready_ = ok;
    if (ok) exec();
    bus.unregisterObject(path_);
    QDBusConnection::disconnectFromBus(name);
  }

private:
  QString address_, service_, path_, interface_;
  Reply reply_;
  std::mutex lock_;
  std::vector<std::pair<QString, QVariantList>> calls_;
  std::atomic<bool> ready_{false};
};

QString AddressOf(const qvl::testing::PrivateBus& bus) { return QString::fromStdString(bus.Address()); }

}  // namespace

TEST(PowerAction, TypesReachLogindAndOthersDoNothing) {
  App();
  qvl::testing::PrivateBus daemon;
  ASSERT_FALSE(daemon.Address().empty());
  FakeService logind(AddressOf(daemon), QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("org.freedesktop.login1.Manager"), nullptr);
  logind.start();
  ASSERT_TRUE(logind.WaitReady());
  QDBusConnection bus = QDBusConnection::connectToBus(AddressOf(daemon), QStringLiteral("caller"));
  ASSERT_TRUE(bus.isConnected());

  EXPECT_TRUE(PowerAction::Run(kPowerStandby, bus));
  EXPECT_TRUE(PowerAction::Run(kPowerHibernate, bus));
  EXPECT_TRUE(PowerAction::Run(kPowerOff, bus));
  EXPECT_FALSE(PowerAction::Run(3, bus));
  EXPECT_FALSE(PowerAction::Run(-1, bus));
  const auto calls = logind.Calls();
  ASSERT_EQ(calls.size(), 3u);
  const char* methods[] = {"Suspend", "Hibernate", "PowerOff"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].first, QLatin1String(methods[i]));
    EXPECT_EQ(calls[i].second, QVariantList{false});
  }
  logind.quit();
  logind.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
}

TEST(PowerAction, NoLogindIsAFailureNotAHang) {
  App();
  qvl::testing::PrivateBus daemon;
  QDBusConnection bus = QDBusConnection::connectToBus(AddressOf(daemon), QStringLiteral("lonely"));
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

namespace {

// The idle time the X server reports (ms), -1 when it cannot be read.
long XIdleMs(Display* display) {
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  long idle = -1;
  if (info && XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) idle = static_cast<long>(info->idle);
  XFree(info);
  return idle;
}

}  // namespace

TEST(KeepAwake, InhibitsOnceUntilReleased) {
  App();
  qvl::testing::PrivateBus daemon;
  ASSERT_FALSE(daemon.Address().empty());
  FakeService saver(AddressOf(daemon), QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
                    [](const QDBusMessage& call) {
                      return call.member() == QLatin1String("Inhibit") ? QVariantList{42u} : QVariantList{};
                    });
  saver.start();
  ASSERT_TRUE(saver.WaitReady());
  QDBusConnection bus = QDBusConnection::connectToBus(AddressOf(daemon), QStringLiteral("awake"));
  {
    KeepAwake awake(QStringLiteral("QVLPlayer"), QStringLiteral("再生中"), bus, "");
    EXPECT_TRUE(awake.Poke());
    EXPECT_TRUE(awake.Inhibited());
    EXPECT_EQ(awake.Cookie(), 42u);
    EXPECT_TRUE(awake.Poke());  // held: no second inhibition
    awake.Release();
    EXPECT_FALSE(awake.Inhibited());
    awake.Release();
    EXPECT_TRUE(awake.Poke());  // taken again after a release
  }  // the destructor releases what is held
  const auto calls = saver.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].first, QStringLiteral("Inhibit"));
  EXPECT_EQ(calls[0].second, (QVariantList{QStringLiteral("QVLPlayer"), QStringLiteral("再生中")}));
  EXPECT_EQ(calls[1].first, QStringLiteral("UnInhibit"));
  EXPECT_EQ(calls[1].second, QVariantList{42u});
  EXPECT_EQ(calls[2].first, QStringLiteral("Inhibit"));
  EXPECT_EQ(calls[3].first, QStringLiteral("UnInhibit"));
  saver.quit();
  saver.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("awake"));
}

TEST(KeepAwake, OlderSessionsAnswerOnTheShortPath) {
  App();
  qvl::testing::PrivateBus daemon;
  FakeService saver(AddressOf(daemon), QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
                    QStringLiteral("org.freedesktop.ScreenSaver"), [](const QDBusMessage& call) {
                      return call.member() == QLatin1String("Inhibit") ? QVariantList{7u} : QVariantList{};
                    });
  saver.start();
  ASSERT_TRUE(saver.WaitReady());
  QDBusConnection bus = QDBusConnection::connectToBus(AddressOf(daemon), QStringLiteral("older"));
  {
    KeepAwake awake(QStringLiteral("QVLPlayer"), QStringLiteral("再生中"), bus, "");
    EXPECT_TRUE(awake.Poke());
    EXPECT_EQ(awake.Cookie(), 7u);
  }
  const auto calls = saver.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, QStringLiteral("UnInhibit"));
  EXPECT_EQ(calls[1].second, QVariantList{7u});
  saver.quit();
  saver.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("older"));
}

TEST(KeepAwake, NoServiceAndNoDisplayIsAQuietFailure) {
  App();
  qvl::testing::PrivateBus daemon;
  QDBusConnection bus = QDBusConnection::connectToBus(AddressOf(daemon), QStringLiteral("sleepy"));
  KeepAwake awake(QStringLiteral("QVLPlayer"), QStringLiteral("再生中"), bus, "");
  EXPECT_FALSE(awake.Poke());
  EXPECT_FALSE(awake.Inhibited());
  awake.Release();
  KeepAwake unreachable(QStringLiteral("QVLPlayer"), QStringLiteral("再生中"), bus, ":4999");
  EXPECT_FALSE(unreachable.Poke());
  QDBusConnection::disconnectFromBus(QStringLiteral("sleepy"));
}

TEST(KeepAwake, ResetsTheXIdleTimerWithoutTheService) {
  App();
  qvl::testing::PrivateXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return XIdleMs(display) >= 300; }));
  qvl::testing::PrivateBus daemon;
  QDBusConnection bus = QDBusConnection::connectToBus(AddressOf(daemon), QStringLiteral("xonly"));
  KeepAwake awake(QStringLiteral("QVLPlayer"), QStringLiteral("再生中"), bus, server.Display());
  EXPECT_TRUE(awake.Poke());
  EXPECT_FALSE(awake.Inhibited());
  const long after = XIdleMs(display);
  EXPECT_GE(after, 0);
  EXPECT_LT(after, 300);
  XCloseDisplay(display);
  QDBusConnection::disconnectFromBus(QStringLiteral("xonly"));
}
