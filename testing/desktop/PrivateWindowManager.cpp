#include "testing/desktop/PrivateWindowManager.h"

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/process/Spawn.h"
#include "testing/desktop/XcbWindows.h"

namespace qvl::testing {

PrivateWindowManager::PrivateWindowManager(const std::string& display, const std::filesystem::path& home)
    : display_(display) {
  if (display_.empty()) return;
  std::vector<std::string> arguments{"DISPLAY=" + display_};
  if (!home.empty()) arguments.push_back("HOME=" + home.string());
  arguments.insert(arguments.end(), {"openbox", "--sm-disable"});
  if (auto started = process::Spawn({"env", arguments, {}})) pid_ = started.pid;
}

PrivateWindowManager::~PrivateWindowManager() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  process::WaitForExit(pid_);
}

bool PrivateWindowManager::Managing() const {
  if (pid_ <= 0) return false;
  XcbWindows x(display_);
  if (!x.Ok()) return false;
  xcb_connection_t* c = x.Connection();
  auto* value = xcb_get_property_reply(
      c, xcb_get_property(c, 0, x.Root(), x.Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool managing = value && xcb_get_property_value_length(value) == 4;
  std::free(value);
  return managing;
}

}  // namespace qvl::testing
