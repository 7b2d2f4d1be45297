#pragma once

#include <string>
#include <vector>

#include "recorder/lists/CustomListCtrl.h"

class CListHeaderCtrl;
class CReserveList;
namespace qvl::settings {
class RecorderSettings;
}
namespace qvl::ui {
struct MenuItemSpec;
}

// The filter tab's list: one row per filter in the filter's own colours, with a header menu
// that picks the columns and a stretching base-search column.
class CFilterListCtrl : public CCustomListCtrl {
 public:
  static constexpr int kCommandHeaderSettings = 33355;
  static constexpr int kCommandAllColumns = 33363;
  static constexpr int kCommandCompactColumns = 33362;
  static constexpr int kCommandFirstColumn = 35500;  // 35500..35549: show or hide a column
  static constexpr int kStretchColumn = 2;

  CFilterListCtrl(const CReserveList& filters, const qvl::settings::RecorderSettings& settings,
                  QWidget* parent = nullptr);

  COLORREF GetTextColor(int item) override;
  COLORREF GetBackColor(int item) override;
  COLORREF GetLinkColor(int item) override;
  bool GetCellText(int item, int row, int column, std::wstring* out) override;

  void StretchColumn();
  std::vector<qvl::ui::MenuItemSpec> HeaderMenuTable() const;
  CListHeaderCtrl& Header() const { return *header_; }

 protected:
  void UpdateScrollBars() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Only a filter that acts (favourite, download or ignore) shows its own colours.
  bool HasAction(int item) const;
  void OnHeaderRightButton();

  const CReserveList& filters_;
  const qvl::settings::RecorderSettings& settings_;
  CListHeaderCtrl* header_;
};
