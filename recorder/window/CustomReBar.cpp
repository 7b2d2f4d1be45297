/*
 * Lays out the tool bar with an overflow button at its right. CreateBar must run first, because it
 * makes the tool bar, the chevron and its menu; each resize then goes through LayoutBand, which
 * narrows the tool bar until it hides buttons by itself. The chevron menu asks the tool bar which
 * button is the first hidden one and offers the rest from there.
 */
#include "recorder/window/CustomReBar.h"

#include <QMenu>
#include <QToolButton>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/PlainText.h"
#include "recorder/window/CustomToolBar.h"
#include "recorder/window/MainMenus.h"
#include "recorder/window/WindowMessages.h"

namespace {
constexpr int kChevronWidth = 16;
}

CCustomReBar::CCustomReBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("reBar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CCustomReBar::CreateBar(qvl::ui::CommandDispatcher* dispatcher) {
  dispatcher_ = dispatcher;
  toolBar_ = new CCustomToolBar(this);
  toolBar_->CreateButtons(dispatcher);
  chevron_ = new QToolButton(this);
  chevron_->setObjectName(QStringLiteral("chevron"));
  chevron_->setAutoRaise(true);
  chevron_->setText(QStringLiteral("»"));
  chevron_->setPopupMode(QToolButton::InstantPopup);
  chevronMenu_ = new QMenu(chevron_);
  chevron_->setMenu(chevronMenu_);
  // Filling at opening time makes the menu match the buttons hidden at that moment.
  connect(chevronMenu_, &QMenu::aboutToShow, this, [this] { FillChevronMenu(); });
  chevron_->hide();
  // The refresh button sends its own command ID, which is passed on here as the general refresh
  // command.
  if (dispatcher) dispatcher->On(kCmdToolRefresh, [dispatcher] { dispatcher->Dispatch(kCmdRefresh); });
  LayoutBand();
}

QMenu* CCustomReBar::FillChevronMenu() {
  chevronMenu_->clear();
  const auto buttons = mainmenu::ToolButtons();
  // With no button hidden, FirstHiddenButton returns kButtonCount and the menu stays empty.
  for (int i = toolBar_->FirstHiddenButton(); i < CCustomToolBar::kButtonCount; ++i) {
    QMenu* sub = chevronMenu_->addMenu(qvl::ui::ToQString(buttons[i].chevronTitle));
    sub->menuAction()->setData(buttons[i].id);
    if (toolBar_->menuTable) qvl::ui::AppendMenuItems(*sub, toolBar_->menuTable(i, true), dispatcher_);
  }
  return chevronMenu_;
}

QSize CCustomReBar::sizeHint() const { return toolBar_ ? toolBar_->sizeHint() : QSize(0, 0); }

// A minimum width of 0 lets the window become narrower than the buttons; otherwise the chevron
// would never be needed.
QSize CCustomReBar::minimumSizeHint() const { return {0, toolBar_ ? toolBar_->sizeHint().height() : 0}; }

void CCustomReBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutBand();
}

void CCustomReBar::LayoutBand() {
  // A resize can arrive before CreateBar has made the children.
  if (!toolBar_) return;
  const int height = toolBar_->sizeHint().height();
  const bool fits = toolBar_->FullWidth() <= width();
  // With six buttons of 32 pixels the full width is 192. A band of 150 gives the bar 134, enough
  // for four buttons (128), and the chevron sits at 134.
  const int barWidth = fits ? toolBar_->FullWidth() : std::max(0, width() - kChevronWidth);
  toolBar_->setGeometry(0, 0, barWidth, height);
  chevron_->setGeometry(barWidth, 0, kChevronWidth, height);
  chevron_->setVisible(!fits);
}
