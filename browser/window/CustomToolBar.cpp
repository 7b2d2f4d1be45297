#include "browser/window/CustomToolBar.h"

#include <QAction>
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
    auto* menu = new QMenu(button);
    const int index = static_cast<int>(i);
    connect(menu, &QMenu::aboutToShow, this, [this, index] { DropDown(index); });
    if (i == 0) {
      button->setPopupMode(QToolButton::MenuButtonPopup);
      button->setMenu(menu);
    } else if (i + 1 == table.size()) {
      button->setPopupMode(QToolButton::InstantPopup);
      button->setMenu(menu);
    }
    if (i + 1 != table.size()) connect(button, &QToolButton::clicked, this, [this, command] { dispatcher_->Dispatch(command); });
    QAction* action = addWidget(button);
    action->setText(qvl::ui::MenuText(table[i].tooltip));
    buttons_.push_back(button);
    menus_.push_back(menu);
  }
  ResizeButtons();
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
