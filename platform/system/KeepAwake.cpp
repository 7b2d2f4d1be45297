#include "platform/system/KeepAwake.h"

#include <QDBusMessage>

#include <cstdlib>

#include <xcb/xcb.h>

namespace qvl::system {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// The standard path first; older KDE sessions answer only on the short one.
const QString kPaths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};

std::string DisplayFromEnvironment() {
  const char* display = std::getenv("DISPLAY");
  return display ? display : "";
}

}  // namespace

KeepAwake::KeepAwake(QString application, QString reason)
    : KeepAwake(std::move(application), std::move(reason), QDBusConnection::sessionBus(), DisplayFromEnvironment()) {}

KeepAwake::KeepAwake(QString application, QString reason, const QDBusConnection& bus, std::string display)
    : application_(std::move(application)), reason_(std::move(reason)), bus_(bus), display_(std::move(display)) {}

KeepAwake::~KeepAwake() {
  Release();
  if (x_) xcb_disconnect(x_);
}

bool KeepAwake::Poke() {
  const bool inhibited = inhibited_ || Inhibit();
  const bool reset = ResetXScreenSaver();
  return inhibited || reset;
}

bool KeepAwake::Inhibit() {
  if (!bus_.isConnected()) return false;
  for (const QString& path : kPaths) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kInterface, QStringLiteral("Inhibit"));
    call << application_ << reason_;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      cookie_ = reply.arguments().front().toUInt();
      path_ = path;
      inhibited_ = true;
      return true;
    }
    // No such service, or one that does not answer: the other path will not do better.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
      break;
  }
  return false;
}

void KeepAwake::Release() {
  if (!inhibited_) return;
  inhibited_ = false;
  if (!bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path_, kInterface, QStringLiteral("UnInhibit"));
  call << cookie_;
  bus_.call(call, QDBus::Block, kCallTimeoutMs);
}

bool KeepAwake::ResetXScreenSaver() {
  if (display_.empty()) return false;
  if (x_ && xcb_connection_has_error(x_)) {
    xcb_disconnect(x_);
    x_ = nullptr;
  }
  if (!x_) {
    x_ = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(x_)) {
      xcb_disconnect(x_);
      x_ = nullptr;
      return false;
    }
  }
  // As if the user had moved the mouse: the saver and the monitor's power saving start over.
  xcb_generic_error_t* error = xcb_request_check(x_, xcb_force_screen_saver_checked(x_, XCB_SCREEN_SAVER_RESET));
  const bool ok = error == nullptr;
  std::free(error);
  return ok;
}

}  // namespace qvl::system
