/*
 * Builds the bar from one table of buttons and drives its menus. buttons_ and menus_ follow the
 * table's order, so one index names a button, its menu and the argument of menuOf_. Clicks and
 * menu items go to the dispatcher. While a menu is open, its mouse moves pass through eventFilter
 * to OnMenuHover, which records the target in next_ and closes the menu; the hide handler then
 * opens the target's menu from a timer.
 */
#include "browser/window/CustomToolBar.h"

#include <QAction>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"

const std::vector<CCustomToolBar::Button>& CCustomToolBar::Buttons() {
  static const std::vector<Button> buttons{
      {32832, L"更新"},        {32839, L"上端へスクロール"}, {32840, L"下端へスクロール"}, {32801, L"スレッド一覧"},
      {32828, L"レス"},        {32876, L"ページ内検索"},     {32838, L"オプション"},
  };
  return buttons;
}

CCustomToolBar::CCustomToolBar(std::function<std::vector<qvl::ui::MenuItemSpec>(int)> menuOf,
                               qvl::ui::CommandDispatcher* dispatcher, QWidget* parent)
    : QToolBar(parent), menuOf_(std::move(menuOf)), dispatcher_(dispatcher) {
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(16, 16));
  // One icon for each entry of Buttons(), in the same order; the loop indexes it without a check,
  // so both must grow together.
  static const QStyle::StandardPixmap icons[] = {
      QStyle::SP_BrowserReload,        QStyle::SP_ArrowUp,           QStyle::SP_ArrowDown,
      QStyle::SP_FileDialogListView,   QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogContentsView,
      QStyle::SP_FileDialogDetailedView,
  };
  const auto& table = Buttons();
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto* button = new QToolButton(this);
    button->setIcon(style()->standardIcon(icons[i]));
    button->setToolTip(qvl::ui::ToolTipText(table[i].tooltip));
    button->setAutoRaise(true);
    const int command = table[i].command;
    // Every button gets a menu so the indexes stay aligned, but only the first and last attach
    // theirs; for the others b->menu() is null and hovering merely closes the open one.
    auto* menu = new QMenu(button);
    const int index = static_cast<int>(i);
    connect(menu, &QMenu::aboutToShow, this, [this, index] { DropDown(index); });
    // An open popup receives the mouse moves itself, so the hover is watched on the menu, not on
    // the bar.
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToHide, this, [this] {
      // The switch to the next menu waits until this one's popup has returned.
      if (next_ < 0) return;
      QTimer::singleShot(0, this, [this] {
        // Reset before the menu is shown, or its own closing would find next_ set and open it
        // again.
        const int next = std::exchange(next_, -1);
        if (QToolButton* b = ButtonAt(next); b && b->menu()) b->showMenu();
      });
    });
    if (i == 0) {
      button->setPopupMode(QToolButton::MenuButtonPopup);
      button->setMenu(menu);
    } else if (i + 1 == table.size()) {
      button->setPopupMode(QToolButton::InstantPopup);
      button->setMenu(menu);
    }
    // InstantPopup opens the menu on the press, so the last button has no command of its own to
    // send.
    if (i + 1 != table.size()) connect(button, &QToolButton::clicked, this, [this, command] { dispatcher_->Dispatch(command); });
    QAction* action = addWidget(button);
    action->setText(qvl::ui::MenuText(table[i].tooltip));
    buttons_.push_back(button);
    menus_.push_back(menu);
  }
  ResizeButtons();
  chevron_ = new QMenu(this);
  // The bar's own extension button becomes the chevron.
  extension_ = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  if (extension_) extension_->installEventFilter(this);
}

int CCustomToolBar::HitTest(const QPoint& global) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    QToolButton* b = buttons_[i];
    if (b->isVisible() && b->rect().contains(b->mapFromGlobal(global))) return static_cast<int>(i);
  }
  return -1;
}

bool CCustomToolBar::OnMenuHover(int open, const QPoint& global) {
  const int over = HitTest(global);
  if (over < 0 || over == open) return false;
  // Set before close(), which emits aboutToHide, whose handler reads it.
  next_ = over;
  if (open >= 0 && open < static_cast<int>(menus_.size())) menus_[open]->close();
  return true;
}

int CCustomToolBar::CountVisibleButtons() const {
  const int limit = width() - (extension_ && extension_->isVisible() ? extension_->width() : 0);
  int count = 0;
  for (QToolButton* b : buttons_) {
    // right() is the last pixel inside the button: one 24 wide at 0 ends at 23 and counts with a
    // limit of 24 but not of 23.
    if (!b->isVisible() || b->geometry().right() >= limit) break;
    ++count;
  }
  return count;
}

QMenu* CCustomToolBar::ChevronMenu() {
  chevron_->clear();
  if (!mainMenu) return chevron_;
  auto items = mainMenu();
  const auto shown = static_cast<std::size_t>(CountVisibleButtons());
  // With 4 buttons shown, items 0 to 3 go and the rest stay; min() keeps a shorter menu from being
  // erased past its end.
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(shown, items.size())));
  qvl::ui::AppendMenuItems(*chevron_, items, dispatcher_);
  return chevron_;
}

bool CCustomToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == extension_ && event->type() == QEvent::MouseButtonPress) {
    QMenu* menu = ChevronMenu();
    menu->popup(extension_->mapToGlobal(QPoint(0, extension_->height())));
    return true;
  }
  if (event->type() == QEvent::MouseMove) {
    for (std::size_t i = 0; i < menus_.size(); ++i) {
      if (watched != menus_[i]) continue;
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // Over the menu itself nothing switches, even where it covers a button.
      if (!menus_[i]->rect().contains(menus_[i]->mapFromGlobal(global)) && OnMenuHover(static_cast<int>(i), global))
        return true;
    }
  }
  return QToolBar::eventFilter(watched, event);
}

QToolButton* CCustomToolBar::ButtonAt(int index) const {
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index] : nullptr;
}

QMenu* CCustomToolBar::DropDown(int index) {
  if (index < 0 || index >= static_cast<int>(menus_.size())) return nullptr;
  QMenu* menu = menus_[index];
  menu->clear();
  qvl::ui::AppendMenuItems(*menu, menuOf_(index), dispatcher_);
  return menu;
}

void CCustomToolBar::ResizeButtons() {
  const qvl::ui::DialogUnits du(font());
  for (QToolButton* button : buttons_) button->setMinimumSize(du.X(26) / 2 + 8, du.Y(16) / 2 + 8);
}
