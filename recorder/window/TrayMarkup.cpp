/*
 * Finds out over D-Bus whether balloon text is read as markup, and escapes text for that case. The
 * answer takes blocking queries, first for a tray host and then for the notification server's
 * capabilities, and a failed query counts as no markup. Escaping does not look at the answer, so
 * combining the two is left to the caller.
 */
#include "recorder/window/TrayMarkup.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>

namespace {

constexpr int kCallTimeoutMs = 1000;  // a hung server must not hold the window for long

QDBusMessage Call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

bool StatusNotifierHostRegistered(const QDBusConnection& bus) {
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  // Asking the bus for the name first avoids a call to an absent watcher, which D-Bus might try to
  // start.
  if (!bus.interface() || !bus.interface()->isServiceRegistered(watcher).value()) return false;
  const QDBusMessage reply = Call(bus, watcher, QStringLiteral("/StatusNotifierWatcher"),
                                  QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                  {watcher, QStringLiteral("IsStatusNotifierHostRegistered")});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  // Properties.Get wraps its result in a variant, so it is unpacked twice.
  return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool ServerRendersBodyMarkup(const QDBusConnection& bus) {
  const QDBusMessage reply =
      Call(bus, QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
           QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  return reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
}

}  // namespace

bool TrayBodyRendersMarkup(const QDBusConnection& bus) {
  return bus.isConnected() && StatusNotifierHostRegistered(bus) && ServerRendersBodyMarkup(bus);
}

bool SessionTrayBodyRendersMarkup() {
  // Later changes of tray or server go unnoticed until the program restarts.
  static const bool markup = TrayBodyRendersMarkup(QDBusConnection::sessionBus());
  return markup;
}

std::wstring EscapeTrayBody(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  // One pass over the source never escapes the "&" of an entity just written; escaping a text
  // twice would.
  for (const wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}
