/*
 * Edits sort menu entries, each holding three keys, on top of the shared named-list page. A
 * selected entry reaches the editors through ShowItem; a user's change goes straight into items by
 * key and row, and the row is then redrawn so that its summary follows. The three control arrays
 * are indexed by key, not by screen position.
 */
#include "recorder/dialogs/VisualSortDlg.h"

#include <QCheckBox>
#include <QComboBox>

#include "recorder/dialogs/SortTargetNames.h"
#include "recorder/settings/RecorderSettings.h"

CVisualSortDlg::CVisualSortDlg(QWidget* parent) : VisualNamedListPage<MenuSortItem>(parent) {
  AddButton(kAddDefaults, L"デフォルト追加", 7, 152, 60);
  AddButton(kAdd, L"追加", 70, 152, 40);
  AddGroup(L"ソート順の設定", 7, 168, 341, 62);
  // Left to right: key 2, key 1, key 0.
  for (int position = 0; position < 3; ++position) {
    const int key = 2 - position;
    const int x = 14 + position * 112;
    targets_[key] = AddCombo(kTargetIds[key], x, 196, 96);
    greater_[key] = AddCheck(kGreaterIds[key], L"昇順", x, 212, 40);
    toggle_[key] = AddCheck(kToggleIds[key], L"トグル", x + 44, 212, 44);
    if (position < 2) AddStatic(L">", x + 100, 198, 8);
    // setCurrentIndex and setChecked do not emit activated or clicked, so ShowItem can fill the
    // controls without writing back into items.
    QObject::connect(targets_[key], &QComboBox::activated, this, [this, key](int index) { OnTargetChange(key, index); });
    QObject::connect(greater_[key], &QCheckBox::clicked, this, [this, key](bool checked) {
      if (items.SetGreater(key, SelectedRow(), checked ? 1 : 0)) RedrawSelected();
    });
    QObject::connect(toggle_[key], &QCheckBox::clicked, this, [this, key](bool checked) {
      if (items.SetToggle(key, SelectedRow(), checked ? 1 : 0)) RedrawSelected();
    });
  }
  Connect(kAddDefaults, [this] { OnAddDefaults(); });
  Connect(kAdd, [this] { OnAdd(); });
}

void CVisualSortDlg::OnInitDialog() {
  // The combos need their rows before SetUpList, which selects the first entry and so makes
  // ShowItem pick a combo row.
  for (QComboBox* combo : targets_) FillSortTargetCombo(*combo);
  SetUpList(L"ソート", CCustomListCtrl::kAlignCenter);
}

std::wstring CVisualSortDlg::UpdateSummary(const MenuSortItem& item) {
  std::wstring text;
  for (int key = 2; key >= 0; --key) {
    const int target = item.targets[static_cast<size_t>(key)];
    // A skipped key adds no separator either: with A toggled in key 2, nothing in key 1 and B with
    // its descending flag set in key 0, the text is "!A > B(昇順)".
    if (target < 0 || target > 23) continue;
    if (!text.empty()) text += L" > ";
    if (item.toggle[static_cast<size_t>(key)]) text += L'!';
    text += SortTargetSummaryText(target);
    if (item.descending[static_cast<size_t>(key)]) text += L"(昇順)";
  }
  return text.empty() ? L"なし" : text;
}

void CVisualSortDlg::OnAddDefaults() {
  {
    std::lock_guard lock(items.Mutex());
    qvl::settings::RecorderSettings::AddDefaultSortMenu(items);
  }
  AfterAppend();
}

// Builds the defaults in a temporary list and appends just the first one; if there is none, the
// page stays as it is.
void CVisualSortDlg::OnAdd() {
  ListData<MenuSortItem> defaults;
  qvl::settings::RecorderSettings::AddDefaultSortMenu(defaults);
  MenuSortItem first;
  if (defaults.GetAt(0, first)) Append(first);
}

void CVisualSortDlg::ShowItem(const MenuSortItem& item) {
  for (int key = 0; key < 3; ++key) {
    const auto k = static_cast<size_t>(key);
    // Combo row 0 stands for no target, stored as -1, so target 5 selects row 6.
    targets_[k]->setCurrentIndex(item.targets[k] + 1);
    greater_[k]->setChecked(item.descending[k] != 0);
    toggle_[k]->setChecked(item.toggle[k] != 0);
    // OnSelectionChanged enables all editors before it calls ShowItem; this then disables the
    // check boxes of a key without a target, so that order matters.
    EnableKey(key, item.targets[k] != -1);
  }
}

void CVisualSortDlg::EnableEditors(bool enable) {
  VisualNamedListPage<MenuSortItem>::EnableEditors(enable);
  for (int key = 0; key < 3; ++key) {
    targets_[static_cast<size_t>(key)]->setEnabled(enable);
    EnableKey(key, enable);
  }
}

void CVisualSortDlg::EnableKey(int key, bool enable) {
  greater_[static_cast<size_t>(key)]->setEnabled(enable);
  toggle_[static_cast<size_t>(key)]->setEnabled(enable);
}

void CVisualSortDlg::OnTargetChange(int key, int index) {
  if (index < 0) return;
  if (!items.SetTarget(key, SelectedRow(), index)) return;
  RedrawSelected();
  EnableKey(key, index - 1 >= 0);
}
