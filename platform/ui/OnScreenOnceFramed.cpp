#include "platform/ui/OnScreenOnceFramed.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

#include "platform/ui/ScreenRect.h"

namespace qvl::ui {
namespace {

xcb_atom_t LookUpFrameExtentsAtom() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return XCB_ATOM_NONE;
  static constexpr char kName[] = "_NET_FRAME_EXTENTS";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The program has one connection to its X server: the atom is looked up once.
xcb_atom_t FrameExtentsAtom() {
  static const xcb_atom_t atom = LookUpFrameExtentsAtom();
  return atom;
}

}  // namespace

OnScreenOnceFramed::OnScreenOnceFramed(QWidget& window, Place place)
    : QObject(&window),
      window_(&window),
      place_(place ? std::move(place) : GeometryOf(window)),
      extentsAtom_(FrameExtentsAtom()) {}

OnScreenOnceFramed::Place OnScreenOnceFramed::GeometryOf(QWidget& window) {
  return [w = QPointer<QWidget>(&window)](const QRect& client) {
    if (w) w->setGeometry(client);
  };
}

void OnScreenOnceFramed::Restore(QWidget& window, const QRect& client, Place place) {
  if (!place) place = GeometryOf(window);
  // Its frame is not known before it shows: a place whose own area lies on the screen is taken
  // as it is, and judged again with the frame the window manager draws.
  place(KeptOnScreen(client, QMargins()));
  Watch(window, std::move(place));
}

void OnScreenOnceFramed::Watch(QWidget& window, Place place) {
  // By its type, not findChildren: without a meta-object of its own every child would match.
  for (QObject* child : window.children())
    if (auto* old = dynamic_cast<OnScreenOnceFramed*>(child)) old->End();
  auto* watch = new OnScreenOnceFramed(window, std::move(place));
  window.installEventFilter(watch);
  if (window.windowHandle()) {
    window.windowHandle()->installEventFilter(watch);
    watch->watchingHandle_ = true;
  }
  // The frame's extents reach Qt as a property of the window, with no event of Qt's own.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(watch);
}

void OnScreenOnceFramed::End() {
  if (!window_) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  if (window_->windowHandle()) window_->windowHandle()->removeEventFilter(this);
  window_->removeEventFilter(this);
  window_ = nullptr;
  deleteLater();
}

std::uint32_t OnScreenOnceFramed::NativeWindow() const {
  const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
  return handle && handle->handle() ? static_cast<std::uint32_t>(handle->winId()) : 0;
}

bool OnScreenOnceFramed::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!window_ || eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint32_t own = NativeWindow();
  if (own == 0) return false;
  bool frameNews = false;
  switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      frameNews = e->window == own && e->atom == extentsAtom_ && extentsAtom_ != XCB_ATOM_NONE;
      break;
    }
    case XCB_CONFIGURE_NOTIFY:
      frameNews = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == own;
      break;
    case XCB_REPARENT_NOTIFY:
      frameNews = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == own;
      break;
    case XCB_MAP_NOTIFY:
      frameNews = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == own;
      break;
    default:
      break;
  }
  // Judged once Qt has taken the event in (it reads the frame again after it).
  if (frameNews) JudgeSoon();
  return false;
}

bool OnScreenOnceFramed::eventFilter(QObject* watched, QEvent* event) {
  if (!window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      // The native window is made as the window shows: its events tell of the frame.
      if (watched == window_ && !watchingHandle_ && window_->windowHandle()) {
        window_->windowHandle()->installEventFilter(this);
        watchingHandle_ = true;
      }
      break;
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
      if (watched == window_->windowHandle()) Judge();
      break;
    default:
      break;
  }
  return false;
}

void OnScreenOnceFramed::JudgeSoon() {
  if (judgingSoon_) return;
  judgingSoon_ = true;
  QMetaObject::invokeMethod(this, [this] {
    judgingSoon_ = false;
    Judge();
  }, Qt::QueuedConnection);
}

void OnScreenOnceFramed::Judge() {
  if (window_ && JudgeIfFramed()) End();
}

bool OnScreenOnceFramed::JudgeIfFramed() {
  QWindow* handle = window_->windowHandle();
  if (!handle || !handle->isExposed()) return false;
  const QMargins frame = handle->frameMargins();
  if (frame.isNull()) return false;  // not framed yet (or never: then it stays as placed)
  if (window_->isMaximized() || window_->isFullScreen() || window_->isMinimized()) return true;
  // Where the server has it: the widget takes a move or resize in only after the filters saw it.
  const QRect client = handle->geometry();
  const QRect kept = KeptOnScreen(client, frame);
  if (kept == client) return true;
  // Judged again until the move is seen done: the manager's own placing may overtake it. Asked
  // again only from a place not asked from yet, and a few times at most (a manager that will not
  // have it there is not fought).
  if (moves_ > 0 && client == askedFrom_) return false;
  if (++moves_ > kMovesAsked) return true;
  askedFrom_ = client;
  place_(kept);
  return false;
}

}  // namespace qvl::ui
