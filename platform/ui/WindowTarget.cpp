/*
 * Cuts all handles off from a window at once by nulling the receiver pointer they share, under the
 * lock that posting takes.
 */
#include "platform/ui/WindowTarget.h"

#include <QCoreApplication>

namespace qvl::ui {

WindowTarget::WindowTarget(QObject* receiver) : shared_(std::make_shared<WindowHandle::Shared>()) {
  shared_->receiver = receiver;
}

WindowTarget::~WindowTarget() { Clear(); }

void WindowTarget::Clear() {
  QObject* receiver = nullptr;
  {
    std::lock_guard guard(shared_->lock);
    receiver = shared_->receiver;
    shared_->receiver = nullptr;
  }
  // No handle can post any more, so this removes the last waiting events; a second Clear() finds
  // null and skips it.
  if (receiver) QCoreApplication::removePostedEvents(receiver);
}

}  // namespace qvl::ui
