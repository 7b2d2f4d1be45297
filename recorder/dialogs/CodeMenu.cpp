/*
 * Keeps one flat table of codes and derives the menu, the lookup and the command handlers from it.
 * Table sorts the rows into submenus by id range, so a row's id decides where it appears. Register
 * binds the same ids to insertion into one particular line edit, and a chosen command then ends in
 * InsertCodeAtCaret.
 */
#include "recorder/dialogs/CodeMenu.h"

#include <QLineEdit>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/PlainText.h"

namespace {

using Row = CodeMenu::Row;

// Order matters in two ways: rows appear within their submenu in this order, and the last row must
// stay "$$", since Table takes it by position.
const std::vector<Row> kRows = {
    {33105, L"$0", L"チャンネル名"},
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
    {33123, L"$I", L"ダイレクトの有無"},
    {33207, L"$J", L"YP名"},
    {33208, L"$K", L"YPURL"},
    {33209, L"$L", L"フィルタ名"},
    {33124, L"$X", L"プレイリストURL（http://Host:Port/pls/ID?tip=TIP）"},
    {33125, L"$x", L"プレイリストURL（http://IP:Port/pls/ID?tip=TIP）"},
    {33126, L"$Y", L"ストリームURL（http://Host:Port/stream/ID.Type）"},
    {33127, L"$y", L"ストリームURL（http://IP:Port/stream/ID.Type）"},
    {33128, L"$Z", L"Host:Port"},
    {33129, L"$z", L"IP:Port（ホスト名をIPに変換）"},
    {33130, L"$T", L"Type（タイプを小文字に変換）"},
    {33131, L"$$", L"$"},
};

bool IsUrlRow(int id) { return id >= CodeMenu::kUrlFirst && id < CodeMenu::kDollar; }

qvl::ui::MenuItemSpec Item(const Row& row) {
  qvl::ui::MenuItemSpec item;
  item.id = row.id;
  item.text = std::wstring(row.code) + L"\t" + row.description;
  return item;
}

}  // namespace

const std::vector<Row>& CodeMenu::Rows() { return kRows; }

std::vector<qvl::ui::MenuItemSpec> CodeMenu::Table() {
  qvl::ui::MenuItemSpec channel{0, L"YPの項目"}, other{0, L"その他の項目"}, url{0, L"URL"};
  std::vector<qvl::ui::MenuItemSpec> table;
  for (const Row& row : kRows) {
    // "$$" is held back for the top level; its id 33131 lies outside the other two ranges and
    // would otherwise fall into the channel submenu. So would a new id below 33207 that is not in
    // 33124 to 33130.
    if (row.id == kDollar) continue;
    if (row.id >= kOtherFirst)
      other.children.push_back(Item(row));
    else if (IsUrlRow(row.id))
      url.children.push_back(Item(row));
    else
      channel.children.push_back(Item(row));
  }
  table.push_back(channel);
  table.push_back(other);
  table.push_back(url);
  table.push_back(Item(kRows.back()));
  table.push_back(qvl::ui::MenuItemSpec::Separator());
  return table;
}

std::wstring CodeMenu::CodeOf(int id) {
  for (const Row& row : kRows)
    if (row.id == id) return row.code;
  return {};
}

void CodeMenu::Register(qvl::ui::CommandDispatcher& dispatcher, QLineEdit& edit, bool withUrl) {
  for (const Row& row : kRows) {
    // Leaving out the URL rows drops ids 33124 to 33130, seven of the thirty; "$$" and the other
    // rows are still registered.
    if (!withUrl && IsUrlRow(row.id)) continue;
    // The edit is held by reference and must outlive every use of the handler; the code is copied.
    dispatcher.On(row.id, [&edit, code = std::wstring(row.code)] { InsertCodeAtCaret(edit, code); });
  }
}

void CodeMenu::InsertCodeAtCaret(QLineEdit& edit, std::wstring_view code) {
  int start = edit.cursorPosition();
  int end = start;
  if (edit.hasSelectedText()) {
    start = edit.selectionStart();
    end = edit.selectionEnd();
  }
  const QString text = edit.text();
  const QString inserted = qvl::ui::ToQString(code);
  // With the caret at 2 in "abcd", "$0" gives "ab$0cd" and the caret goes to 4. setText drops the
  // selection and the caret position, so both are read beforehand.
  edit.setText(text.left(start) + inserted + text.mid(end));
  edit.setCursorPosition(start + static_cast<int>(inserted.size()));
}
