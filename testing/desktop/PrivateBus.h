#pragma once

#include <string>

#include <sys/types.h>

namespace qvl::testing {

// A D-Bus session daemon of the test's own, ended with it. The address is empty when the
// daemon could not be started.
class PrivateBus {
public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  const std::string& Address() const { return address_; }

private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace qvl::testing
