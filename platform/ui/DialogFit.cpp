#include "platform/ui/DialogFit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "platform/ui/PageScroller.h"
#include "platform/ui/ScreenRect.h"

namespace qvl::ui {

DialogFit::DialogFit(QDialog& dialog, PageScroller& pages, QTreeWidget* tree, int treeWidth)
    : dialog_(dialog), pages_(pages), tree_(tree), treeWidth_(treeWidth) {}

QSize DialogFit::RoomOnScreen(const QWidget& dialog) {
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  QScreen* screen = owner && owner->isVisible() ? owner->screen() : dialog.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return WindowArea(*screen).marginsRemoved(LikelyFrameMargins()).size();
}

int DialogFit::TreeWidth(const QTreeWidget& tree, int height) {
  int rows = 0;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) rows += tree.visualItemRect(*it).height();
  const int frame = 2 * tree.frameWidth();
  const int bar = rows > height - frame ? tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree) : 0;
  // QTreeView keeps its own measure protected; the base class offers it.
  return std::max(0, static_cast<const QAbstractItemView&>(tree).sizeHintForColumn(0)) + frame + bar;
}

QSize DialogFit::Fit(QSize room) {
  QLayout* layout = dialog_.layout();
  const auto settle = [layout] {
    if (!layout) return;
    layout->invalidate();
    layout->activate();
  };
  QSize size;
  // First the tree as wide as its items; then, its height known, beside its scroll bar when it
  // needs one.
  int treeHeight = QWIDGETSIZE_MAX;
  for (int pass = 0; pass < (tree_ ? 2 : 1); ++pass) {
    if (tree_) tree_->setFixedWidth(std::max(treeWidth_, TreeWidth(*tree_, treeHeight)));
    settle();
    natural_ = dialog_.sizeHint();
    dialog_.resize(natural_.boundedTo(room));
    settle();
    size = dialog_.size();  // never below what the parts outside the pages need
    if (tree_) treeHeight = tree_->height();
  }
  scrolls_ = natural_.width() > size.width() || natural_.height() > size.height();
  pages_.ToTheStart();
  return size;
}

}  // namespace qvl::ui
