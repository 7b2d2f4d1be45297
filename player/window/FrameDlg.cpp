/*
 * Fits the video rectangle into the frame, hands it to the engine at each resize and paints black
 * where no video is shown. Mouse input goes to the main window after its position is converted to
 * that window's coordinates, and player events are posted on to it. Until SetMainDlg has been
 * called both are dropped, while fitting and painting work without it.
 */
#include "player/window/FrameDlg.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/AppMessageEvent.h"
#include "utl/ProgramUtility.h"
#include "player/window/MainDlg.h"

CFrameDlg::CFrameDlg(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the widget before paintEvent, so whatever the video surface does not cover
  // has to be filled there.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
  setAutoFillBackground(false);
}

qvl::RECT CFrameDlg::VideoRect() const {
  const qvl::RECT client{0, 0, width(), height()};
  const auto [x, y] = aspect ? aspect() : std::pair<int, int>{0, 0};
  qvl::RECT fitted;
  // When no fit can be made, the whole client area is the video rectangle.
  if (utl::FitRectToAspect({x, y}, client, fitted)) return fitted;
  return client;
}

void CFrameDlg::UpdateVideoRect() {
  if (setVideoPosition) setVideoPosition(VideoRect());
}

bool CFrameDlg::event(QEvent* e) {
  // The engine's video surface is a child; the mouse over it still belongs to the frame.
  if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
    // At ChildAdded the child may still be under construction, and the cast to QWidget then fails;
    // ChildPolished comes later, when it is complete.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) {
      child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
  }
  if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
    auto* message = static_cast<qvl::ui::AppMessageEvent*>(e);
    if (main_ && message->message == qvl::ui::kWmApp + CMainDlg::kPlayerEventMessage) {
      // Qt deletes the received event after delivery, so a new one is posted, and the event queue
      // takes ownership of it.
      QCoreApplication::postEvent(main_, new qvl::ui::AppMessageEvent(message->message, message->wParam, message->lParam));
    }
    return true;
  }
  return QWidget::event(e);
}

void CFrameDlg::paintEvent(QPaintEvent*) {
  // The engine paints the video rectangle itself; the frame only paints the bars around it.
  QPainter painter(this);
  const qvl::RECT v = VideoRect();
  QRegion bars(rect());
  bars -= QRegion(v.left, v.top, v.Width(), v.Height());
  // Without a visible child widget nothing else paints the video rectangle, so the clip then takes
  // in the whole frame.
  bool hasVideo = false;
  for (QObject* child : children()) {
    if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible()) hasVideo = true;
  }
  painter.setClipRegion(hasVideo ? bars : QRegion(rect()));
  painter.fillRect(rect(), Qt::black);
}

void CFrameDlg::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  UpdateVideoRect();
}

QPoint CFrameDlg::ToMain(const QPoint& point) const {
  // Going through global coordinates works however many widgets lie between the frame and the main
  // window.
  return main_ ? main_->mapFromGlobal(mapToGlobal(point)) : point;
}

void CFrameDlg::mousePressEvent(QMouseEvent* e) {
  if (!main_) return;
  const QPoint p = ToMain(e->position().toPoint());
  switch (e->button()) {
    case Qt::LeftButton: main_->OnLButtonDown(p); break;
    case Qt::RightButton: main_->OnRButtonDown(p); break;
    case Qt::MiddleButton: main_->OnMButtonDown(); break;
    default: break;
  }
}

void CFrameDlg::mouseReleaseEvent(QMouseEvent* e) {
  if (!main_) return;
  const QPoint p = ToMain(e->position().toPoint());
  if (e->button() == Qt::RightButton) main_->OnRButtonUp(p);
  // The left release only ends a move or size that the main window runs.
  if (e->button() == Qt::LeftButton) main_->OnLButtonUp(p);
}

void CFrameDlg::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!main_) return;
  if (e->button() == Qt::LeftButton) main_->OnLButtonDblClk(ToMain(e->position().toPoint()));
  // Qt sends the second press of a double click as this event, so it is passed on as another
  // middle press.
  if (e->button() == Qt::MiddleButton) main_->OnMButtonDown();
}

void CFrameDlg::mouseMoveEvent(QMouseEvent* e) {
  // For a move, button() is NoButton; the held buttons come from buttons().
  if (main_) main_->OnMouseMove(ToMain(e->position().toPoint()), e->buttons());
}
