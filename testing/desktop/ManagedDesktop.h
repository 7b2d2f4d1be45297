#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "testing/desktop/PrivateWindowManager.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"

namespace qvl::testing {

// A desktop of the test's own as a user has one: an X server of width x height, openbox managing
// it, the screen's windows as X has them and the user's keys and pointer on it; all ended with it.
// Focus and activation are the manager's business: a test of them runs its programs here.
class ManagedDesktop {
public:
  // A wait on a condition within the common deadline (WaitFor, or a window test's own that serves
  // its events meanwhile); whether it held.
  using Wait = std::function<bool(const std::function<bool()>&)>;

  // Why no such desktop can be had on this machine (the tools it needs are missing): a test skips
  // with it. Empty when they are there.
  static std::string Missing();

  // Started, and ready once openbox manages the screen (waited for with wait, WaitFor when
  // empty). Given a home, openbox reads its settings there (a test's folder: no one's own).
  ManagedDesktop(int width, int height, const std::filesystem::path& home = {}, const Wait& wait = {});
  ~ManagedDesktop();
  ManagedDesktop(const ManagedDesktop&) = delete;
  ManagedDesktop& operator=(const ManagedDesktop&) = delete;

  // What went wrong in starting it ("no Xvfb", "openbox never managed the screen", ...): a test
  // fails with it. Empty once it is ready.
  const std::string& Failure() const { return failure_; }
  // The display (":N"); empty when the server could not be started.
  const std::string& Display() const { return server_.Display(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Only once it is ready.
  XcbWindows& X() const { return *x_; }
  const Xdotool& User() const { return user_; }

private:
  int width_, height_;
  PrivateXServer server_;
  std::unique_ptr<PrivateWindowManager> manager_;
  std::unique_ptr<XcbWindows> x_;
  Xdotool user_;
  std::string failure_;
};

}  // namespace qvl::testing
