#pragma once

#include <string>

#include "testing/desktop/LineDaemon.h"

namespace qvl::testing {

// An Xvfb of the test's own on a free display number (no TCP), ended with it. The display
// (":N") is empty when the server could not be started. It is not reset when its last client
// leaves (-noreset): a reset refuses the clients that connect meanwhile, such as the next
// program a test starts or its own look at the screen.
class PrivateXServer {
public:
  explicit PrivateXServer(int width = 1024, int height = 768)
      : server_({"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-noreset", "-screen", "0",
                 std::to_string(width) + "x" + std::to_string(height) + "x24"}),
        display_(server_.Line().empty() ? "" : ":" + server_.Line()) {}
  const std::string& Display() const { return display_; }

private:
  LineDaemon server_;  // Xvfb writes the display number once it accepts clients
  std::string display_;
};

}  // namespace qvl::testing
