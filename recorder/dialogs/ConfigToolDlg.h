/*
 * Declares the options page for external tools, which edits a list held by its base. The owner
 * calls CopyFrom before showing the page and CopyTo to collect the result.
 */
#pragma once

#include "recorder/channels/ToolList.h"
#include "recorder/dialogs/ConfigLaunchPage.h"

namespace qvl::settings {
struct OptionValues;
}

// Tab "ツール": the external tools of the channel tab's tool menu.
class CConfigToolDlg : public ConfigLaunchPage<CToolList> {
public:
  static constexpr int kResourceId = 198;
  explicit CConfigToolDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;

  std::wstring CellText(int i, int column) const override;

  // Another name for the base's list, not a second copy: a change through either is seen by both.
  CToolList& tools = list;

protected:
  void AppendNewEntry() override;
  void ShowEntry(int i) override;
  void ShowNoEntry() override;
};
