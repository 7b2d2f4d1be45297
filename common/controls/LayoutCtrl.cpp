/*
 * Splits a widget between two panes and lets the user drag the bar between them. The bar's
 * rectangle is computed afresh from the stored position, the side and the minimums whenever it is
 * needed, and layout, painting and hit testing all use that one calculation. A drag writes a new
 * position; the panes follow at once, or on release when a ghost bar is used. The code speaks of
 * near (left or top) and far (right or bottom), so one set of sums serves both directions.
 */
#include "common/controls/LayoutCtrl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "common/controls/PaintUtility.h"
#include "platform/ui/ScreenRect.h"

namespace {

// The dragged bar, painted in a halftone over the panes, which keep their size until the release.
class HalftoneBar : public QWidget {
public:
  // Mouse events pass through to the control underneath, which runs the drag.
  explicit HalftoneBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
  }
};

}  // namespace

CLayoutCtrl::CLayoutCtrl(QWidget* parent) : QWidget(parent) {
  // Without tracking, moves arrive only while a button is held, and the cursor would not change
  // when the pointer merely passes over the bar.
  setMouseTracking(true);
  // The window colour under the panes: a pane that paints only its controls (the post form)
  // shows it between them, never what was on the screen there before.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
}

// At once: no event loop may be left to delete them later.
CLayoutCtrl::~CLayoutCtrl() {
  delete ghost_;
  delete first_;
  delete second_;
}

void CLayoutCtrl::DestroyPane(QWidget*& pane, bool& shown, int& minimum) {
  if (pane) {
    // Later, so a pane may ask for its own replacement from one of its handlers.
    pane->hide();
    pane->setParent(nullptr);
    pane->deleteLater();
    pane = nullptr;
  }
  shown = false;
  minimum = 0;
}

bool CLayoutCtrl::SetPane(QWidget*& pane, bool& shown, int& minimum, QWidget* replacement) {
  if (!replacement) return false;
  // This also resets the pane's minimum to 0, even when there was no pane before, so the owner
  // must set the minimum after the pane. Passing the current pane again keeps it and its minimum.
  if (replacement != pane) DestroyPane(pane, shown, minimum);
  pane = replacement;
  pane->setParent(this);
  pane->show();
  shown = true;
  // A pane set during a ghost drag would otherwise cover the ghost bar.
  if (ghost_) ghost_->raise();
  return true;
}

bool CLayoutCtrl::SetFirstPane(QWidget* pane) { return SetPane(first_, firstShown_, firstMinimum, pane); }

bool CLayoutCtrl::SetSecondPane(QWidget* pane) { return SetPane(second_, secondShown_, secondMinimum, pane); }

void CLayoutCtrl::DestroySecondPane() { DestroyPane(second_, secondShown_, secondMinimum); }

bool CLayoutCtrl::FromFar() const {
  // The second pane is the near one for sides 0 and 1.
  const bool secondIsFar = side == 2 || side == 3;
  // True when the position is measured from the right or bottom edge. On side 3 the second pane is
  // at the bottom, so its size counts from there; with positionOfFirst the count starts at the
  // top.
  return positionOfFirst ? !secondIsFar : secondIsFar;
}

int CLayoutCtrl::NearMinimum() const { return side == 0 || side == 1 ? secondMinimum : firstMinimum; }

int CLayoutCtrl::FarMinimum() const { return side == 0 || side == 1 ? firstMinimum : secondMinimum; }

qvl::RECT CLayoutCtrl::GetSplitterRect() const {
  const int lo = 0;
  const int hi = Vertical() ? width() : height();
  const int w = barWidth;
  const int p = Position();
  int nearEdge = 0;
  int farEdge = 0;
  // When the position and the bar do not fit together, the bar is pushed against the edge opposite
  // the one it is measured from.
  if (hi - lo < w + p) {
    if (FromFar()) {
      nearEdge = lo;
      farEdge = std::min(lo + w, hi);
    } else {
      nearEdge = std::max(lo, hi - w);
      farEdge = hi;
    }
  } else if (FromFar()) {
    // With a height of 400, a position of 100 and a bar of 6, the bar runs from 294 to 300 and
    // leaves 100 below it.
    nearEdge = hi - p - w;
    farEdge = hi - p;
  } else {
    nearEdge = lo + p;
    farEdge = lo + p + w;
  }
  const int barSize = farEdge - nearEdge;
  if (nearEdge < lo + NearMinimum()) {
    nearEdge = lo + NearMinimum();
    farEdge = nearEdge + barSize;
  }
  // Applied after the near minimum, so the far one wins if both cannot be met: in 100 units with a
  // bar of 6 and minimums of 60 near and 50 far, the bar first moves to 60..66 and then to 44..50.
  if (farEdge > hi - FarMinimum()) {
    farEdge = hi - FarMinimum();
    nearEdge = farEdge - barSize;
  }
  if (Vertical()) return {nearEdge, 0, farEdge, height()};
  return {0, nearEdge, width(), farEdge};
}

void CLayoutCtrl::RecalcLayout() {
  if (BothShown()) {
    const qvl::RECT bar = GetSplitterRect();
    const bool firstNear = side == 2 || side == 3;
    QWidget* nearPane = firstNear ? first_ : second_;
    QWidget* farPane = firstNear ? second_ : first_;
    if (Vertical()) {
      // The minimums can push the bar past an edge, so a pane's size is cut off at 0.
      nearPane->setGeometry(0, 0, std::max(0, bar.left), height());
      farPane->setGeometry(bar.right, 0, std::max(0, width() - bar.right), height());
    } else {
      nearPane->setGeometry(0, 0, width(), std::max(0, bar.top));
      farPane->setGeometry(0, bar.bottom, width(), std::max(0, height() - bar.bottom));
    }
    update();
    return;
  }
  // With only one pane shown, it fills the control and there is no bar.
  if (first_ && firstShown_) {
    first_->setGeometry(rect());
  } else if (second_ && secondShown_) {
    second_->setGeometry(rect());
  }
}

bool CLayoutCtrl::RedrawAll() {
  repaint();
  if (first_) first_->repaint();
  if (second_) second_->repaint();
  return true;
}

bool CLayoutCtrl::GetExtraSize(int& extraWidth, int& extraHeight) const {
  if (!first_ || !second_) return false;
  if (Vertical()) {
    extraWidth = width() - first_->width();
  } else {
    extraHeight = height() - first_->height();
  }
  return true;
}

bool CLayoutCtrl::IsSecondPaneShown() const { return second_ && secondShown_; }

// Changes visibility only; the caller runs RecalcLayout afterwards so that the other pane takes or
// gives up the space.
void CLayoutCtrl::ShowSecondPane(bool show) {
  if (!second_) return;
  second_->setVisible(show);
  secondShown_ = show;
}

void CLayoutCtrl::paintEvent(QPaintEvent*) {
  if (!BothShown()) return;
  QPainter painter(this);
  const QRect bar = qvl::ui::ToQRect(GetSplitterRect());
  if (edge3D) {
    painter.fillRect(bar, palette().color(QPalette::Button));
    // An etched line on each long side: dark, then light.
    const QColor dark = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    if (Vertical()) {
      painter.fillRect(QRect(bar.left(), bar.top(), 1, bar.height()), dark);
      painter.fillRect(QRect(bar.left() + 1, bar.top(), 1, bar.height()), light);
      painter.fillRect(QRect(bar.right() - 1, bar.top(), 1, bar.height()), dark);
      // QRect's right() and bottom() name the last pixel inside the rectangle, so these lines stay
      // within the bar.
      painter.fillRect(QRect(bar.right(), bar.top(), 1, bar.height()), light);
    } else {
      painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), dark);
      painter.fillRect(QRect(bar.left(), bar.top() + 1, bar.width(), 1), light);
      painter.fillRect(QRect(bar.left(), bar.bottom() - 1, bar.width(), 1), dark);
      painter.fillRect(QRect(bar.left(), bar.bottom(), bar.width(), 1), light);
    }
    return;
  }
  painter.fillRect(bar, utl::ToQColor(faceColor));
  const QColor border = utl::ToQColor(borderColor);
  if (Vertical()) {
    painter.fillRect(QRect(bar.right(), bar.top(), 1, bar.height()), border);
    painter.fillRect(QRect(bar.left(), bar.top(), 1, bar.height()), border);
  } else {
    painter.fillRect(QRect(bar.left(), bar.bottom(), bar.width(), 1), border);
    painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), border);
  }
}

void CLayoutCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecalcLayout();
  repaint();
}

bool CLayoutCtrl::OnBar(const QPoint& point) const {
  return BothShown() && qvl::ui::ToQRect(GetSplitterRect()).contains(point);
}

void CLayoutCtrl::SetSplitCursor() { setCursor(Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor); }

void CLayoutCtrl::Press(const QPoint& point) {
  if (dragging_ || !OnBar(point)) return;
  // The starting rectangle is kept because a ghost drag moves this copy while the panes stay where
  // they are.
  dragRect_ = GetSplitterRect();
  dragging_ = true;
  if (ghostDrag) {
    ghost_ = new HalftoneBar(this);
    ghost_->setGeometry(qvl::ui::ToQRect(dragRect_));
    ghost_->show();
    ghost_->raise();
  }
  SetSplitCursor();
}

void CLayoutCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Press(event->position().toPoint());
}

void CLayoutCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt reports the second press of a double click as this event instead of a press, so a drag can
  // start from it too.
  if (event->button() == Qt::LeftButton) Press(event->position().toPoint());
}

void CLayoutCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!dragging_) {
    if (OnBar(point)) {
      SetSplitCursor();
    } else {
      unsetCursor();
    }
    return;
  }
  const int lo = 0;
  const int hi = Vertical() ? width() : height();
  const int half = barWidth / 2;
  const int pointer = Vertical() ? point.x() : point.y();
  const int nearLimit = lo + NearMinimum() + half;
  // The pointer stands for the bar's centre, held half a bar plus the minimum away from each edge.
  // With a bar of 6, a size of 400 and no minimums, the centre stays within 3..397.
  const int centre = pointer >= nearLimit ? std::min(pointer, hi - half - FarMinimum()) : nearLimit;
  if (ghostDrag) {
    const int shift = (centre - half) - (Vertical() ? dragRect_.left : dragRect_.top);
    if (Vertical()) {
      dragRect_.left += shift;
      dragRect_.right += shift;
    } else {
      dragRect_.top += shift;
      dragRect_.bottom += shift;
    }
    if (ghost_) ghost_->setGeometry(qvl::ui::ToQRect(dragRect_));
  }
  // The inverse of GetSplitterRect: with a size of 400 and a centre of 297, measuring from the far
  // edge gives 400 - 297 - 3 = 100, which puts a bar of 6 back at 294..300.
  Position() = FromFar() ? hi - centre - half : centre - lo - half;
  if (!ghostDrag) {
    RecalcLayout();
    RedrawAll();
  }
}

void CLayoutCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  delete ghost_;
  ghost_ = nullptr;
  // The last move has already stored the position, so the release only has to apply it to the
  // panes.
  RecalcLayout();
  RedrawAll();
}
