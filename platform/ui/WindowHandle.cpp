#include "platform/ui/WindowHandle.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/ui/AppMessageEvent.h"

namespace qvl::ui {

bool WindowHandle::Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) const {
  if (!shared_) return false;
  // Held while posting so the window cannot be destroyed between the check and the post.
  std::lock_guard guard(shared_->lock);
  if (!shared_->receiver) return false;
  QCoreApplication::postEvent(shared_->receiver, new AppMessageEvent(message, wParam, lParam));
  return true;
}

bool WindowHandle::PostApp(unsigned n, std::intptr_t wParam, std::intptr_t lParam) const {
  return Post(kWmApp + n, wParam, lParam);
}

bool WindowHandle::PostCommand(int id) const { return Post(kWmCommand, id, 0); }

bool WindowHandle::PostCall(std::function<void()> call) const {
  if (!shared_) return false;
  std::lock_guard guard(shared_->lock);
  if (!shared_->receiver) return false;
  QMetaObject::invokeMethod(shared_->receiver, std::move(call), Qt::QueuedConnection);
  return true;
}

bool WindowHandle::IsAlive() const {
  if (!shared_) return false;
  std::lock_guard guard(shared_->lock);
  return shared_->receiver != nullptr;
}

}  // namespace qvl::ui
