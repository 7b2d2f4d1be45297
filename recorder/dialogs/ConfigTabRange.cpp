/*
 * Edits an optional lower and upper bound of a filter, each a switch and a number. The constructor
 * is given pointers to the four filter members, so the same code serves different bounds. Load and
 * Store use the page's own copy, and OnInitPage and OnDestroyPage pass that copy to and from the
 * controls.
 */
#include "recorder/dialogs/ConfigTabRange.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

QSpinBox* MakeNumberBox(QWidget* parent) {
  auto* box = new QSpinBox(parent);
  // A spin box starts with the range 0 to 99 and clamps what it is given: without this, a stored
  // 128 would show as 99 and be saved so.
  box->setRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  box->setAlignment(Qt::AlignRight);
  box->setGroupSeparatorShown(false);
  return box;
}

}  // namespace

CConfigTabRange::CConfigTabRange(const wchar_t* text, Fields fields, QWidget* parent)
    : CConfigReservePage(parent), fields_(fields) {
  auto* layout = new QVBoxLayout(this);
  AddBoundRows(layout, text, kIdMin, MakeNumberBox(this), kIdMax, MakeNumberBox(this));
  layout->addStretch(1);
}

void CConfigTabRange::Load(const CReserveList::CItem& f) {
  enableMin = f.*fields_.enableMin;
  min = f.*fields_.min;
  enableMax = f.*fields_.enableMax;
  max = f.*fields_.max;
}

void CConfigTabRange::Store(CReserveList::CItem& f) const {
  // Nothing here checks that min is not above max; both go to the filter as entered.
  f.*fields_.enableMin = enableMin;
  f.*fields_.min = min;
  f.*fields_.enableMax = enableMax;
  f.*fields_.max = max;
}

void CConfigTabRange::OnInitPage() {
  SetChecked(kIdEnableMin, enableMin);
  SetChecked(kIdEnableMax, enableMax);
  ControlAs<QSpinBox>(kIdMin)->setValue(min);
  ControlAs<QSpinBox>(kIdMax)->setValue(max);
  EnableControls(true);
}

void CConfigTabRange::OnDestroyPage() {
  enableMin = Checked(kIdEnableMin);
  enableMax = Checked(kIdEnableMax);
  // A number typed but not yet taken by the box counts, as the spin reads its edit box.
  auto* minBox = ControlAs<QSpinBox>(kIdMin);
  auto* maxBox = ControlAs<QSpinBox>(kIdMax);
  minBox->interpretText();
  maxBox->interpretText();
  min = minBox->value();
  max = maxBox->value();
}

void CConfigTabRange::EnableControls(bool on) { EnableBounds(on, kIdMin, kIdMax); }
