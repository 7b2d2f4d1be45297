/*
 * Edits the notification settings: a sound for new channels, which refresh messages to skip, and
 * how long balloons stay up. Values go from the settings into the fields with CopyFrom, into the
 * controls with OnInitDialog, back with OnDestroy and out with CopyTo, in that order. Two sets of
 * controls depend on a check box: the sound controls through EnableSound, and the seconds field,
 * which also needs the windows7 flag.
 */
#include "recorder/dialogs/ConfigNotifyDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <climits>

#include "recorder/dialogs/SettingLinks.h"

using qvl::settings::OptionValues;

CConfigNotifyDlg::CConfigNotifyDlg(QWidget* parent) : ConfigPage(parent) {
  AddGroup(L"通知音声", 7, 7, 349, 62);
  QCheckBox* alarm = AddCheck(1190, L"新着チャンネル通知時に指定した音声を再生する", 14, 20, 300);
  QLineEdit* sound = AddEdit(1194, 14, 34, 270);
  QPushButton* browse = AddButton(1192, L"...", 288, 33, 26);
  QPushButton* play = AddButton(1193, L"♪", 318, 33, 26);
  AddCheck(1476, L"システムの通知音声を再生する", 14, 52, 300);
  AddGroup(L"チャンネルリスト更新", 7, 74, 349, 44);
  AddCheck(1415, L"連続で成功している場合は成功通知をしない", 14, 87, 300);
  AddCheck(1416, L"連続で失敗している場合は失敗通知をしない", 14, 102, 300);
  AddGroup(L"通知表示時間", 7, 123, 349, 72);
  QCheckBox* balloon = AddCheck(1394, L"表示時間", 14, 137, 60);
  AddNumber(1032, 78, 135, 50);  // spin 1399
  AddStatic(L"秒", 132, 137, 20, 10);
  AddStatic(L"※表示時間の変更は Windows7 以降で有効になります", 14, 152, 330, 10);
  AddStatic(L"この設定はOS全体の通知の表示時間を変更します\n起動中のみ一時的に変更されプログラム終了時に元に戻ります", 14, 166,
            330, 22);
  connect(alarm, &QCheckBox::clicked, this, [this] { EnableSound(); });
  connect(browse, &QPushButton::clicked, this, [this, sound] { BrowseFile(*sound, L"WAVEファイル (*.wav)|*.wav||"); });
  connect(play, &QPushButton::clicked, this, [this] { OnPlay(); });
  // The box can be clicked only when OnInitDialog left it enabled, so this handler need not test
  // windows7 again.
  connect(balloon, &QCheckBox::clicked, this, [this](bool on) { Control<QSpinBox>(1032)->setEnabled(on); });
}

namespace {

using S = OptionValues;
const SettingLinks<CConfigNotifyDlg> kNotifyLinks{{{&CConfigNotifyDlg::alarmEnable, &S::notifyAlarmEnable},
                                 {&CConfigNotifyDlg::alarmSystem, &S::notifyAlarmSystem},
                                 {&CConfigNotifyDlg::ypSuccess, &S::notifyYpSuccess},
                                 {&CConfigNotifyDlg::ypFail, &S::notifyYpFail},
                                 {&CConfigNotifyDlg::balloonEnable, &S::notifyBalloonEnable},
                                 {&CConfigNotifyDlg::balloonTimeout, &S::notifyBalloonTimeout}},
                                {{&CConfigNotifyDlg::alarmPath, &S::notifyAlarmPath}}};

}  // namespace

void CConfigNotifyDlg::CopyFrom(const OptionValues& v) {
  kNotifyLinks.CopyFrom(*this, v);
  // This flag only steers which controls are enabled. It is no setting, so it is absent from the
  // table and CopyTo does not write it back.
  windows7 = v.balloonTimeOffered ? 1 : 0;
}

void CConfigNotifyDlg::CopyTo(OptionValues& v) const { kNotifyLinks.CopyTo(*this, v); }

void CConfigNotifyDlg::EnableSound() {
  const bool on = Control<QCheckBox>(1190)->isChecked();
  // The path, browse and play controls share no closer type than QWidget, which is enough for
  // findChild to match them by name.
  for (int id : {1194, 1192, 1193}) Control<QWidget>(id)->setEnabled(on);
}

void CConfigNotifyDlg::OnInitDialog() {
  SetCheck(*Control<QCheckBox>(1190), alarmEnable);
  SetCheck(*Control<QCheckBox>(1476), alarmSystem);
  SetCheck(*Control<QCheckBox>(1415), ypSuccess);
  SetCheck(*Control<QCheckBox>(1416), ypFail);
  SetCheck(*Control<QCheckBox>(1394), balloonEnable);
  SetText(*Control<QLineEdit>(1194), alarmPath);
  // The seconds are saved times 1000, so they stop where that still fits an int.
  SetNumber(*Control<QSpinBox>(1032), 1, balloonTimeout / 1000);
  // Must follow SetNumber, which sets the maximum to INT_MAX. The limit is 2147483 seconds, or
  // 2147483000 ms.
  Control<QSpinBox>(1032)->setMaximum(INT_MAX / 1000);
  if (windows7) {
    Control<QCheckBox>(1394)->setEnabled(true);
    Control<QSpinBox>(1032)->setEnabled(balloonEnable != 0);
  } else {
    Control<QCheckBox>(1394)->setEnabled(false);
    Control<QSpinBox>(1032)->setEnabled(false);
  }
  // Setting the check box above does not fire clicked, so the sound controls are brought in line
  // here.
  EnableSound();
}

void CConfigNotifyDlg::OnPlay() {
  // Plays what the field shows now, not alarmPath, so a path can be tried before it is stored.
  // Without a hook the button does nothing.
  if (hooks.playSound) hooks.playSound(Text(*Control<QLineEdit>(1194)));
}

void CConfigNotifyDlg::OnDestroy() {
  alarmEnable = IsChecked(*Control<QCheckBox>(1190));
  alarmSystem = IsChecked(*Control<QCheckBox>(1476));
  ypSuccess = IsChecked(*Control<QCheckBox>(1415));
  ypFail = IsChecked(*Control<QCheckBox>(1416));
  balloonEnable = IsChecked(*Control<QCheckBox>(1394));
  alarmPath = Text(*Control<QLineEdit>(1194));
  // Whole seconds are written even if the user changed nothing: 5500 ms is shown as 5 and comes
  // back as 5000, and 400 ms is shown as 0 raised to the minimum 1, so it comes back as 1000.
  balloonTimeout = Control<QSpinBox>(1032)->value() * 1000;
}
