/*
 * Builds the shutdown settings page and moves its values between the option set, the page's
 * members and the controls. CopyFrom fills the members and OnInitDialog shows them; OnDestroy
 * reads the controls back, after which CopyTo can hand the members on. In between, clicks on the
 * check boxes decide which of the other controls are enabled.
 */
#include "recorder/dialogs/ConfigShutDownDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>

#include "recorder/dialogs/SettingLinks.h"

using qvl::settings::OptionValues;

namespace {

// In order of the end action: the position in this array is the button's id in the group and the
// value of operationType.
constexpr int kRadioIds[] = {1147, 1148, 1149, 1159};

}  // namespace

CConfigShutDownDlg::CConfigShutDownDlg(QWidget* parent) : ConfigPage(parent) {
  AddGroup(L"シャットダウン （監視中のみ有効）", 7, 7, 349, 84);
  QCheckBox* finalize = AddCheck(1142, L"監視終了時刻に終了処理を実行（監視時間指定時のみ有効）", 14, 20, 330);
  QCheckBox* inactive =
      AddCheck(1143, L"監視中にダウンロードしていない状態が指定時間経過した時終了処理を実行", 14, 35, 330, 18);
  AddStatic(L"監視実行中", 24, 58, 50, 10);
  AddNumber(1151, 80, 56, 50);  // spin 1400
  AddStatic(L"分", 134, 58, 20, 10);
  AddStatic(L"監視終了後", 24, 74, 50, 10);
  AddNumber(1153, 80, 72, 50);  // spin 1401
  AddStatic(L"分", 134, 74, 20, 10);
  AddGroup(L"終了待機", 7, 96, 349, 44);
  QCheckBox* wait = AddCheck(1160, L"終了処理をキャンセルするダイアログボックスを\n指定時間表示して待機する", 14, 108, 220, 20);
  AddNumber(1150, 240, 112, 50);  // spin 1402
  AddStatic(L"分", 294, 114, 20, 10);
  AddGroup(L"終了処理", 7, 145, 349, 70);
  radios_ = new QButtonGroup(this);
  const wchar_t* const texts[] = {L"スタンバイ", L"休止状態", L"シャットダウン（電源オフ）", L"Quorvelのみ終了"};
  for (int k = 0; k < 4; ++k) radios_->addButton(AddRadio(kRadioIds[k], texts[k], 14, 158 + 14 * k, 200), k);
  // The two inactivity times depend on box 1143 alone, so a click on this box leaves them as they
  // are.
  connect(finalize, &QCheckBox::clicked, this, [this] { ApplyEnabling(false); });
  connect(inactive, &QCheckBox::clicked, this, [this] { ApplyEnabling(true); });
  // The box can be clicked only while an end condition is on, so its own state is enough to decide
  // here.
  connect(wait, &QCheckBox::clicked, this, [this](bool on) { Control<QSpinBox>(1150)->setEnabled(on); });
}

namespace {

using S = OptionValues;
// One table of member pairs serves both directions, so a setting added here is both loaded and
// saved.
const SettingLinks<CConfigShutDownDlg> kShutDownLinks{{{&CConfigShutDownDlg::operationType, &S::shutdownOperationType},
                                 {&CConfigShutDownDlg::waitEnable, &S::shutdownWaitEnable},
                                 {&CConfigShutDownDlg::waitTime, &S::shutdownWaitTime},
                                 {&CConfigShutDownDlg::finalizeEnable, &S::shutdownFinalizeEnable},
                                 {&CConfigShutDownDlg::inactiveEnable, &S::shutdownInactiveEnable},
                                 {&CConfigShutDownDlg::inactiveExecute, &S::shutdownInactiveExecute},
                                 {&CConfigShutDownDlg::inactiveExpire, &S::shutdownInactiveExpire}},
                                {}};

}  // namespace

void CConfigShutDownDlg::CopyFrom(const OptionValues& v) { kShutDownLinks.CopyFrom(*this, v); }

void CConfigShutDownDlg::CopyTo(OptionValues& v) const { kShutDownLinks.CopyTo(*this, v); }

void CConfigShutDownDlg::ApplyEnabling(bool withInactive) {
  const bool finalize = Control<QCheckBox>(1142)->isChecked();
  const bool inactive = Control<QCheckBox>(1143)->isChecked();
  if (withInactive) {
    Control<QSpinBox>(1151)->setEnabled(inactive);
    Control<QSpinBox>(1153)->setEnabled(inactive);
  }
  // Either condition is enough to make the end action and the wait matter. With 1142 on, 1143 off
  // and 1160 off, the radio buttons and box 1160 are enabled while the wait time 1150 stays
  // disabled.
  const bool any = finalize || inactive;
  Control<QCheckBox>(1160)->setEnabled(any);
  for (int id : kRadioIds) Control<QRadioButton>(id)->setEnabled(any);
  Control<QSpinBox>(1150)->setEnabled(any && Control<QCheckBox>(1160)->isChecked());
}

void CConfigShutDownDlg::OnInitDialog() {
  SetCheck(*Control<QCheckBox>(1142), finalizeEnable);
  SetCheck(*Control<QCheckBox>(1143), inactiveEnable);
  SetNumber(*Control<QSpinBox>(1151), 1, inactiveExecute);
  SetNumber(*Control<QSpinBox>(1153), 1, inactiveExpire);
  SetCheck(*Control<QCheckBox>(1160), waitEnable);
  SetNumber(*Control<QSpinBox>(1150), 1, waitTime);
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
  // four are set. With operationType 2 only the third button ends up checked.
  radio = operationType;
  // An end action outside the four selects none of them.
  radios_->setExclusive(false);
  for (int k = 0; k < 4; ++k) radios_->button(k)->setChecked(k == radio);
  radios_->setExclusive(true);
  // Comes last because it reads the check boxes set above.
  ApplyEnabling(true);
}

void CConfigShutDownDlg::OnDestroy() {
  // checkedId gives -1 when no button is checked. Disabled controls are read like the others, so
  // values behind a switched-off box are kept.
  radio = radios_->checkedId();
  finalizeEnable = IsChecked(*Control<QCheckBox>(1142));
  inactiveEnable = IsChecked(*Control<QCheckBox>(1143));
  inactiveExecute = Control<QSpinBox>(1151)->value();
  inactiveExpire = Control<QSpinBox>(1153)->value();
  waitEnable = IsChecked(*Control<QCheckBox>(1160));
  waitTime = Control<QSpinBox>(1150)->value();
  operationType = radio;
}
