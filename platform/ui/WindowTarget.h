#pragma once

#include <memory>

#include "platform/ui/WindowHandle.h"

class QObject;

namespace qvl::ui {

// Owned by a window: hands out WindowHandles and clears them when the window goes away. Declare
// it as the window's last member, or call Clear() first thing in the destructor.
class WindowTarget {
public:
  explicit WindowTarget(QObject* receiver);
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  WindowHandle Handle() const { return WindowHandle(shared_); }
  void Clear();

private:
  std::shared_ptr<WindowHandle::Shared> shared_;
};

}  // namespace qvl::ui
