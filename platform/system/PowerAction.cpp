#include "platform/system/PowerAction.h"

#include <QDBusMessage>

namespace qvl::system {

const char* PowerAction::MethodFor(int type) {
  switch (type) {
    case kPowerStandby: return "Suspend";
    case kPowerHibernate: return "Hibernate";
    case kPowerOff: return "PowerOff";
    default: return nullptr;
  }
}

bool PowerAction::Run(int type) { return Run(type, QDBusConnection::systemBus()); }

bool PowerAction::Run(int type, const QDBusConnection& bus) {
  const char* method = MethodFor(type);
  if (!method || !bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QString::fromLatin1(method));
  call << false;  // not interactive: nobody is there to answer a prompt
  const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, 10000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace qvl::system
