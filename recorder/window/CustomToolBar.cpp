/*
 * Shows a row of equally sized buttons, each with a drop-down menu that is refilled from the
 * menuTable callback just before it opens. Sizes come from the window's font, and every resize
 * decides again which buttons fit. Moving between open menus works through two shared indexes:
 * openIndex_ names the open menu, and nextIndex_ the one the event filter wants next, which the
 * closing menu's handler picks up.
 */
#include "recorder/window/CustomToolBar.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"
#include "recorder/window/MainMenus.h"

namespace {

// Stand-ins for the button images, from the desktop's own icon set.
constexpr QStyle::StandardPixmap kIcons[CCustomToolBar::kButtonCount] = {
    QStyle::SP_BrowserReload, QStyle::SP_MessageBoxInformation, QStyle::SP_ArrowDown,
    QStyle::SP_FileDialogDetailedView, QStyle::SP_DesktopIcon, QStyle::SP_ComputerIcon};

}  // namespace

CCustomToolBar::CCustomToolBar(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("customToolBar")); }

void CCustomToolBar::CreateButtons(qvl::ui::CommandDispatcher* dispatcher) {
  dispatcher_ = dispatcher;
  const auto buttons = mainmenu::ToolButtons();
  for (int i = 0; i < kButtonCount; ++i) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    // kIcons, ToolButtons, buttons_ and menus_ share one index, so their orders must agree.
    button->setIcon(QApplication::style()->standardIcon(kIcons[i]));
    button->setToolTip(qvl::ui::ToQString(buttons[i].tooltip));
    button->setProperty("commandId", buttons[i].id);
    auto* menu = new QMenu(button);
    // An open popup menu receives the mouse moves itself, so the bar has to watch them on the
    // menu.
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this, i] {
      FillMenu(i);
      openIndex_ = i;
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
      openIndex_ = -1;
      // The wish is taken and reset at once, so a later ordinary close does not open another menu.
      const int next = nextIndex_;
      nextIndex_ = -1;
      // showMenu does not return until its menu closes. The zero timer lets the current menu
      // finish hiding before the next one opens.
      if (next >= 0) QTimer::singleShot(0, this, [this, next] { buttons_[next]->showMenu(); });
    });
    button->setMenu(menu);
    // The first is a split button: its face refreshes, its arrow opens the menu.
    button->setPopupMode(i == 0 ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    // Only the first button has a face that acts by itself; on the others a click opens the menu.
    if (i == 0) {
      const int id = buttons[i].id;
      connect(button, &QToolButton::clicked, this, [this, id] {
        if (dispatcher_) dispatcher_->Dispatch(id);
      });
    }
    buttons_[i] = button;
    menus_[i] = menu;
  }
  UpdateButtonSize();
  move(0, 0);
}

void CCustomToolBar::UpdateButtonSize() {
  // The bar's own font serves only when there is no window to ask.
  const qvl::ui::DialogUnits units(window() ? window()->font() : font());
  buttonSize_ = QSize(units.X(22), units.Y(16));
  for (QToolButton* button : buttons_) {
    if (button) button->setFixedSize(buttonSize_);
  }
  updateGeometry();
  LayoutButtons();
}

QMenu* CCustomToolBar::FillMenu(int index) {
  // Returns null for an index out of range or before CreateButtons has made the menu.
  if (index < 0 || index >= kButtonCount || !menus_[index]) return nullptr;
  QMenu* menu = menus_[index];
  menu->clear();
  if (menuTable) qvl::ui::AppendMenuItems(*menu, menuTable(index, false), dispatcher_);
  return menu;
}

int CCustomToolBar::FullWidth() const { return buttonSize_.width() * kButtonCount; }

QSize CCustomToolBar::sizeHint() const { return {FullWidth(), buttonSize_.height()}; }

QSize CCustomToolBar::minimumSizeHint() const { return {0, buttonSize_.height()}; }

int CCustomToolBar::FirstHiddenButton() const {
  for (int i = 0; i < kButtonCount; ++i) {
    // isHidden tells what LayoutButtons decided, even while the window itself is not shown;
    // isVisible would then be false for all buttons.
    if (buttons_[i] && buttons_[i]->isHidden()) return i;
  }
  return kButtonCount;
}

void CCustomToolBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutButtons();
}

void CCustomToolBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window's font sets the dialog units of the buttons.
  if (event->type() == QEvent::FontChange && buttons_[0]) UpdateButtonSize();
}

void CCustomToolBar::LayoutButtons() {
  // A button that would be clipped is hidden, and so is every one after it.
  bool fits = true;
  for (int i = 0; i < kButtonCount; ++i) {
    if (!buttons_[i]) continue;
    const int right = (i + 1) * buttonSize_.width();
    // Once false, fits stays false. At width 100 with 32 pixel buttons the right edges 32, 64 and
    // 96 fit, 128 does not, so three buttons show.
    fits = fits && right <= width();
    buttons_[i]->move(i * buttonSize_.width(), 0);
    buttons_[i]->setVisible(fits);
  }
}

// Gives -1 outside the bar and over space without a visible button, so hidden buttons cannot be
// reached by hovering.
int CCustomToolBar::ButtonAt(const QPoint& globalPos) const {
  const QPoint local = mapFromGlobal(globalPos);
  if (!rect().contains(local)) return -1;
  for (int i = 0; i < kButtonCount; ++i) {
    if (buttons_[i] && buttons_[i]->isVisible() && buttons_[i]->geometry().contains(local)) return i;
  }
  return -1;
}

bool CCustomToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && openIndex_ >= 0) {
    const int over = ButtonAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    if (over >= 0 && over != openIndex_) {
      // Must be set before close(), because the aboutToHide handler reads it while the menu
      // closes.
      nextIndex_ = over;
      if (auto* menu = qobject_cast<QMenu*>(watched)) menu->close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
