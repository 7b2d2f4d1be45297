/*
 * Edits the name and the count flag of the main tabs directly in entries, which must be filled
 * before OnInitDialog. The list keeps no text of its own: itemText reads entries whenever a cell
 * is wanted, so a change needs only a redraw. Selecting a row loads it into the caption edit and
 * the check box, and their handlers write back to the selected row. There is no final read-back
 * step, so entries is current after each edit.
 */
#include "recorder/dialogs/VisualMainTabDlg.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "platform/ui/PlainText.h"
#include "recorder/lists/CustomListCtrl.h"

namespace {

// Indexed by an entry's kind in KindText and by row in OnDefault, so the order matters to both.
constexpr std::array<const wchar_t*, 9> kKindTexts = {L"新着", L"チャンネル", L"お気に入り",   L"再生",  L"終了",
                                                      L"無視", L"検索",       L"ダウンロード", L"フィルタ"};

}  // namespace

CVisualMainTabDlg::CVisualMainTabDlg(QWidget* parent) : VisualPage(parent) {
  list_ = AddList(kList, 7, 7, 341, 160);
  AddButton(kDefault, L"デフォルト", 298, 172, 50);
  AddGroup(L"タブ設定", 7, 190, 341, 37);
  AddStatic(L"タブ名", 14, 206, 30);
  caption_ = AddEdit(kCaption, 46, 204, 150);
  showCount_ = AddCheck(kShowCount, L"チャンネル/フィルタ数表示", 206, 205, 130);

  list_->itemText = [this](int row, int column) -> std::wstring {
    // Guards against a row that entries does not have, which then shows as blank.
    if (row < 0 || row >= static_cast<int>(entries.size())) return {};
    const auto& entry = entries[static_cast<size_t>(row)];
    switch (column) {
      case 0: return KindText(entry.kind);
      case 1: return entry.name;
      case 2: return entry.number ? L"○" : L"×";
      default: return {};
    }
  };
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(Control<QPushButton>(kDefault), &QPushButton::clicked, this, [this] { OnDefault(); });
  // Runs for setText as well as for typing; when OnSelectionChanged loads a row, the same name is
  // simply written back to it.
  connect(caption_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const int row = SelectedRow();
    if (row < 0) return;
    entries[static_cast<size_t>(row)].name = qvl::ui::FromQString(text);
    list_->RedrawItems(row, row);
  });
  connect(showCount_, &QCheckBox::clicked, this, [this](bool checked) {
    const int row = SelectedRow();
    if (row < 0) return;
    entries[static_cast<size_t>(row)].number = checked ? 1 : 0;
    list_->RedrawItems(row, row);
  });
}

// A kind outside 0 to 8 gives an empty text rather than an out-of-range read.
std::wstring CVisualMainTabDlg::KindText(int kind) {
  return kind >= 0 && kind < static_cast<int>(kKindTexts.size()) ? kKindTexts[static_cast<size_t>(kind)] : L"";
}

void CVisualMainTabDlg::OnInitDialog() {
  // The columns outlive a showing, so they are inserted only the first time.
  if (list_->GetColumnCount() == 0) {
    const int b = ColumnUnit();
    list_->InsertColumn(0, L"形式", CCustomListCtrl::kAlignLeft, 6 * b);
    list_->InsertColumn(1, L"タブ名", CCustomListCtrl::kAlignLeft, 6 * b);
    list_->InsertColumn(2, L"チャンネル/フィルタ数表示", CCustomListCtrl::kAlignCenter, 4 * b);
  }
  ApplyListLook(*list_);
  // Drops the old selection before the count changes, so no row from an earlier showing stays
  // selected.
  list_->SelectOnly(-1);
  list_->SetItemCountKeepScroll(static_cast<int>(entries.size()));
  if (entries.empty()) {
    EnableFields(false);
  } else {
    list_->SelectOnly(0);
    // Called directly because selecting a row that is already selected emits no selectionChanged.
    OnSelectionChanged();
  }
  list_->viewport()->update();
}

void CVisualMainTabDlg::OnDefault() {
  // Goes by position and leaves kind alone: row 2 gets the third text whatever its kind. Rows past
  // the ninth keep their name and flag.
  for (std::size_t i = 0; i < entries.size() && i < kKindTexts.size(); ++i) {
    entries[i].name = kKindTexts[i];
    entries[i].number = 1;
  }
  if (!entries.empty()) {
    list_->SelectOnly(0);
    // With row 0 already selected no signal comes, and the caption would go on showing the name
    // from before the reset.
    OnSelectionChanged();
  }
  list_->viewport()->update();
}

// Gives -1 both without a selection and for a row beyond entries, so callers need just the one
// check before indexing.
int CVisualMainTabDlg::SelectedRow() const {
  const int row = list_->GetFirstSelected();
  return row >= 0 && row < static_cast<int>(entries.size()) ? row : -1;
}

void CVisualMainTabDlg::OnSelectionChanged() {
  const int row = SelectedRow();
  if (row < 0) {
    EnableFields(false);
    return;
  }
  // A copy, since setText below triggers the caption handler, which writes into this same entry.
  const auto entry = entries[static_cast<size_t>(row)];
  caption_->setText(qvl::ui::ToQString(entry.name));
  showCount_->setChecked(entry.number != 0);
  EnableFields(true);
}

void CVisualMainTabDlg::EnableFields(bool enable) {
  caption_->setEnabled(enable);
  showCount_->setEnabled(enable);
}
