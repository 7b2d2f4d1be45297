/*
 * Edits a filter's base expression and the fields it searches. The page holds a copy: Load fills
 * it, OnInitPage shows it, OnDestroyPage reads the controls back and Store writes it to a filter.
 * The source text has no control here and passes from Load to Store as it is.
 */
#include "recorder/dialogs/ConfigTabSearch1.h"

#include <QVBoxLayout>

#include "recorder/filters/FilterField.h"

// The position links a box to its field: entry i belongs to fields[i] and to entry i of
// BaseSearchFieldFlags(). Reordering one without the other would save a tick under the wrong
// field.
const std::array<int, 15>& CConfigTabSearch1::FieldIds() {
  static const std::array<int, 15> ids{1101, 1102, 1103, 1104, 1105, 1106, 1107, 1109,
                                       1110, 1111, 1112, 1113, 1114, 1135, 1136};
  return ids;
}

CConfigTabSearch1::CConfigTabSearch1(QWidget* parent) : CConfigReservePage(parent) {
  auto* layout = new QVBoxLayout(this);
  AddPatternRow(layout, kIdSearch, kIdEditPattern);
  AddFieldGrid(layout, FieldIds());
  layout->addStretch(1);
}

void CConfigTabSearch1::Load(const CReserveList::CItem& f) {
  search = f.search;
  source = f.source;
  const auto flags = BaseSearchFieldFlags();
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = f.*flags[i];
}

void CConfigTabSearch1::Store(CReserveList::CItem& f) const {
  f.search = search;
  f.source = source;
  const auto flags = BaseSearchFieldFlags();
  for (std::size_t i = 0; i < fields.size(); ++i) f.*flags[i] = fields[i];
}

void CConfigTabSearch1::OnInitPage() {
  SetEditText(kIdSearch, search);
  for (std::size_t i = 0; i < fields.size(); ++i) SetChecked(FieldIds()[i], fields[i]);
}

void CConfigTabSearch1::OnDestroyPage() {
  search = EditText(kIdSearch);
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = Checked(FieldIds()[i]);
}

void CConfigTabSearch1::EnableControls(bool on) {
  // The pattern itself stays editable without an action.
  for (int id : FieldIds()) Enable(id, on);
}
