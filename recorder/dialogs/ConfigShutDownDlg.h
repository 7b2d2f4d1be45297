#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/ConfigPage.h"

class QButtonGroup;

namespace qvl::settings {
struct OptionValues;
}

// Tab "シャットダウン": when the end action runs while observing, the countdown before it, and
// which end action runs.
class CConfigShutDownDlg : public ConfigPage {
public:
  static constexpr int kResourceId = 159;
  explicit CConfigShutDownDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  void OnDestroy() override;

  int operationType = 0;         // shutdown.operation type: 0 standby, 1 hibernate, 2 off, 3 quit
  qvl::BOOL waitEnable = 0;      // shutdown.wait enable
  int waitTime = 1;              // shutdown.wait time (minutes)
  qvl::BOOL finalizeEnable = 0;  // shutdown.finalize enable
  qvl::BOOL inactiveEnable = 0;  // shutdown.inactive enable
  int inactiveExecute = 1;       // shutdown.inactive execute (minutes)
  int inactiveExpire = 1;        // shutdown.inactive expire (minutes)
  int radio = 0;                 // the radio group's index, -1 when none is selected

private:
  // The enabling rule; withInactive false leaves the two inactivity edits alone.
  void ApplyEnabling(bool withInactive);

  QButtonGroup* radios_ = nullptr;
};
