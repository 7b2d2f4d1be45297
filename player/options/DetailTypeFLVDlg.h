#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/TypeConfig.h"

// "FLV" tab of the type page: buffering, delay correction and loop reconnects.
class CDetailTypeFLVDlg : public CBasePropDlg {
public:
  CDetailTypeFLVDlg(OptionPageState* state, sl::TypeConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::TypeConfig* record_;
};
