#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/window/ReorderTabCtrl.h"

class CChannelListCtrl;
class CInfoEdit;
class CMainApp;
class QComboBox;
class QMenu;
class QPushButton;
class QTabBar;

namespace qvl::ui {
struct MenuItemSpec;
}

// The channel tab: one page for the seven channel views (new, channel, favourite, play, end,
// ignore, search). It lays itself out for the view's kind, keeps the YP and filter strips and
// the search row, fills the status bar and the information bar with the selected channel and
// sorts the channel list on a header click. Its commands act on the selected channels; the
// relay buttons of the play view ask the local node. The main window drives it through the
// public calls and learns of it through the hooks below.
class CChannelDlg : public QWidget {
public:
  enum ControlId : int {
    kIdList = 1004,
    kIdSearchOptions = 1077,
    kIdSearchText = 1078,
    kIdYellowPageStrip = 1139,
    kIdFilterStrip = 1140,
    kIdYellowPageCombo = 1162,
    kIdInfoBar = 1332,
    kIdSearchButton = 1392,
    kIdRelayFetch = 1459,
    kIdRelayConnect = 1461,
    kIdRelayBump = 1462,
    kIdRelayStop = 1463,
    kIdRelayKeep = 1464,
    kIdRelayForget = 1465,
    kIdRelaySettings = 1466,
    kIdRelayStopAll = 1475,
  };
  enum Strip : int { kYellowPageStrip = 0, kFilterStrip = 1 };
  static constexpr int kSearchHistoryMax = 50;
  static constexpr int kMenuListMax = 50;  // filters and tools in the context menu

  explicit CChannelDlg(CMainApp& app, QWidget* parent = nullptr);
  ~CChannelDlg() override;

  // ---- Called by the main window ----
  // Columns, strips, search row and history, column order and widths from the settings.
  void OnInitDialog();
  // Places every control for the current kind; also run on every resize.
  void LayoutControls();
  // The tab change: the page shows the view of a channel kind (0..6) with that many rows.
  void ShowView(int kind, int rowCount);
  int Kind() const { return kind_; }
  void RebuildSubTabs();
  void FillYellowPageCombo();
  void ShowRelayButtons(bool show);
  void ShowSearchRow(bool show);
  // Selection of a strip's tab (also after the wheel moved it): the sub-tab, the rows, the texts.
  void OnSubTabChanged(int strip, bool notification = false);
  // The status bar and the information bar for the selected rows.
  void OnSelectionChanged();
  // The row count of the list, keeping its scroll position, then a redraw.
  void SetRowCount(int rows);
  void DeselectAll();
  void SelectOnly(int row);
  // Columns again after the column formats changed.
  void ResetColumns();
  void SetHeaderShown(bool shown);
  // The channel search of the main menu and the information bar: the text into the box, then search.
  void SearchFor(const std::wstring& text);
  void FocusSearchBox();
  // After a view toggle (list header, sub-tab strips): the header, the strips for the kind, the layout.
  void ApplyViewSettings();
  // Before the profile is saved: column order and widths, and the search box's entries.
  void StoreWindowState();

  // ---- Search ----
  void OnSearch();
  void AddSearchHistory(const std::wstring& text);
  // The search view for the text, in the YP chosen in the selector.
  void RunSearch(const std::wstring& text);
  // An item chosen from the search box's drop-down list.
  void OnSearchHistoryChosen(int index);
  void OnSearchOptionsButton();
  // The options menu (152): the 19 flags, then "検索履歴のクリア(&Z)".
  std::vector<qvl::ui::MenuItemSpec> SearchOptionsMenuTable() const;
  std::vector<std::wstring> SearchHistory() const;

  // ---- The list ----
  // The plain text of a cell: the longest expanded line of its column format.
  std::wstring CellText(int row, int column) const;
  void OnHeaderClick(int column);
  int InfoBarHeight() const;

  // ---- Commands of the selected channels (ChannelDlgCommands.cpp) ----
  qvl::ui::CommandDispatcher commands;
  // Context menu 151 as it opens now: click-action checks, the filters and the tools.
  std::vector<qvl::ui::MenuItemSpec> ContextMenuTable();
  void OnListRightClick();
  void OnListDoubleClick();
  // The YP strip's menu (167) for a tab of the strip; nothing for "すべて".
  void OnYellowPageStripRightClick(int tab);
  const std::wstring& StripMenuUrl() const { return stripMenuUrl_; }
  void OnPlay();
  void OnAddToDownloadList();
  void OnStartDownload();
  void OnOpenContactUrl(bool boardBrowser);
  void OnOpenYellowPagePage(const wchar_t* page);
  void OnOpenYellowPageUrl();
  void OnCopy(int command);
  void OnNewFilter();
  void OnAddToFilter(int filter);
  void OnOpenDownloadFolder();
  void OnToolSettings();
  void OnTool(int tool);

  // ---- Relay panel (ChannelDlgRelay.cpp) ----
  // The selected rows' channels in row order; with validId only channels with a valid ID.
  void ForEachSelectedChannel(const std::function<void(int channel)>& function, bool validId);
  // The admin request of the command for each selected channel with a valid ID, as a batch of that kind.
  void SendRelayCommand(int kind, qvl::node::AdminCommand command);
  void AddPlaylistUrl(std::vector<std::wstring>& requests, int channel) const;
  void OnRelayFetch();
  void OnRelayForget();
  void OnRelaySettings();
  void OnRelayConnect();
  void OnRelayStopAllButton();
  static std::vector<qvl::ui::MenuItemSpec> StopAllMenuTable();

  // ---- Controls ----
  CChannelListCtrl* List() const { return list_; }
  QTabBar* YellowPageStrip() const { return ypStrip_; }
  QTabBar* FilterStrip() const { return filterStrip_; }
  QComboBox* SearchBox() const { return searchBox_; }
  QComboBox* YellowPageCombo() const { return ypCombo_; }
  CInfoEdit* InfoBar() const { return infoBar_; }
  QPushButton* Button(int id) const;
  std::wstring InfoText() const;

  // ---- Hooks: what the page asks of the main window ----
  // The option dialog (CMainDlg::OnOptions); it opens on tab.config last.
  std::function<void()> runOptions;
  // The filter tab's editor: a new filter preset with a name and a pattern, or filter k with a pattern.
  std::function<void(const std::wstring& name, const std::wstring& pattern)> addFilterFromChannelName;
  std::function<void(int filter, const std::wstring& pattern)> addChannelNameToFilter;
  // The clipboard (CMainDlg::CopyToClipboard); the system clipboard when unset.
  std::function<bool(const std::wstring& text)> copyToClipboard;
  // Pane 0 of the status bar; when unset the text goes through the status texts and WM_APP+10.
  std::function<void(const std::wstring& text)> setStatusText;
  // Shows a pop-up menu at the cursor; tests look at the menu here instead.
  std::function<void(QMenu& menu)> showMenu;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateControls();
  // The relay buttons, the search row and the strips that the kind shows.
  void ShowControlsOfKind();
  void RegisterCommands();
  void RegisterChannelCommands();
  void ApplyInfoBarColors();
  void ShowPopup(const std::vector<qvl::ui::MenuItemSpec>& table);
  void SetStatus(const std::wstring& text);
  void PostCountsChanged();
  void SetSearchOption(int command);
  void LayoutStrip(QTabBar* strip, int& top);
  // The selected rows mapped to channels, in row order.
  std::vector<int> SelectedChannels(bool validId) const;
  // The multi-selection question; true to go on.
  bool ConfirmMany();
  bool Copy(const std::wstring& text);
  void AfterDownloadListChanged();

  CMainApp& app_;
  int kind_ = 1;
  CChannelListCtrl* list_ = nullptr;
  // Reorder strips with drag off: they wrap into rows when multi-line is on.
  CReorderTabCtrl* ypStrip_ = nullptr;
  CReorderTabCtrl* filterStrip_ = nullptr;
  QPushButton* searchOptions_ = nullptr;
  QComboBox* ypCombo_ = nullptr;
  QComboBox* searchBox_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  std::array<QPushButton*, 8> relayButtons_{};
  CInfoEdit* infoBar_ = nullptr;
  std::wstring stripMenuUrl_;
};
