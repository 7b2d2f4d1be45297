/*
 * Turns a table of codes into menu items, commands and text insertions. PlayerCodeMenu supplies
 * the table, CodeMenuItems gives it the shape of a menu, and MapCodeCommands ties each row's id to
 * a callback that receives the code. InsertCodeAtCaret can serve as that callback's work on a line
 * edit. Row id 0 stands for a separator throughout, so it becomes a menu line but is never
 * registered or looked up.
 */
#include "recorder/dialogs/CodeInsertMenu.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/PlainText.h"

namespace {

qvl::ui::MenuItemSpec RowItem(const CodeMenuRow& row) {
  if (row.id == 0) return qvl::ui::MenuItemSpec::Separator();
  qvl::ui::MenuItemSpec item;
  item.id = row.id;
  item.text = std::wstring(row.code) + L"\t" + std::wstring(row.description);
  return item;
}

}  // namespace

const std::vector<CodeMenuPopup>& PlayerCodeMenu() {
  // Built on the first call and kept for the rest of the run. The views in the rows point into
  // string literals, so copies of the table stay valid too.
  static const std::vector<CodeMenuPopup> menu = {
      {L"YPの項目",
       {{33105, L"$0", L"チャンネル名"},
        {33106, L"$1", L"ID"},
        {33107, L"$2", L"TIP"},
        {33108, L"$3", L"コンタクトURL"},
        {33109, L"$4", L"ジャンル"},
        {33110, L"$5", L"詳細"},
        {33111, L"$6", L"リスナー"},
        {33112, L"$7", L"リレー"},
        {33113, L"$8", L"ビットレート"},
        {33114, L"$9", L"タイプ"},
        {33115, L"$A", L"アーティスト"},
        {33116, L"$B", L"タイトル"},
        {33117, L"$C", L"アルバム"},
        {33118, L"$D", L"トラックコンタクトURL"},
        {33119, L"$E", L"エンコード済みチャンネル名"},
        {33120, L"$F", L"配信時間"},
        {33121, L"$G", L"ステータス"},
        {33122, L"$H", L"コメント"},
        {33123, L"$I", L"ダイレクトの有無"}}},
      {L"その他の項目", {{33207, L"$J", L"YP名"}, {33208, L"$K", L"YPURL"}, {33209, L"$L", L"フィルタ名"}}},
      {L"URL",
       {{33124, L"$X", L"プレイリストURL（http://Host:Port/pls/ID?tip=TIP）"},
        {33125, L"$x", L"プレイリストURL（http://IP:Port/pls/ID?tip=TIP）"},
        {33126, L"$Y", L"ストリームURL（http://Host:Port/stream/ID.Type）"},
        {33127, L"$y", L"ストリームURL（http://IP:Port/stream/ID.Type）"},
        {33128, L"$Z", L"Host:Port"},
        {33129, L"$z", L"IP:Port（ホスト名をIPに変換）"},
        {33130, L"$T", L"Type（タイプを小文字に変換）"}}},
      {L"", {{33131, L"$$", L"$"}, {0, L"", L""}}},
  };
  return menu;
}

// Keeps the table's order: a titled pop-up becomes one item with its rows as children, while an
// untitled one adds its rows directly between its neighbours.
std::vector<qvl::ui::MenuItemSpec> CodeMenuItems(const std::vector<CodeMenuPopup>& menu) {
  std::vector<qvl::ui::MenuItemSpec> items;
  for (const auto& popup : menu) {
    if (popup.title.empty()) {
      for (const auto& row : popup.rows) items.push_back(RowItem(row));
      continue;
    }
    qvl::ui::MenuItemSpec sub;
    sub.text = std::wstring(popup.title);
    for (const auto& row : popup.rows) sub.children.push_back(RowItem(row));
    items.push_back(std::move(sub));
  }
  return items;
}

void MapCodeCommands(qvl::ui::CommandDispatcher& dispatcher, const std::vector<CodeMenuPopup>& menu,
                     std::function<void(const std::wstring& code)> insert) {
  for (const auto& popup : menu) {
    for (const auto& row : popup.rows) {
      if (row.id == 0) continue;
      // The handler owns copies of the code and of the callback, so the menu table may go away
      // after registration. Whatever the callback itself refers to must still exist when the
      // command runs.
      dispatcher.On(row.id, [insert, code = std::wstring(row.code)] { insert(code); });
    }
  }
}

std::wstring CodeOfCommand(const std::vector<CodeMenuPopup>& menu, int id) {
  for (const auto& popup : menu) {
    for (const auto& row : popup.rows) {
      // The zero test keeps a lookup of id 0 from matching a separator row.
      if (row.id != 0 && row.id == id) return std::wstring(row.code);
    }
  }
  return {};
}

void InsertCodeAtCaret(QLineEdit& edit, const std::wstring& code) {
  const QString text = edit.text();
  int start = edit.cursorPosition();
  int end = start;
  if (edit.hasSelectedText()) {
    start = edit.selectionStart();
    end = edit.selectionEnd();
  }
  const QString inserted = qvl::ui::ToQString(code);
  // Without a selection start equals end, so nothing is cut out. With "bc" selected in "abcd",
  // start is 1 and end is 3, and "$0" gives "a$0d" with the caret at 3. The caret is set last
  // because setText moves it to the end.
  edit.setText(text.left(start) + inserted + text.mid(end));
  edit.setCursorPosition(start + static_cast<int>(inserted.size()));
}

void FillMenuBar(QMenuBar& bar, const std::vector<qvl::ui::MenuItemSpec>& popups,
                 qvl::ui::CommandDispatcher* dispatcher) {
  for (const auto& popup : popups) {
    if (popup.children.empty()) continue;
    QMenu* menu = bar.addMenu(qvl::ui::ToQString(popup.text));
    qvl::ui::AppendMenuItems(*menu, popup.children, dispatcher);
  }
}
