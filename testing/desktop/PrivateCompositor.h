#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace qvl::testing {

// A Wayland compositor of the test's own (weston without a screen, its headless backend) in a
// runtime folder of its own, ended with this object: what a Wayland session offers its clients.
// Socket() is empty when weston is missing or its socket never came.
class PrivateCompositor {
public:
  PrivateCompositor();
  ~PrivateCompositor();
  PrivateCompositor(const PrivateCompositor&) = delete;
  PrivateCompositor& operator=(const PrivateCompositor&) = delete;

  // The client's XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
  const std::filesystem::path& RuntimeFolder() const { return folder_; }
  const std::string& Socket() const { return socket_; }

private:
  // Short, as a socket's path must be (a test's own temporary folder may be too long).
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::string socket_;
};

}  // namespace qvl::testing
