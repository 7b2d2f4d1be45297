/*
 * Edits a list's column settings directly in the columns vector. The list control holds no text of
 * its own: it asks itemText, which reads columns, so an edit needs only a redraw. Selecting a row
 * fills the caption, alignment and width fields, and their change handlers write back to the
 * selected row through EditSelected. The owner sets columns and stretch before OnInitDialog and
 * reads them after OnDestroy.
 */
#include "recorder/dialogs/VisualColumnPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <string>

#include "platform/ui/PlainText.h"
#include "recorder/lists/CustomListCtrl.h"

// Only the two spans are stored, so the arrays behind kindTexts and defaults must live as long as
// the page.
VisualColumnPage::VisualColumnPage(QWidget* parent, std::span<const wchar_t* const> kindTexts,
                                   std::span<const ColumnSettingTable::Default> defaults, const wchar_t* stretchText)
    : VisualPage(parent), kindTexts_(kindTexts), defaults_(defaults) {
  list_ = AddList(kList, 7, 7, 341, 140);
  AddButton(kDefault, L"デフォルト", 298, 152, 50);
  AddGroup(L"リストヘッダの設定", 7, 170, 341, 57);
  AddStatic(L"項目名", 14, 186, 30);
  caption_ = AddEdit(kCaption, 46, 184, 120);
  AddStatic(L"書式", 176, 186, 20);
  align_ = AddCombo(kAlign, 198, 184, 60);
  AddStatic(L"初期幅", 268, 186, 26);
  width_ = AddNumber(kWidth, kMinWidth, kMaxWidth, 296, 184, 44);
  stretch_ = AddCheck(kStretch, stretchText, 14, 206, 200);

  list_->itemText = [this](int row, int column) -> std::wstring {
    if (row < 0 || row >= static_cast<int>(columns.size())) return {};
    const auto& entry = columns[static_cast<size_t>(row)];
    switch (column) {
      case 0: return KindText(entry.kind);
      case 1: return entry.name;
      case 2: return entry.align == 0 ? L"左" : entry.align == 1 ? L"右" : entry.align == 2 ? L"中央" : L"";
      case 3: return std::to_wstring(entry.width);
      default: return {};
    }
  };
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(Control<QPushButton>(kDefault), &QPushButton::clicked, this, [this] { OnDefault(); });
  connect(caption_, &QLineEdit::textChanged, this, [this](const QString& text) {
    EditSelected([&](ColumnSetting& c) { c.name = qvl::ui::FromQString(text); });
  });
  // activated comes only from a choice by the user, so setting the index while a row is being
  // shown writes nothing back.
  connect(align_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index <= 2) EditSelected([&](ColumnSetting& c) { c.align = index; });
  });
  connect(width_, &QSpinBox::valueChanged, this, [this](int value) {
    EditSelected([&](ColumnSetting& c) { c.width = value; });
  });
}

std::wstring VisualColumnPage::KindText(int kind) const {
  return kind >= 0 && kind < static_cast<int>(kindTexts_.size()) ? kindTexts_[static_cast<size_t>(kind)] : L"";
}

void VisualColumnPage::OnInitDialog() {
  // The page is shown more than once in its life, so the columns and the combo texts are added
  // only the first time.
  if (list_->GetColumnCount() == 0) {
    const int b = ColumnUnit();
    list_->InsertColumn(0, L"形式", CCustomListCtrl::kAlignLeft, 6 * b);
    list_->InsertColumn(1, L"項目名", CCustomListCtrl::kAlignLeft, 6 * b);
    list_->InsertColumn(2, L"書式", CCustomListCtrl::kAlignCenter, 2 * b);
    list_->InsertColumn(3, L"初期幅", CCustomListCtrl::kAlignCenter, 2 * b);
  }
  ApplyListLook(*list_);
  list_->SelectOnly(-1);
  list_->SetItemCountKeepScroll(static_cast<int>(columns.size()));
  if (align_->count() == 0) {
    for (const wchar_t* text : {L"左寄せ", L"右寄せ", L"中央寄せ"}) align_->addItem(qvl::ui::ToQString(text));
  }
  stretch_->setChecked(stretch != 0);
  if (columns.empty()) {
    EnableFields(false);
  } else {
    list_->SelectOnly(0);
    OnSelectionChanged();
  }
  list_->viewport()->update();
}

void VisualColumnPage::OnDestroy() { stretch = stretch_->isChecked() ? 1 : 0; }

// Restores by position, not by kind: with 5 columns and 4 defaults the fifth keeps its values. The
// stretch check box is left alone. Row 0 may already be selected, so the fields are refilled by a
// direct call instead of waiting for a selection signal.
void VisualColumnPage::OnDefault() {
  for (std::size_t i = 0; i < columns.size() && i < defaults_.size(); ++i) {
    columns[i].name = defaults_[i].caption;
    columns[i].align = defaults_[i].align;
    columns[i].width = defaults_[i].width;
  }
  if (!columns.empty()) {
    list_->SelectOnly(0);
    OnSelectionChanged();
  }
  list_->viewport()->update();
}

int VisualColumnPage::SelectedRow() const {
  const int row = list_->GetFirstSelected();
  return row >= 0 && row < static_cast<int>(columns.size()) ? row : -1;
}

// Changes the selected column in place and redraws its row; without a valid selection it does
// nothing, so handlers may fire at any time.
template <class Edit>
void VisualColumnPage::EditSelected(Edit edit) {
  const int row = SelectedRow();
  if (row < 0) return;
  edit(columns[static_cast<size_t>(row)]);
  list_->RedrawItems(row, row);
}

void VisualColumnPage::OnSelectionChanged() {
  const int row = SelectedRow();
  if (row < 0) {
    EnableFields(false);
    return;
  }
  // A copy, because filling the fields below fires the change handlers, which write to this same
  // element.
  const ColumnSetting entry = columns[static_cast<size_t>(row)];
  caption_->setText(qvl::ui::ToQString(entry.name));
  if (entry.align >= 0 && entry.align <= 2) align_->setCurrentIndex(entry.align);
  width_->setValue(entry.width);
  // The up-down keeps its range: its position is what the column takes, as the buddy shows it.
  columns[static_cast<size_t>(row)].width = width_->value();
  EnableFields(true);
}

void VisualColumnPage::EnableFields(bool enable) {
  caption_->setEnabled(enable);
  align_->setEnabled(enable);
  width_->setEnabled(enable);
}
