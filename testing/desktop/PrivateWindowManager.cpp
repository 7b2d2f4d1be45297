/*
 * Runs openbox on a display and tells when it really manages windows. Managing is made to be
 * called repeatedly: it first looks for the window manager's property on the root window, then
 * maps a small probe window and sees whether it was put in a frame. The probe and its connection
 * last between calls, and a yes is remembered.
 */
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
  // The settings go through env, so they reach openbox alone and not the test's own environment.
  std::vector<std::string> arguments{"DISPLAY=" + display_};
  if (!home.empty()) arguments.push_back("HOME=" + home.string());
  arguments.insert(arguments.end(), {"openbox", "--sm-disable"});
  if (auto started = process::Spawn({"env", arguments, {}})) pid_ = started.pid;
}

PrivateWindowManager::~PrivateWindowManager() {
  probe_.reset();
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  process::WaitForExit(pid_);
}

bool PrivateWindowManager::Managing() const {
  if (managing_) return true;
  if (pid_ <= 0) return false;
  if (!probe_) {
    auto x = std::make_unique<XcbWindows>(display_);
    if (!x->Ok()) return false;
    xcb_connection_t* c = x->Connection();
    auto* value = xcb_get_property_reply(
        c, xcb_get_property(c, 0, x->Root(), x->Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    // Four bytes are one window id; an absent property has length 0.
    const bool named = value && xcb_get_property_value_length(value) == 4;
    std::free(value);
    if (!named) return false;
    probe_ = std::move(x);
  }
  xcb_connection_t* c = probe_->Connection();
  if (!probeWindow_) probeWindow_ = probe_->Window(0, 0, 1, 1);
  auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, probeWindow_), nullptr);
  // A manager that frames a window makes it the child of its own, so the root as parent means not
  // yet; a failed query counts the same.
  const bool framed = tree && tree->parent != probe_->Root();
  std::free(tree);
  if (!framed) {
    // openbox drops a map asked for while it starts (the window then stays unshown for good):
    // ask again at every look.
    xcb_map_window(c, probeWindow_);
    xcb_flush(c);
    return false;
  }
  probe_.reset();  // the probe goes with its connection
  probeWindow_ = 0;
  managing_ = true;
  return true;
}

}  // namespace qvl::testing
