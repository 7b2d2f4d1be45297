/*
 * Builds a page of check boxes from a table of flags and carries their states in two steps. Load
 * and Store move them between a filter and values; OnInitPage and OnDestroyPage move them between
 * values and the boxes. An edit therefore reaches a filter only if OnDestroyPage runs before
 * Store.
 */
#include "recorder/dialogs/ConfigTabFlags.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

CConfigTabFlags::CConfigTabFlags(const wchar_t* text, std::initializer_list<Flag> flags, QWidget* parent)
    : CConfigReservePage(parent), values(flags.size(), false), flags_(flags) {
  auto* layout = new QVBoxLayout(this);
  if (text) layout->addWidget(MakeLabel(text));
  for (const Flag& flag : flags_) layout->addWidget(MakeCheck(flag.id, flag.caption));
  layout->addStretch(1);
}

void CConfigTabFlags::Load(const CReserveList::CItem& f) {
  for (std::size_t i = 0; i < flags_.size(); ++i) values[i] = f.*flags_[i].field;
}

void CConfigTabFlags::Store(CReserveList::CItem& f) const {
  for (std::size_t i = 0; i < flags_.size(); ++i) f.*flags_[i].field = values[i];
}

void CConfigTabFlags::OnInitPage() {
  // For an inverted flag, a true field shows an unchecked box; OnDestroyPage applies the same !=
  // and gets true back.
  for (std::size_t i = 0; i < flags_.size(); ++i) SetChecked(flags_[i].id, values[i] != flags_[i].inverted);
  EnableControls(true);
}

void CConfigTabFlags::OnDestroyPage() {
  for (std::size_t i = 0; i < flags_.size(); ++i) values[i] = Checked(flags_[i].id) != flags_[i].inverted;
}

void CConfigTabFlags::EnableControls(bool on) {
  for (const Flag& flag : flags_) Enable(flag.id, on);
}
