#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/TypeConfig.h"

// "WMV" tab of the type page: when a stalled Windows Media stream is rebuilt.
class CDetailTypeWMVDlg : public CBasePropDlg {
public:
  CDetailTypeWMVDlg(OptionPageState* state, sl::TypeConfig* record) : CBasePropDlg(state), record_(record) {}
  void Apply() override;
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  void TakeTimes();

  sl::TypeConfig* record_;
  // The rows edit these; the record's times are unsigned.
  int packetTime_ = 0;
  int frameTime_ = 0;
};
