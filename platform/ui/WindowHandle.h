#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace qvl::ui {

// A copyable handle through which any thread posts messages to a window. Once the window is
// gone, posting does nothing and says so: no thread ever holds a raw pointer to a window.
class WindowHandle {
public:
  struct Shared {
    std::mutex lock;
    QObject* receiver = nullptr;
  };

  WindowHandle() = default;
  explicit WindowHandle(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  // Posts the message; false when the window no longer exists (or the handle is empty).
  bool Post(unsigned message, std::intptr_t wParam = 0, std::intptr_t lParam = 0) const;
  bool PostApp(unsigned n, std::intptr_t wParam = 0, std::intptr_t lParam = 0) const;
  bool PostCommand(int id) const;
  // Runs call on the window's thread (what a worker did to a window directly, such as a
  // title or a menu state); false when the window is gone.
  bool PostCall(std::function<void()> call) const;
  bool IsAlive() const;

private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace qvl::ui
