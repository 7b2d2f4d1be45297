/*
 * Edits a list of alternatives with an enable check on each. The items vector is the only store:
 * the list control draws from it through callbacks, the line edit writes the selected row's
 * pattern into it with each change of its text, and the buttons, header clicks and context menu
 * change it directly. There is no working copy, so only the result of DoModal tells OK from キャンセル.
 * Code that changes items must also bring the list's row count, the selection, the line edit and
 * the position pane into step. SetPatterns and GetPatterns convert between items and the two
 * joined patterns.
 */
#include "recorder/dialogs/EditorDlg2.h"

#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <boost/format.hpp>

#include <algorithm>
#include <memory>

#include "platform/text/Collation.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/CodeInsertMenu.h"
#include "recorder/dialogs/EditorText.h"
#include "recorder/dialogs/PatternAlternatives.h"
#include "recorder/dialogs/RegexReferenceMenu.h"
#include "recorder/lists/ChannelListLook.h"
#include "recorder/lists/EditorListCtrl.h"

namespace {

std::wstring PositionText(int row, int count) {
  return (boost::wformat(L"\t\t%1%/%2%") % row % count).str();
}

void AppendAlternative(std::wstring& pattern, bool& first, const std::wstring& alternative) {
  // The flag, not an empty pattern, marks the start, because an alternative may itself be empty:
  // an empty one followed by "a" must give "|a", not "a".
  if (!first) pattern += L'|';
  pattern += alternative;
  first = false;
}

}  // namespace

CEditorDlg2::CEditorDlg2(QWidget* parent) : EditorDialog(parent) {
  FillMenuBar(*MenuBar(), RegexReferenceMenu(), nullptr);
  list_ = new EditorListCtrl(this);
  list_->SetSingleSelection(true);
  list_->checkBoxes = true;
  list_->InsertColumn(0, L"", CCustomListCtrl::kAlignLeft, 30);
  list_->InsertColumn(1, L"検索文字列", CCustomListCtrl::kAlignLeft, 270);
  // The list asks for its texts by row. Its row count and items can differ for a moment, as in
  // OnDelete between the erase and the new count, so rows out of range get an empty text.
  list_->itemText = [this](int row, int column) -> std::wstring {
    if (column != 1 || row < 0 || row >= static_cast<int>(items.size())) return {};
    return items[row].pattern;
  };
  list_->stateImage = [this](int row) {
    const bool checked = row >= 0 && row < static_cast<int>(items.size()) && items[row].enabled;
    return checked ? CCustomListCtrl::kStateChecked : CCustomListCtrl::kStateUnchecked;
  };
  list_->onClick = [this](int row, int column, bool onStateIcon) {
    if (onStateIcon && column == 0) ToggleCheck(row);
  };
  list_->header()->setSectionsClickable(true);
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnHeaderItemClick(column); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { ShowListMenu(list_->viewport()->mapToGlobal(point)); });

  check_ = AddButton(QStringLiteral("正規表現のチェック"));
  add_ = AddButton(QStringLiteral("追加"));
  duplicate_ = AddButton(QStringLiteral("複製"));
  delete_ = AddButton(QStringLiteral("削除"));
  up_ = AddButton(QStringLiteral("↑"));
  down_ = AddButton(QStringLiteral("↓"));
  edit_ = new QLineEdit(this);
  ok_ = AddButton(QStringLiteral("OK"));
  cancel_ = AddButton(QStringLiteral("キャンセル"));
  AddStatusPane(0);
  AddStatusPane(70);

  connect(check_, &QPushButton::clicked, this, [this] { OnCheckRegex(); });
  connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(duplicate_, &QPushButton::clicked, this, [this] { OnDuplicate(); });
  connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(up_, &QPushButton::clicked, this, [this] { OnUp(); });
  connect(down_, &QPushButton::clicked, this, [this] { OnDown(); });
  connect(ok_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDOK); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDCANCEL); });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // setText emits textChanged too. Without this check, filling the box in ShowRow would count as
    // typing and be written into the selected item.
    if (showingRow_) return;
    const int row = SelectedRow();
    if (row < 0) return;
    items[row].pattern = qvl::ui::FromQString(text);
    list_->RedrawItems(row, row);
  });
  dispatcher_.On(kCommandEnableAll, [this] {
    for (auto& item : items) item.enabled = true;
    list_->viewport()->update();
  });
  dispatcher_.On(kCommandDisableAll, [this] {
    for (auto& item : items) item.enabled = false;
    list_->viewport()->update();
  });
}

CEditorDlg2::~CEditorDlg2() = default;

void CEditorDlg2::SetPatterns(const std::wstring& enabledPattern, const std::wstring& fullPattern) {
  items.clear();
  const auto enabled = SplitPatternAlternatives(enabledPattern);
  auto all = SplitPatternAlternatives(fullPattern);
  // Order follows the full pattern, with the leftovers at the end. Enabled "b|c" and full "a|b"
  // give a unchecked, b checked, c checked. The comparison is by text, so equal alternatives in
  // the full pattern get the same check.
  for (const auto& alternative : enabled) {
    if (std::find(all.begin(), all.end(), alternative) == all.end()) all.push_back(alternative);
  }
  for (const auto& alternative : all) {
    const bool on = std::find(enabled.begin(), enabled.end(), alternative) != enabled.end();
    items.push_back({on, alternative});
  }
}

void CEditorDlg2::GetPatterns(std::wstring& enabledPattern, std::wstring& fullPattern) const {
  enabledPattern.clear();
  fullPattern.clear();
  bool firstEnabled = true;
  bool firstFull = true;
  // With a checked, b unchecked and c checked, the enabled pattern becomes "a|c" and the full one
  // "a|b|c".
  for (const auto& item : items) {
    if (item.enabled) AppendAlternative(enabledPattern, firstEnabled, item.pattern);
    AppendAlternative(fullPattern, firstFull, item.pattern);
  }
}

std::vector<qvl::ui::MenuItemSpec> CEditorDlg2::ListMenu() {
  return {{kCommandEnableAll, L"すべて有効(&Y)"}, {kCommandDisableAll, L"すべて無効(&N)"}};
}

void CEditorDlg2::OnInitDialog() {
  setWindowTitle(qvl::ui::ToQString(title.empty() ? std::wstring(L"エディタ") : title));
  SetPaneText(0, L"");
  SetPaneText(1, L"");
  setMinimumWidth(MinimumWidth());
  PlaceWindow(QSize(MinimumWidth(), 8 * Units().Y(30)));
  if (settings) ApplyChannelListLook(*list_, *settings);
  // Clears the selection left by the previous showing, so that selecting row 0 below is a real
  // change. Qt emits selectionChanged only for a change, and this method fills the line edit
  // itself but leaves the position pane to OnSelectionChanged.
  list_->SelectOnly(-1);
  list_->SetItemCountKeepScroll(static_cast<int>(items.size()));
  list_->viewport()->update();
  if (!items.empty()) {
    SelectRow(0);
    ShowRow(0);
  } else {
    ShowRow(-1);
  }
  RecalcLayout();
}

int CEditorDlg2::MinimumWidth() const {
  const auto units = Units();
  // At this width the first button row just fits: with bw 60 and mx 4 the window is 440 and the
  // work area 432 wide, the check button ends at 150 and 追加 starts at 176.
  return 7 * units.X(30) + 5 * units.X(2);
}

void CEditorDlg2::RecalcLayout() {
  const auto [mx, my, bw, bh] = MapDialogRect(2, 2, 30, 14);
  const QRect work = WorkingRect(mx, my);
  const int right = work.right() + 1;
  // Three rows go below the list, a gap and a button height each: the buttons, the line edit, then
  // OK and キャンセル.
  const int listHeight = std::max(0, work.height() - 3 * (my + bh));
  list_->setGeometry(work.left(), work.top(), work.width(), listHeight);
  const int row1 = work.top() + listHeight + my;
  check_->setGeometry(work.left(), row1, 2 * bw + bw / 2, bh);
  const int x0 = right - 4 * (bw + mx);
  add_->setGeometry(x0, row1, bw, bh);
  duplicate_->setGeometry(x0 + (bw + mx), row1, bw, bh);
  delete_->setGeometry(x0 + 2 * (bw + mx), row1, bw, bh);
  const int upX = x0 + 3 * (bw + mx);
  // The two arrows share one button width. The margin between them uses up the spare margin of the
  // last cell, so ↓ ends exactly at the right edge.
  up_->setGeometry(upX, row1, bw - bw / 2, bh);
  down_->setGeometry(upX + bw / 2 + mx, row1, bw - bw / 2, bh);
  const int row2 = row1 + bh + my;
  edit_->setGeometry(work.left(), row2, work.width(), bh);
  const int row3 = row2 + bh + my;
  const int okX = right - 3 * bw - mx;
  ok_->setGeometry(okX, row3, bw + bw / 2, bh);
  cancel_->setGeometry(okX + (bw + bw / 2) + mx, row3, bw + bw / 2, bh);
}

int CEditorDlg2::SelectedRow() const {
  const int row = list_->GetFirstSelected();
  // A selection beyond the end of items counts as none, so callers may index items with any result
  // that is not negative.
  return row >= 0 && row < static_cast<int>(items.size()) ? row : -1;
}

void CEditorDlg2::ShowRow(int row) {
  showingRow_ = true;
  if (row >= 0 && row < static_cast<int>(items.size())) {
    edit_->setText(qvl::ui::ToQString(items[row].pattern));
    edit_->setEnabled(true);
  } else {
    // Without a row the box is only disabled and keeps its text; typing is impossible, so nothing
    // needs to be cleared.
    edit_->setEnabled(false);
  }
  showingRow_ = false;
}

void CEditorDlg2::ShowPosition(int row) {
  SetPaneText(1, row < 0 ? std::wstring() : PositionText(row + 1, static_cast<int>(items.size())));
}

void CEditorDlg2::SelectRow(int row) {
  list_->SelectOnly(row);
  list_->EnsureVisible(row);
  list_->viewport()->update();
}

void CEditorDlg2::OnSelectionChanged() {
  const int row = SelectedRow();
  ShowRow(row);
  ShowPosition(row);
}

void CEditorDlg2::ToggleCheck(int row) {
  if (row < 0 || row >= static_cast<int>(items.size())) return;
  items[row].enabled = !items[row].enabled;
  list_->RedrawItems(row, row);
}

void CEditorDlg2::OnHeaderItemClick(int column) {
  if (column == 0) {
    // Sorting by one column resets the other's direction, so the next click there starts with its
    // default order. The sort is stable: a off, b on, c off, d on becomes b, d, a, c, and a second
    // click gives a, c, b, d.
    patternSortAscending = true;
    const bool checkedFirst = checkSortFirst;
    std::stable_sort(items.begin(), items.end(), [checkedFirst](const CItem& a, const CItem& b) {
      return checkedFirst ? (a.enabled && !b.enabled) : (!a.enabled && b.enabled);
    });
    checkSortFirst = !checkSortFirst;
    list_->viewport()->update();
  } else if (column == 1) {
    checkSortFirst = true;
    const qvl::text::Collator collator;
    std::vector<std::pair<std::string, CItem>> keyed;
    keyed.reserve(items.size());
    // Sort keys are computed once per item instead of in each comparison. The move is only a cast
    // here; the pattern is taken over when the pair is built, after SortKey has read it.
    for (auto& item : items) keyed.emplace_back(collator.SortKey(item.pattern), std::move(item));
    const bool ascending = patternSortAscending;
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
      // Descending swaps the operands rather than reversing the result, so items with equal keys
      // keep their order.
      return ascending ? a.first < b.first : b.first < a.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) items[i] = std::move(keyed[i].second);
    patternSortAscending = !patternSortAscending;
    list_->viewport()->update();
  }
  // The selection stays on its row number while another item may have moved there. Without
  // refilling the box, the next keystroke would write the old item's text into the new one.
  const int row = SelectedRow();
  if (row >= 0) ShowRow(row);
}

void CEditorDlg2::OnAdd() { Append({true, L""}); }

void CEditorDlg2::OnDuplicate() {
  const int row = SelectedRow();
  if (row >= 0) Append(items[row]);
}

// Taken by value because OnDuplicate passes an element of items: the copy exists before push_back
// can reallocate the vector. The row count must grow before the new last row can be selected.
void CEditorDlg2::Append(CItem item) {
  items.push_back(std::move(item));
  const int last = static_cast<int>(items.size()) - 1;
  list_->SetItemCountKeepScroll(last + 1);
  SelectRow(last);
  ShowRow(last);
  ShowPosition(last);
}

void CEditorDlg2::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  items.erase(items.begin() + row);
  list_->SetItemCountKeepScroll(static_cast<int>(items.size()));
  // Selects the row that moved up into the gap. Deleting row 1 of 3 selects the new row 1;
  // deleting row 2 of 3 leaves nothing selected. The box and pane are refreshed directly, as the
  // selected row number may not have changed.
  if (row < static_cast<int>(items.size())) {
    SelectRow(row);
    ShowRow(row);
    ShowPosition(row);
  } else {
    list_->SelectOnly(-1);
    ShowRow(-1);
    ShowPosition(-1);
  }
  list_->viewport()->update();
}

void CEditorDlg2::OnUp() { MoveSelected(-1); }

void CEditorDlg2::OnDown() { MoveSelected(1); }

void CEditorDlg2::MoveSelected(int delta) {
  const int row = SelectedRow();
  const int target = row + delta;
  // The test on row is needed besides those on target: with no selection, row is -1 and moving
  // down would give the valid target 0.
  if (row < 0 || target < 0 || target >= static_cast<int>(items.size()) || items.size() < 2) return;
  std::swap(items[row], items[target]);
  SelectRow(target);
  ShowRow(target);
  ShowPosition(target);
}

void CEditorDlg2::OnCheckRegex() {
  std::wstring result = L"エラーなし";
  // Unchecked items are tested as well, and the search stops at the first error.
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::wstring message;
    int position = 0;
    if (CheckRegexPattern(items[i].pattern, message, position)) continue;
    result = (boost::wformat(L"%1% (%2%文字目)") % message % position).str();
    const int row = static_cast<int>(i);
    SelectRow(row);
    // The order matters: ShowRow enables the box, which could not take the focus otherwise, and
    // its setText moves the caret to the end, so the caret is placed last.
    ShowRow(row);
    ShowPosition(row);
    edit_->setFocus();
    edit_->setCursorPosition(Utf16Offset(items[i].pattern, position));
    break;
  }
  SetPaneText(0, result);
}

void CEditorDlg2::ShowListMenu(const QPoint& globalPos) {
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(ListMenu(), &dispatcher_, nullptr));
  // exec returns once the menu has closed, so the menu can be freed here.
  menu->exec(globalPos);
}
