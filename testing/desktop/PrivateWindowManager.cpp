#include "testing/desktop/PrivateWindowManager.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace qvl::testing {

PrivateWindowManager::PrivateWindowManager(const std::string& display) : display_(display) {
  if (display_.empty()) return;
  // Made before the fork: the child only execs.
  std::vector<std::string> variables{"DISPLAY=" + display_};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) variables.emplace_back(*e);
  std::vector<char*> environment;
  for (auto& v : variables) environment.push_back(v.data());
  environment.push_back(nullptr);
  char name[] = "openbox";
  char noSession[] = "--sm-disable";
  char* args[] = {name, noSession, nullptr};
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execvpe(args[0], args, environment.data());
    ::_exit(127);
  }
}

PrivateWindowManager::~PrivateWindowManager() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool PrivateWindowManager::Managing() const {
  if (pid_ <= 0) return false;
  xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
  bool managing = false;
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char* atomName = "_NET_SUPPORTING_WM_CHECK";
    auto* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(atomName)), atomName), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
      auto* value = xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      managing = value && xcb_get_property_value_length(value) == 4;
      std::free(value);
    }
    std::free(atom);
  }
  xcb_disconnect(c);
  return managing;
}

}  // namespace qvl::testing
