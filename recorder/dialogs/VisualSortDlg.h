#pragma once

#include <array>
#include <string>

#include "recorder/channels/MenuSortItem.h"
#include "recorder/dialogs/VisualNamedListPage.h"

class QCheckBox;
class QComboBox;

// "ソート": the entries of the main window's sort menu, each with up to three sort keys.
class CVisualSortDlg : public VisualNamedListPage<MenuSortItem> {
 public:
  static constexpr int kAddDefaults = 1433;
  static constexpr int kAdd = 1055;
  // Per key 0, 1, 2 (key 2 is the leftmost and the primary one).
  static constexpr std::array<int, 3> kTargetIds{1304, 1302, 1300};
  static constexpr std::array<int, 3> kGreaterIds{1394, 1395, 1396};
  static constexpr std::array<int, 3> kToggleIds{1444, 1445, 1446};

  explicit CVisualSortDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnAddDefaults();
  void OnAdd();
  // Keys 2, 1, 0 with a target, as "!name(昇順) > ..."; "なし" when no key has one.
  static std::wstring UpdateSummary(const MenuSortItem& item);

 protected:
  std::wstring Summary(const MenuSortItem& item) const override { return UpdateSummary(item); }
  void ShowItem(const MenuSortItem& item) override;
  void EnableEditors(bool enable) override;

 private:
  void OnTargetChange(int key, int index);
  void EnableKey(int key, bool enable);

  std::array<QComboBox*, 3> targets_{};
  std::array<QCheckBox*, 3> greater_{};
  std::array<QCheckBox*, 3> toggle_{};
};
