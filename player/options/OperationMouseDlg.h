#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/OperationConfig.h"

// "マウス": the wheel, right button with the wheel, middle click and double click over the video
// and over the status, seek and BBS bars.
class COperationMouseDlg : public CBasePropDlg {
public:
  COperationMouseDlg(OptionPageState* state, sl::OperationConfig* config) : CBasePropDlg(state), config_(config) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  Item* AddWheelCombo(const std::wstring& name, int& value);
  Item* AddMiddleClickCombo(int& value);
  Item* AddDoubleClickCombo(int& value);
  void AddScreenItems(Item* group, sl::OperationConfig::ScreenMouse& area);
  void AddBarItems(Item* group, sl::OperationConfig::AreaMouse& area);
  sl::OperationConfig* config_;
};
