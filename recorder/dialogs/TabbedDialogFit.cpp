#include "recorder/dialogs/TabbedDialogFit.h"

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/PageScroller.h"

TabbedDialogFit::TabbedDialogFit(QDialog& dialog, const qvl::ui::DialogUnits& units, const TabbedDialogTemplate& layout,
                                 QTabWidget& tabs, const std::vector<QWidget*>& pages, QPushButton& ok,
                                 QPushButton& cancel)
    : tabs_(tabs), ok_(ok), cancel_(cancel) {
  natural_ = LayoutTabbedDialog(units, layout, tabs, pages, ok, cancel);
  tabRect_ = tabs.geometry();
  okRect_ = ok.geometry();
  cancelRect_ = cancel.geometry();
  marginX_ = units.X(7);
  // The tab control lies in a view that scrolls only once the dialog is smaller than it.
  scroller_ = new qvl::ui::PageScroller(&dialog);
  scroller_->setObjectName(QStringLiteral("pages"));
  scroller_->setWidgetResizable(false);
  scroller_->setWidget(&tabs);
  scroller_->setGeometry(tabRect_);
  row_ = new QTabBar(&dialog);
  row_->setObjectName(QStringLiteral("tabRow"));
  row_->setDrawBase(false);
  row_->setExpanding(false);
  row_->setUsesScrollButtons(true);
  row_->setElideMode(Qt::ElideNone);  // captions stay whole; arrows reach the tabs out of sight
  for (int i = 0; i < tabs.count(); ++i) row_->addTab(tabs.tabText(i));
  row_->hide();
  // Each end of the pair holds the other, not this object, which goes before the widgets do.
  QObject::connect(row_, &QTabBar::currentChanged, &tabs, [pages = &tabs](int index) {
    if (index >= 0) pages->setCurrentIndex(index);
  });
  QObject::connect(&tabs, &QTabWidget::currentChanged, row_, [row = row_](int index) {
    if (index >= 0) row->setCurrentIndex(index);
  });
  // Another page opens at its top, not where the last one was scrolled to.
  QObject::connect(&tabs, &QTabWidget::currentChanged, scroller_, [scroller = scroller_] { scroller->ToTheStart(); });
  // OK and キャンセル follow the pages when tabbing, as before the pages went into the view.
  dialog.setTabOrder(&tabs, &ok);
}

QSize TabbedDialogFit::Fit(QSize room, bool fromTheStart) {
  scrolls_ = natural_.width() > room.width() || natural_.height() > room.height();
  if (!scrolls_) {
    row_->hide();
    tabs_.tabBar()->show();
    tabs_.resize(tabRect_.size());
    scroller_->setGeometry(tabRect_);
    ok_.setGeometry(okRect_);
    cancel_.setGeometry(cancelRect_);
    return natural_;
  }
  const QSize size = natural_.boundedTo(room);
  // The band of the buttons keeps its height and its distance from the right edge.
  const int below = natural_.height() - (tabRect_.bottom() + 1);
  row_->setFont(tabs_.tabBar()->font());
  row_->setCurrentIndex(tabs_.currentIndex());
  const int rowHeight = row_->sizeHint().height();
  const int width = std::max(0, size.width() - tabRect_.left() - marginX_);
  row_->setGeometry(tabRect_.left(), tabRect_.top(), width, rowHeight);
  row_->show();
  tabs_.tabBar()->hide();
  tabs_.resize(tabRect_.width(), std::max(0, tabRect_.height() - tabs_.tabBar()->sizeHint().height()));
  scroller_->setGeometry(tabRect_.left(), tabRect_.top() + rowHeight, width,
                         std::max(0, size.height() - below - tabRect_.top() - rowHeight));
  if (fromTheStart) scroller_->ToTheStart();
  const int shift = size.width() - natural_.width();
  const int rise = size.height() - natural_.height();
  ok_.setGeometry(okRect_.translated(shift, rise));
  cancel_.setGeometry(cancelRect_.translated(shift, rise));
  return size;
}
