/*
 * Checks the escaping of tray message bodies and the decision whether the tray renders them as
 * markup. For the decision a private session bus carries one FakeDesktop, which plays both the
 * watcher and the notification server, and the question is asked over a second connection. The
 * fake answers on its own thread, so it can reply while the test thread waits for the result. Each
 * case sets the answers before claiming the service names and releases the names afterwards, so
 * the next one starts without them.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <mutex>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/TrayMarkup.h"

namespace {

// A status notifier watcher and a notification server in one object, answering on its own thread.
class FakeDesktop : public QDBusVirtualObject {
public:
  // Waits for a handler still running on the bus thread.
  ~FakeDesktop() override { std::lock_guard lock(mutex_); }
  // Called from the test thread while handlers run on the other; the lock keeps the two values
  // together as one case.
  void Set(bool host, QStringList caps) {
    std::lock_guard lock(mutex_);
    host_ = host;
    caps_ = std::move(caps);
  }
  QString introspect(const QString&) const override { return {}; }
  // Goes by the member name alone, which lets one object serve both paths, and any property asked
  // for gets the host flag. Returning false leaves the error reply to QtDBus.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    std::lock_guard lock(mutex_);
    if (message.member() == QLatin1String("GetCapabilities")) {
      connection.send(message.createReply(QVariant(caps_)));
    } else if (message.member() == QLatin1String("Get")) {
      // A property Get replies with a D-Bus variant, so the flag is wrapped; a bare bool would
      // have the wrong signature.
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(host_))));
    } else {
      return false;
    }
    return true;
  }

private:
  std::mutex mutex_;
  bool host_ = false;
  QStringList caps_;
};

// A private session bus for this test, ended with it.
class PrivateBus {
public:
  // The daemon prints its address first and its process id second, and the reads depend on that
  // order. If it can't start, address stays empty and pid 0, which the test catches with its first
  // assertion.
  PrivateBus() {
    FILE* out = ::popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1", "r");
    if (!out) return;
    char line[512];
    if (std::fgets(line, sizeof line, out)) address = QString::fromUtf8(line).trimmed();
    if (std::fgets(line, sizeof line, out)) pid = std::atoi(line);
    ::pclose(out);
  }
  ~PrivateBus() {
    // The forked daemon outlives pclose and has to be ended here. The check matters because kill
    // with pid 0 would signal the test's whole process group.
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  QString address;
  int pid = 0;
};

}  // namespace

TEST(TrayMarkup, EscapesOnlyTheThreeMarkupCharacters) {
  EXPECT_EQ(EscapeTrayBody(L"<b>A&B</b> \"x\" 'y' 配信中"), L"&lt;b&gt;A&amp;B&lt;/b&gt; \"x\" 'y' 配信中");
  // An ampersand is escaped even where it already begins an entity, so the text appears exactly as
  // given.
  EXPECT_EQ(EscapeTrayBody(L"&amp;"), L"&amp;amp;");
  EXPECT_EQ(EscapeTrayBody(L""), L"");
}

TEST(TrayMarkup, MarkupOnlyWithTheDBusTrayAndABodyMarkupServer) {
  QtTestApp();
  PrivateBus bus;
  ASSERT_FALSE(bus.address.isEmpty());
  // The two names must differ: connectToBus hands back the existing connection for a name already
  // in use.
  QDBusConnection server = QDBusConnection::connectToBus(bus.address, QStringLiteral("tray-markup-server"));
  QDBusConnection client = QDBusConnection::connectToBus(bus.address, QStringLiteral("tray-markup-client"));
  ASSERT_TRUE(server.isConnected());
  ASSERT_TRUE(client.isConnected());

  QThread thread;
  FakeDesktop desktop;
  desktop.moveToThread(&thread);
  thread.start();
  ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &desktop));
  ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &desktop));

  EXPECT_FALSE(TrayBodyRendersMarkup(client));  // nothing on the bus

  struct Case {
    bool watcher, host, notifications;
    QStringList caps;
    bool markup;
  } cases[] = {
      {false, false, true, {"body", "body-markup"}, false},  // XEmbed tray: Qt's own plain balloon
      {true, true, true, {"body", "body-markup"}, true},
      {true, true, true, {"body", "actions"}, false},
      {true, false, true, {"body-markup"}, false},           // watcher without a host: XEmbed again
      {true, true, false, {"body-markup"}, false},           // no notification server
  };
  for (const auto& c : cases) {
    desktop.Set(c.host, c.caps);
    if (c.watcher) server.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    if (c.notifications) server.registerService(QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_EQ(TrayBodyRendersMarkup(client), c.markup) << c.watcher << c.host << c.notifications;
    server.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    server.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  }

  server.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  // The thread has to finish before the locals go: desktop is destroyed first, and destroying a
  // QThread that still runs aborts the program.
  thread.quit();
  thread.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-markup-server"));
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-markup-client"));
}
