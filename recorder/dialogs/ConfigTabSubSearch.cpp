/*
 * Shows a switch, an expression and fifteen field boxes, and packs the switch and boxes into one
 * flag word. Derived pages fill flags, search and source before OnInitPage and store them after
 * OnDestroyPage.
 */
#include "recorder/dialogs/ConfigTabSubSearch.h"

#include <QCheckBox>
#include <QVBoxLayout>

const std::array<int, 15>& CConfigTabSubSearch::FieldIds() {
  static const std::array<int, 15> ids{1247, 1102, 1103, 1104, 1251, 1252, 1253, 1109,
                                       1110, 1111, 1112, 1113, 1114, 1135, 1136};
  return ids;
}

CConfigTabSubSearch::CConfigTabSubSearch(const wchar_t* caption, QWidget* parent) : CConfigReservePage(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* enable = MakeCheck(kIdEnable, caption);
  // A box set from code emits no clicked signal, so OnInitPage has to call EnableControls itself.
  connect(enable, &QCheckBox::clicked, this, [this] { EnableControls(true); });
  layout->addWidget(enable);
  AddPatternRow(layout, kIdSearch, kIdEditPattern);
  AddFieldGrid(layout, FieldIds());
  layout->addStretch(1);
}

void CConfigTabSubSearch::OnInitPage() {
  SetChecked(kIdEnable, flags & 1);
  // Entry i is bit i + 1, as bit 0 is the switch: id 1247 is bit 1 and id 1136 is bit 15. A word
  // of 5 shows the switch and id 1102 checked.
  for (std::size_t i = 0; i < FieldIds().size(); ++i) SetChecked(FieldIds()[i], (flags >> (i + 1)) & 1);
  SetEditText(kIdSearch, search);
  EnableControls(true);
}

void CConfigTabSubSearch::OnDestroyPage() {
  // Rebuilt from nothing: bits beyond the fields do not survive an edit.
  std::int32_t word = Checked(kIdEnable) ? 1 : 0;
  for (std::size_t i = 0; i < FieldIds().size(); ++i)
    if (Checked(FieldIds()[i])) word |= 1 << (i + 1);
  flags = word;
  search = EditText(kIdSearch);
}

void CConfigTabSubSearch::EnableControls(bool on) {
  Enable(kIdEnable, on);
  const bool inner = on && Checked(kIdEnable);
  Enable(kIdSearch, inner);
  Enable(kIdEditPattern, inner);
  for (int id : FieldIds()) Enable(id, inner);
}
