#pragma once

#include "common/options/BasePropDlg.h"

// "起動時": whether a start without arguments reopens the last played file or address.
class CDetailStartDlg : public CBasePropDlg {
public:
  CDetailStartDlg(OptionPageState* state, bool* recent) : CBasePropDlg(state), recent_(recent) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  bool* recent_;
};
