#pragma once

#include "platform/types/WinTypes.h"
#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardFontConfig.h"

// "フォント" tab of the common BBS settings: the fonts of the thread-select, search and extract
// windows. The rows edit whole fonts; the record keeps face and point size.
class CDetailBBSCommonFontDlg : public CBasePropDlg {
public:
  CDetailBBSCommonFontDlg(OptionPageState* state, sl::BoardFontConfig* record) : CBasePropDlg(state), record_(record) {}
  void Apply() override;
  void ResetToDefault() override;

  static qvl::LOGFONTW ToLogFont(const sl::FontConfig& font);
  // The point size at the screen's resolution, always positive.
  static sl::FontConfig FromLogFont(const qvl::LOGFONTW& font);

protected:
  void OnInitDialog() override;

private:
  void TakeFonts();

  sl::BoardFontConfig* record_;
  qvl::LOGFONTW thread_{};
  qvl::LOGFONTW search_{};
  qvl::LOGFONTW extract_{};
};
