/*
 * Puts a BlockList behind the generic list page. The base class runs the buttons, ticks and
 * selection and reaches the entries through these overrides; the inline ones forward straight to
 * blockList, the page's own member, which the user's edits change.
 */
#pragma once

#include "recorder/channels/BlockList.h"
#include "recorder/dialogs/ConfigListPage.h"

namespace qvl::settings {
struct OptionValues;
}

// Tab "ブロックリスト": entries that stop downloads and player starts for channels whose name
// and host name match.
class CConfigDenyDlg : public ConfigListPage {
public:
  static constexpr int kResourceId = 199;
  explicit CConfigDenyDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;

  int EntryCount() const override { return blockList.GetCount(); }
  bool EntryEnabled(int i) const override { return blockList.IsEnabled(i); }
  void SetEntryEnabled(int i, bool on) override { blockList.SetEnabled(i, on); }
  std::wstring CellText(int i, int column) const override;

  BlockList blockList;

protected:
  void AppendNewEntry() override;
  bool DuplicateEntry(int i) override { return blockList.Duplicate(i); }
  void RemoveEntry(int i) override { blockList.Remove(i); }
  // The flag comes from OnUp (true) or OnDown (false); on a false result those handlers leave the
  // selection where it is.
  bool MoveEntry(int i, bool up) override { return up ? blockList.MoveUp(i) : blockList.MoveDown(i); }
  void ShowEntry(int i) override;
  void ShowNoEntry() override;
};
