#pragma once

#include "recorder/channels/PlayerList.h"
#include "recorder/dialogs/ConfigLaunchPage.h"

namespace qvl::settings {
struct OptionValues;
}

// Tab "プレイヤー": the external players, and how many of them filters may start at once.
class CConfigPlayerDlg : public ConfigLaunchPage<CPlayerList> {
public:
  static constexpr int kResourceId = 139;
  explicit CConfigPlayerDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  void OnDestroy() override;
  void OnAddDefault();

  std::wstring CellText(int i, int column) const override;

  CPlayerList& players = list;
  int autoMax = 1;  // player.auto max

protected:
  void AppendNewEntry() override;
  void ShowEntry(int i) override;
  void ShowNoEntry() override;
};
