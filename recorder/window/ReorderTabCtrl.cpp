#include "recorder/window/ReorderTabCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

class CReorderTabCtrl::Quiet {
public:
  explicit Quiet(CReorderTabCtrl& strip) : strip_(strip) { ++strip_.quiet_; }
  ~Quiet() { --strip_.quiet_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

private:
  CReorderTabCtrl& strip_;
};

CReorderTabCtrl::CReorderTabCtrl(QWidget* parent) : QTabBar(parent) {
  setMovable(false);  // our own dragging keeps the order vector
  setUsesScrollButtons(true);
  setDrawBase(true);
  connect(this, &QTabBar::currentChanged, this, [this](int) {
    if (quiet_ == 0 && onSelChange) onSelChange();
  });
}

int CReorderTabCtrl::VisualOf(int logical) const {
  const auto it = std::find(order_.begin(), order_.end(), logical);
  return it == order_.end() ? logical : static_cast<int>(it - order_.begin());
}

int CReorderTabCtrl::LogicalOf(int visual) const {
  return visual >= 0 && visual < static_cast<int>(order_.size()) ? order_[visual] : visual;
}

void CReorderTabCtrl::InsertItem(int logical, const QString& text) {
  if (logical < 0) return;
  const Quiet quiet(*this);
  int visual = logical < static_cast<int>(order_.size()) ? order_[logical] : logical;
  visual = std::clamp(visual, 0, static_cast<int>(order_.size()));
  for (int& entry : order_) {
    if (entry >= logical) ++entry;
  }
  order_.insert(order_.begin() + visual, logical);
  insertTab(visual, text);
}

void CReorderTabCtrl::DeleteItem(int logical) {
  const int visual = VisualOf(logical);
  if (visual < 0 || visual >= count()) return;
  const Quiet quiet(*this);
  for (int& entry : order_) {
    if (entry > logical) --entry;
  }
  if (visual < static_cast<int>(order_.size())) order_.erase(order_.begin() + visual);
  removeTab(visual);
}

void CReorderTabCtrl::DeleteAllItems() {
  const Quiet quiet(*this);
  order_.clear();
  while (count() > 0) removeTab(count() - 1);
}

void CReorderTabCtrl::SetCurSel(int logical) {
  const Quiet quiet(*this);
  setCurrentIndex(VisualOf(logical));
}

void CReorderTabCtrl::SelectVisual(int visual) {
  const Quiet quiet(*this);
  setCurrentIndex(visual);
}

int CReorderTabCtrl::WheelStep(int current, int count, int delta) {
  if (count <= 0 || delta == 0) return -1;
  if (current < 0) return delta < 0 ? 0 : count - 1;
  return delta < 0 ? (current + 1) % count : (current + count - 1) % count;
}

int CReorderTabCtrl::GetCurSel() const {
  const int visual = currentIndex();
  return visual < 0 ? -1 : LogicalOf(visual);
}

void CReorderTabCtrl::SetItemText(int logical, const QString& text) { setTabText(VisualOf(logical), text); }

QString CReorderTabCtrl::GetItemText(int logical) const { return tabText(VisualOf(logical)); }

QRect CReorderTabCtrl::GetItemRect(int logical) const { return tabRect(VisualOf(logical)); }

int CReorderTabCtrl::HitTest(const QPoint& point) const {
  const int visual = tabAt(point);
  return visual < 0 ? -1 : LogicalOf(visual);
}

bool CReorderTabCtrl::ApplyOrder(const std::vector<int>& saved) {
  if (order_.size() < 2 || static_cast<int>(saved.size()) != count()) return false;
  std::vector<int> sorted = saved;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
    if (sorted[i] != i) return false;  // a hand-edited order would lose or repeat tabs
  }
  const Quiet quiet(*this);
  const int selected = GetCurSel();
  std::vector<QString> texts(order_.size());
  for (int v = 0; v < count(); ++v) texts[LogicalOf(v)] = tabText(v);
  for (int v = 0; v < count(); ++v) setTabText(v, texts[saved[v]]);
  order_ = saved;
  if (selected >= 0) setCurrentIndex(VisualOf(selected));
  return true;
}

void CReorderTabCtrl::MoveTab(int target, int source) {
  if (target == source || source < 0 || source >= count() || target < 0 || target >= count()) return;
  const Quiet quiet(*this);
  moveTab(source, target);  // QTabBar keeps the selected tab selected
  if (source < static_cast<int>(order_.size()) && target < static_cast<int>(order_.size())) {
    const int logical = order_[source];
    order_.erase(order_.begin() + source);
    order_.insert(order_.begin() + target, logical);
  }
}

void CReorderTabCtrl::UpdateDropMarker(int x, int) {
  if (count() == 0) return;
  const int y = tabRect(0).center().y();
  const int hit = tabAt(QPoint(x, y));
  int before = -1;  // the gap the tab would go into: before visual tab `before`
  QRect bar;
  if (hit >= 0) {
    const QRect r = tabRect(hit);
    const bool leftHalf = x < r.left() + r.width() / 2;
    before = leftHalf ? hit : hit + 1;
    const int edge = leftHalf ? r.left() : r.right() + 1;
    bar = QRect(edge - 1, r.top(), 2, r.height());
  }
  if (before >= 0) {
    // Taking the tab out first shifts the later gaps one place left: the gaps on either side
    // of the source both mean "stay".
    target_ = before > source_ ? before - 1 : before;
  } else {
    if (target_ >= count()) target_ = count() - 1;
    bar = marker_;
  }
  if (bar != marker_) {
    update(marker_.adjusted(-1, -1, 1, 1));
    marker_ = bar;
  }
  update(marker_.adjusted(-1, -1, 1, 1));
}

void CReorderTabCtrl::BeginDrag(const QPoint& at) {
  const int visual = tabAt(at);
  if (visual < 0) return;
  dragging_ = true;
  source_ = visual;
  target_ = visual;
  marker_ = QRect();
}

void CReorderTabCtrl::EndDrag(bool drop) {
  if (!dragging_) return;
  dragging_ = false;
  update(marker_.adjusted(-1, -1, 1, 1));
  marker_ = QRect();
  if (drop) MoveTab(target_, source_);
}

void CReorderTabCtrl::ScrollOneTab(bool right) {
  for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    const Qt::ArrowType arrow = button->arrowType();
    const bool matches = right ? (arrow == Qt::RightArrow || arrow == Qt::DownArrow)
                               : (arrow == Qt::LeftArrow || arrow == Qt::UpArrow);
    if (matches && button->isVisible() && button->isEnabled()) {
      marker_ = QRect();
      button->click();
      update();
      return;
    }
  }
}

void CReorderTabCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    pressPos_ = event->position().toPoint();
  }
  QTabBar::mousePressEvent(event);
}

void CReorderTabCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!(event->buttons() & Qt::LeftButton)) {
    EndDrag(false);
    pressed_ = false;
  } else if (!dragging_ && dragAllowed_ && pressed_ &&
             (at - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    BeginDrag(pressPos_);
  }
  if (dragging_) {
    UpdateDropMarker(at.x(), at.y());
    if (at.x() < 0) ScrollOneTab(false);
    if (at.x() > width()) ScrollOneTab(true);
    return;
  }
  QTabBar::mouseMoveEvent(event);
}

void CReorderTabCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDragging = dragging_;
  if (event->button() == Qt::LeftButton) {
    pressed_ = false;
    EndDrag(true);
  }
  QTabBar::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && !wasDragging && tabAt(event->position().toPoint()) >= 0 && onClick) {
    onClick();
  }
}

void CReorderTabCtrl::contextMenuEvent(QContextMenuEvent* event) {
  if (!onRClick) {
    QTabBar::contextMenuEvent(event);
    return;
  }
  onRClick(event->globalPos());
  event->accept();
}

void CReorderTabCtrl::wheelEvent(QWheelEvent* event) {
  if (onWheel) {
    onWheel(event->angleDelta().y(), event->modifiers(), event->buttons(), event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QTabBar::wheelEvent(event);
}

void CReorderTabCtrl::paintEvent(QPaintEvent* event) {
  QTabBar::paintEvent(event);
  if (dragging_ && target_ != source_ && marker_.isValid()) {
    QPainter painter(this);
    painter.fillRect(marker_, palette().color(QPalette::Link));
  }
}
