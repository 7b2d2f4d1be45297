/*
 * Builds the desktop in steps that each need the one before: the server, the window manager, then
 * the connection that looks at windows. A step that fails notes why and leaves the later ones
 * undone.
 */
#include "testing/desktop/ManagedDesktop.h"

#include "testing/desktop/CommandOutput.h"
#include "testing/main/WaitFor.h"

namespace qvl::testing {

std::string ManagedDesktop::Missing() {
  if (CommandOutput("command -v xdotool").empty() || CommandOutput("command -v openbox").empty())
    return "xdotool or openbox is missing";
  return {};
}

ManagedDesktop::ManagedDesktop(int width, int height, const std::filesystem::path& home, const Wait& wait)
    : width_(width), height_(height), server_(width, height), user_(server_.Display()) {
  if (server_.Display().empty()) {
    failure_ = "no Xvfb";
    return;
  }
  manager_ = std::make_unique<PrivateWindowManager>(server_.Display(), home);
  const auto managing = [this] { return manager_->Managing(); };
  if (!(wait ? wait(managing) : WaitFor(managing))) {
    failure_ = "openbox never managed the screen";
    return;
  }
  x_ = std::make_unique<XcbWindows>(server_.Display());
  if (!x_->Ok()) failure_ = "no connection to the X server " + server_.Display();
}

// Members end in reverse order: the connection first, then openbox, and last the server both of
// them use.
ManagedDesktop::~ManagedDesktop() = default;

}  // namespace qvl::testing
