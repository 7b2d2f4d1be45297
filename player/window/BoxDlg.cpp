/*
 * Shows a small translucent window with minimize, maximize and close buttons that reports clicks
 * through callbacks and never takes the activation. ButtonAt is the shared hit test: moves use it
 * for the highlight, and a left release uses it to choose the button passed to onButton. The box
 * hides itself when the pointer leaves or a click completes.
 */
#include "player/window/BoxDlg.h"

#include <QMouseEvent>
#include <QPainter>

CBoxDlg::CBoxDlg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  setWindowOpacity(192 / 255.0);
  resize(3 * kButton, kButton);
}

void CBoxDlg::ShowPopup(bool show) {
  if (show) {
    this->show();
    raise();
  } else {
    hide();
  }
}

// The row is counted back from the right edge; anything left of it counts as minimize.
int CBoxDlg::ButtonAt(int x, int width) {
  const int left = width - 3 * kButton;
  if (x < left + kButton) return kMinimize;
  if (x < left + 2 * kButton) return kMaximize;
  return kClose;
}

void CBoxDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setRenderHint(QPainter::Antialiasing);
  const bool restore = restoreLook && restoreLook();
  for (int b = kMinimize; b <= kClose; ++b) {
    // The cells match ButtonAt only while the codes run 1, 2, 3 from minimize to close.
    const QRect cell(width() - 3 * kButton + (b - 1) * kButton, 0, kButton, kButton);
    p.fillRect(cell.adjusted(1, 1, -1, -1), hover_ == b ? QColor(0x50, 0x50, 0x50) : QColor(0x20, 0x20, 0x20));
    p.setPen(QPen(Qt::white, 1.5));
    const QRect g = cell.adjusted(7, 7, -7, -7);
    if (b == kMinimize) {
      p.drawLine(g.bottomLeft(), g.bottomRight());
    } else if (b == kMaximize) {
      // Two overlapping windows stand for restore, a single square for maximize.
      if (restore) {
        p.drawRect(g.adjusted(0, 3, -3, 0));
        p.drawPolyline(QPolygon({g.topLeft() + QPoint(3, 3), g.topLeft() + QPoint(3, 0), g.topRight(), g.bottomRight() - QPoint(0, 3), g.bottomRight() - QPoint(3, 3)}));
      } else {
        p.drawRect(g);
      }
    } else {
      p.drawLine(g.topLeft(), g.bottomRight());
      p.drawLine(g.topRight(), g.bottomLeft());
    }
  }
}

void CBoxDlg::mouseMoveEvent(QMouseEvent* e) {
  const int b = ButtonAt(e->position().toPoint().x(), width());
  if (b != hover_) {
    hover_ = b;
    update();
  }
}

void CBoxDlg::leaveEvent(QEvent*) {
  hide();
  hover_ = kNone;
}

void CBoxDlg::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = true;
  if (e->button() == Qt::MiddleButton && onMiddle) onMiddle();
}

// A left double-click does not set pressed_, so its release runs no button a second time.
void CBoxDlg::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton && onMiddle) onMiddle();
}

void CBoxDlg::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (pressed_) {
    // Hidden before the callback, so the box is gone when the owner acts.
    hide();
    if (onButton) onButton(ButtonAt(e->position().toPoint().x(), width()));
  }
  pressed_ = false;
}
