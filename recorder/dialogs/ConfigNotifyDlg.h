#pragma once

#include <string>

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/ConfigPage.h"

namespace qvl::settings {
struct OptionValues;
}

// Tab "通知": the new-channel sound, the repeated refresh notifications and the balloon time.
class CConfigNotifyDlg : public ConfigPage {
public:
  static constexpr int kResourceId = 166;
  explicit CConfigNotifyDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  void OnDestroy() override;
  void OnPlay();

  qvl::BOOL alarmEnable = 0;    // notify.alarm enable
  std::wstring alarmPath;       // notify.alarm path
  qvl::BOOL alarmSystem = 0;    // notify.alarm system
  qvl::BOOL ypSuccess = 0;      // notify.yp success
  qvl::BOOL ypFail = 0;         // notify.yp fail
  qvl::BOOL balloonEnable = 0;  // notify.balloon enable
  int balloonTimeout = 0;       // notify.balloon timeout (ms; shown in whole seconds)
  qvl::BOOL windows7 = 1;       // the balloon time can be changed here

private:
  void EnableSound();
};
