#pragma once

#include <string>

#include "testing/desktop/LineDaemon.h"

namespace qvl::testing {

// A D-Bus session daemon of the test's own, ended with it. The address is empty when the
// daemon could not be started.
class PrivateBus {
public:
  PrivateBus() : daemon_({"dbus-daemon", "--session", "--nofork", "--print-address=1"}) {}
  const std::string& Address() const { return daemon_.Line(); }

private:
  LineDaemon daemon_;
};

}  // namespace qvl::testing
