#include "recorder/window/TrayArrival.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include "platform/ui/XcbAtom.h"

TrayArrival::TrayArrival(std::function<void()> arrived) : arrived_(std::move(arrived)) {
  // Other platforms (offscreen among them) may answer for X11 without a connection.
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
    manager_ = qvl::ui::XcbAtom(x11->connection(), "MANAGER");
    // Qt's own connection watches the root window's structure, where the message comes.
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  watcher_ = std::make_unique<QDBusServiceWatcher>(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                   QDBusConnection::sessionBus(),
                                                   QDBusServiceWatcher::WatchForRegistration);
  QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, watcher_.get(), [this] { arrived_(); });
}

TrayArrival::~TrayArrival() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool TrayArrival::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (manager_ == 0 || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  if (client->type != manager_ || client->format != 32) return false;
  // Any manager selection's: a look whether a tray is there now costs one request. Only after
  // Qt itself has seen the message: its check reads the owner it keeps.
  QTimer::singleShot(0, watcher_.get(), [this] { arrived_(); });
  return false;
}
