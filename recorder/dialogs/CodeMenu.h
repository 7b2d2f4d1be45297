#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/MenuTable.h"

class QLineEdit;

namespace qvl::ui {
class CommandDispatcher;
}

// The "$"-code menu (resource 172) of the player page, the tool page and the format editor:
// each row inserts its code into the argument edit at the caret.
class CodeMenu {
public:
  struct Row {
    int id;
    const wchar_t* code;
    const wchar_t* description;
  };
  static constexpr int kChannelFirst = 33105;  // "YPの項目": 33105..33123
  static constexpr int kUrlFirst = 33124;      // "URL": 33124..33130
  static constexpr int kDollar = 33131;        // "$$"
  static constexpr int kOtherFirst = 33207;    // "その他の項目": 33207..33209

  // The pop-up: the three submenus, "$$", then a separator.
  static std::vector<qvl::ui::MenuItemSpec> Table();
  // The code of a row's command, empty for another id.
  static std::wstring CodeOf(int id);
  static const std::vector<Row>& Rows();
  // Maps every row's command to inserting its code into the edit; withUrl false leaves out the
  // "URL" rows (the format editor's own menu has none).
  static void Register(qvl::ui::CommandDispatcher& dispatcher, QLineEdit& edit, bool withUrl = true);

  // Replaces the edit's selection by the code and puts the caret right behind it.
  static void InsertCodeAtCaret(QLineEdit& edit, std::wstring_view code);
};
