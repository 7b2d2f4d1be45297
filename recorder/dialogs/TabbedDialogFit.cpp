#include "recorder/dialogs/TabbedDialogFit.h"

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/PageScroller.h"

TabbedDialogFit::TabbedDialogFit(QDialog& dialog, const qvl::ui::DialogUnits& units, const TabbedDialogTemplate& layout,
                                 QTabWidget& tabs, const std::vector<QWidget*>& pages, QPushButton& ok,
                                 QPushButton& cancel)
    : dialog_(dialog), tabs_(tabs), ok_(ok), cancel_(cancel) {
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
  // The arrows scroll the row with the pointer; the keyboard changes the tab with the arrow keys.
  for (QTabBar* bar : {row_, tabs.tabBar()})
    for (QToolButton* arrow : bar->findChildren<QToolButton*>()) arrow->setFocusPolicy(Qt::NoFocus);
}

std::vector<QWidget*> TabbedDialogFit::Stops() const {
  QWidget* page = tabs_.currentWidget();
  QTabBar* row = row_->isVisible() ? row_ : tabs_.tabBar();
  std::vector<QWidget*> fields, others;
  const auto within = [](const QWidget* w, const QWidget* outer) {
    for (; w; w = w->parentWidget())
      if (w == outer) return true;
    return false;
  };
  for (QWidget* w = dialog_.nextInFocusChain(); w && w != &dialog_; w = w->nextInFocusChain()) {
    // A control that hands its focus to another is reached as that one.
    if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&dialog_) || !w->isEnabled()) continue;
    if (w == row || within(w, row_) || within(w, tabs_.tabBar())) continue;
    if (page && within(w, page)) fields.push_back(w);
    else if (!within(w, &tabs_)) others.push_back(w);
  }
  fields.push_back(row);
  // OK and キャンセル first among the controls round the pages.
  std::stable_partition(others.begin(), others.end(), [this](QWidget* w) { return w == &ok_ || w == &cancel_; });
  fields.insert(fields.end(), others.begin(), others.end());
  return fields;
}

bool TabbedDialogFit::Step(bool next) {
  const std::vector<QWidget*> stops = Stops();
  if (stops.empty()) return false;
  QWidget* focus = dialog_.focusWidget();
  // The focused field went with its page (another tab chosen): the focus goes to the row of tabs.
  if (focus && !focus->isVisible()) {
    FocusTabRow();
    return true;
  }
  std::size_t at = stops.size();
  for (QWidget* w = focus; w && at == stops.size(); w = w->parentWidget())
    at = static_cast<std::size_t>(std::find(stops.begin(), stops.end(), w) - stops.begin());
  std::size_t to = 0;
  if (at == stops.size()) to = next ? 0 : stops.size() - 1;
  else to = next ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  QWidget* target = stops[to];
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  if (scroller_->widget() && scroller_->widget()->isAncestorOf(target)) scroller_->ensureWidgetVisible(target);
  return true;
}

void TabbedDialogFit::FocusTabRow() {
  QTabBar* row = row_->isVisible() ? row_ : tabs_.tabBar();
  row->setFocus(Qt::TabFocusReason);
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
