#pragma once

#include <QDBusConnection>

namespace qvl::system {

// The end actions after the programs close, through systemd-logind.
enum PowerActionType { kPowerStandby = 0, kPowerHibernate = 1, kPowerOff = 2 };

class PowerAction {
public:
  // Asks logind on the given bus (the system bus by default) for the action: 0 Suspend,
  // 1 Hibernate, 2 PowerOff, each non-interactive. Any other type does nothing and is false.
  // True when logind accepted the call.
  static bool Run(int type);
  static bool Run(int type, const QDBusConnection& bus);
  // logind's method name for a type; null for a type without one.
  static const char* MethodFor(int type);
};

}  // namespace qvl::system
