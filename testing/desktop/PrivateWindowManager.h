#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/types.h>

namespace qvl::testing {

class XcbWindows;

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
  // Whether it manages the screen now: a probe window that it framed shows that its start is
  // over and it serves maps. Its check window is named before that, and a window mapped then
  // stays unshown and inactive for good (seen on a busy machine). One look, no wait: poll it.
  bool Managing() const;

private:
  std::string display_;
  pid_t pid_ = -1;
  mutable std::unique_ptr<XcbWindows> probe_;  // holds the probe window until it is framed
  mutable std::uint32_t probeWindow_ = 0;
  mutable bool managing_ = false;
};

}  // namespace qvl::testing
