#pragma once

#include <functional>
#include <string>
#include <vector>

#include "recorder/lists/CustomListCtrl.h"

class CChannelList;
class CListHeaderCtrl;
namespace qvl::settings {
class RecorderSettings;
}
namespace qvl::ui {
struct MenuItemSpec;
}

// The download tab's list: one row per download entry, coloured by its state (waiting for a
// slot, connecting, recording), with a header menu that picks the columns and a stretching
// status column.
class CDownloadListCtrl : public CCustomListCtrl {
 public:
  static constexpr int kCommandHeaderSettings = 33346;
  static constexpr int kCommandAllColumns = 33359;
  static constexpr int kCommandCompactColumns = 33358;
  static constexpr int kCommandFirstColumn = 35400;  // 35400..35449: show or hide a column
  static constexpr int kKindChannelDetail = 13;
  static constexpr int kStretchColumn = 1;

  CDownloadListCtrl(const CChannelList& downloads, const qvl::settings::RecorderSettings& settings,
                    QWidget* parent = nullptr);

  COLORREF GetBackColor(int item) override;
  COLORREF GetLinkColor(int item) override;
  bool GetCellText(int item, int row, int column, std::wstring* out) override;

  // The row colours from list.download wait, connect and run.
  void ApplyRowColors(const qvl::settings::RecorderSettings& settings);
  void StretchColumn();
  std::vector<qvl::ui::MenuItemSpec> HeaderMenuTable() const;
  CListHeaderCtrl& Header() const { return *header_; }

  // Whether a Windows Media copy runs for a channel ID (the recording colour).
  std::function<bool(const std::wstring& id)> isCopyRunning;
  COLORREF waitColor = 0xBFBFFF;
  COLORREF connectColor = 0xBFFFFF;
  COLORREF recordColor = 0xFFBFBF;

 protected:
  void UpdateScrollBars() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnHeaderRightButton();

  const CChannelList& downloads_;
  const qvl::settings::RecorderSettings& settings_;
  CListHeaderCtrl* header_;
};
