#include "platform/ui/WindowHandle.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/types/ThreadSanitizer.h"
#include "platform/ui/AppMessageEvent.h"

namespace qvl::ui {

namespace {

#ifdef QVL_THREAD_SANITIZER
// Qt hands a posted event to the receiving thread under a lock of its own that ThreadSanitizer
// cannot see (a futex inside Qt), so everything a worker wrote before it posted would count as
// racing with the window that handles the post. This lock stands in for Qt's: held while
// posting and taken before every delivery, it shows the sanitizer the order Qt keeps.
std::mutex deliveryOrder;

bool DeliveryFollowsPosts(void**) {
  std::lock_guard order(deliveryOrder);
  return false;  // Qt delivers the event as usual
}

[[maybe_unused]] const bool kDeliveryWatched =
    QInternal::registerCallback(QInternal::EventNotifyCallback, DeliveryFollowsPosts);

struct PostOrder {
  std::lock_guard<std::mutex> order{deliveryOrder};
};
#else
struct PostOrder {};
#endif

}  // namespace

bool WindowHandle::Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) const {
  if (!shared_) return false;
  // Held while posting so the window cannot be destroyed between the check and the post.
  std::lock_guard guard(shared_->lock);
  if (!shared_->receiver) return false;
  [[maybe_unused]] const PostOrder order;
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
  [[maybe_unused]] const PostOrder order;
  QMetaObject::invokeMethod(shared_->receiver, std::move(call), Qt::QueuedConnection);
  return true;
}

bool WindowHandle::IsAlive() const {
  if (!shared_) return false;
  std::lock_guard guard(shared_->lock);
  return shared_->receiver != nullptr;
}

}  // namespace qvl::ui
