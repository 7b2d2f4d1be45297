#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace qvl::testing {

// openbox on an X server of the test's own (a display ":N"), ended with this object; a test looks
// for openbox first (it never manages the screen when it cannot be run). Focus and activation
// are the manager's business: a test of them runs its programs where one manages the screen.
// Given a home, it reads its settings there (a test's folder: no one's own settings).
class PrivateWindowManager {
public:
  explicit PrivateWindowManager(const std::string& display, const std::filesystem::path& home = {});
  ~PrivateWindowManager();
  PrivateWindowManager(const PrivateWindowManager&) = delete;
  PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

  bool Started() const { return pid_ > 0; }
  // Whether it manages the screen now: its check window is named on the root window. One look,
  // no wait.
  bool Managing() const;

private:
  std::string display_;
  pid_t pid_ = -1;
};

}  // namespace qvl::testing
