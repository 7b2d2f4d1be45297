#pragma once

#include <array>
#include <memory>
#include <vector>

#include "player/options/DisplayInformationGeneralDlg.h"
#include "common/options/HostedWidgetPage.h"
#include "player/options/TabHolderDlg.h"

// "チャンネル情報" of the display settings: the switches tab and one rule list per field.
class CDisplayInformationDlg : public CTabHolderDlg {
public:
  static constexpr int kTemplateId = 199;
  static constexpr std::array<const wchar_t*, sl::InformationConfig::kFields> kFieldLabels{
      L"チャンネル名", L"タイプ", L"ジャンル", L"詳細", L"コメント", L"アーティスト", L"タイトル", L"アルバム"};

  CDisplayInformationDlg(OptionPageState* state, sl::InformationConfig* config);

  CDisplayInformationGeneralDlg general;
  // The rule list of field f is tab f + 1.
  CHostedWidgetPage& Rules(int field) { return *rules_[static_cast<std::size_t>(field)]; }

private:
  std::vector<std::unique_ptr<CHostedWidgetPage>> rules_;
};
