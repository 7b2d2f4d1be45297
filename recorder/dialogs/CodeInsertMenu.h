#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/MenuTable.h"

class QLineEdit;
class QMenuBar;

namespace qvl::ui {
class CommandDispatcher;
}

// The $-code menus of the template fields: each row shows the code, a tab and what it stands
// for, and choosing it inserts the code at the caret.

struct CodeMenuRow {
  int id = 0;  // 0: a separator
  std::wstring_view code;
  std::wstring_view description;
};

// A pop-up of rows; an empty title puts the rows at the top level of the menu.
struct CodeMenuPopup {
  std::wstring_view title;
  std::vector<CodeMenuRow> rows;
};

// The player and tool pages' menu (resource 172): "YPの項目", "その他の項目", "URL", then "$$"
// and a separator.
const std::vector<CodeMenuPopup>& PlayerCodeMenu();

std::vector<qvl::ui::MenuItemSpec> CodeMenuItems(const std::vector<CodeMenuPopup>& menu);
// Registers every row's command so that it calls insert with the row's code.
void MapCodeCommands(qvl::ui::CommandDispatcher& dispatcher, const std::vector<CodeMenuPopup>& menu,
                     std::function<void(const std::wstring& code)> insert);
// The code of a command of the menu; empty when it has none.
std::wstring CodeOfCommand(const std::vector<CodeMenuPopup>& menu, int id);

// Replaces the edit's selection (or inserts at the caret) by the code and puts the caret right
// after it; the edit's change signal follows as for typing.
void InsertCodeAtCaret(QLineEdit& edit, const std::wstring& code);

// Adds one menu of the bar per pop-up of the table (a dialog's menu bar); plain rows have no
// place on a bar and are left out.
void FillMenuBar(QMenuBar& bar, const std::vector<qvl::ui::MenuItemSpec>& popups,
                 qvl::ui::CommandDispatcher* dispatcher);
