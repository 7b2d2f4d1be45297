// The display settings applied to the main window: fonts of the strips, the information bars
// and the status bar, the look of the lists, multi-line strips, and the rest of what the display
// dialog changes.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

#include <algorithm>

#include "recorder/lists/ChannelListLook.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"

void CMainDlg::ApplyDisplaySettings(int dpi) {
  const auto& s = app_.settings;
  if (dpi <= 0) {
    const QScreen* on = screen();
    dpi = on ? static_cast<int>(on->logicalDotsPerInchY() + 0.5) : 96;
    if (dpi <= 0) dpi = 96;
  }
  fonts_ = DisplayFonts::FromSettings(s, dpi, QApplication::font());
  tabs_->setFont(fonts_.main);
  if (ypStrip_) ypStrip_->setFont(fonts_.channel);
  if (filterStrip_) filterStrip_->setFont(fonts_.favorite);
  for (const auto& bar : infoBars) {
    if (bar) bar->setFont(fonts_.info);
  }
  statusBar()->setFont(fonts_.status);
  for (QLabel* pane : panes_) pane->setFont(fonts_.status);
  const auto takeLook = [&](CCustomListCtrl* list, bool withLinks) {
    if (!list) return;
    list->scrollToTop();
    list->setFont(fonts_.list);
    if (list->header()) list->header()->setFont(fonts_.header);
    ApplyMainListLook(*list, s, withLinks);  // measures the rows again
  };
  takeLook(channelList_, true);
  takeLook(downloadList_, true);
  takeLook(filterList_, false);
  if (downloadList_) downloadList_->ApplyRowColors(s);
}

void CMainDlg::SetLists(CChannelListCtrl* channels, CDownloadListCtrl* downloads, CFilterListCtrl* filters) {
  channelList_ = channels;
  downloadList_ = downloads;
  filterList_ = filters;
  ApplyDisplaySettings();
  ConnectMiddleButtons();
}

void CMainDlg::ApplyTabStyles() {
  const auto& s = app_.settings;
  const std::array<std::pair<QTabBar*, bool>, 3> strips{{{tabs_, s.menuMultilineMain != 0},
                                                         {ypStrip_.data(), s.menuMultilineChannel != 0},
                                                         {filterStrip_.data(), s.menuMultilineFavorite != 0}}};
  for (const auto& [strip, multiLine] : strips) {
    if (!strip) continue;
    if (auto* wrapping = dynamic_cast<CReorderTabCtrl*>(strip)) {
      wrapping->SetMultiLine(multiLine);
      continue;
    }
    // A plain strip keeps one row: "multi-line" shows every tab at once, captions shortened
    // to fit, where the single-line strip scrolls with arrows.
    strip->setUsesScrollButtons(!multiLine);
    strip->setElideMode(multiLine ? Qt::ElideRight : Qt::ElideNone);
  }
}

namespace {

// The enabled columns of the table name the list's columns in order, with their alignment.
void ApplyColumnHeadings(CCustomListCtrl* list, const ColumnSettingTable& table) {
  if (!list) return;
  int column = 0;
  for (const ColumnSetting& setting : table.Entries()) {
    if (column >= list->GetColumnCount()) break;
    if (setting.enable) list->SetColumnHeading(column++, setting.name, setting.align);
  }
}

}  // namespace

void CMainDlg::ApplyViewSettings() {
  auto& s = app_.settings;
  ApplyDisplaySettings();
  if (channelList_) channelList_->SetItemCountKeepScroll(app_.GetCurrentTabItemCount());
  if (downloadList_) downloadList_->SetItemCountKeepScroll(app_.downloadList.GetCount());
  if (filterList_) filterList_->SetItemCountKeepScroll(s.filters.GetCount());
  ApplyYellowPageColors();
  if (channelList_) channelList_->ResetColumns();
  BuildTemplateMenu();
  BuildSortMenu();
  SetPaneText(0, L"");
  panes_[1]->setMinimumWidth(std::max(0, s.statusTime));
  panes_[2]->setMinimumWidth(std::max(0, s.statusInterval));
  ApplyColumnHeadings(downloadList_, s.downloadColumns);
  ApplyColumnHeadings(filterList_, s.filterColumns);
  if (downloadList_) downloadList_->StretchColumn();
  if (filterList_) filterList_->StretchColumn();
  ReapplyChannelSettings();
  LayoutControls();
  if (relayoutChannelPage) relayoutChannelPage();
  if (relayoutDownloadPage) relayoutDownloadPage();
  if (saveDisplay) {
    saveDisplay();
  } else {
    s.SaveVisualXml();
  }
}
