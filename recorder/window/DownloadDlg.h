#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"

class ChannelLaunch;
class CDownloadListCtrl;
class CInfoEdit;
class CMainApp;
class QMenu;
class QPushButton;

// The download tab: the download list with its buttons above and the information bar below.
// Recordings start and stop through the application's download workers and copy list; the
// page reaches the main window only through the calls below, which its owner wires.
class CDownloadDlg : public QWidget {
public:
  enum : int {
    kIdList = 1008,
    kIdInfo = 1332,
    kIdStart = 1010,
    kIdStop = 1011,
    kIdBump = 1012,
    kIdDisconnect = 1013,
    kIdKeep = 1014,
    kIdConnect = 1015,
    kIdDelete = 1016,
    kIdUp = 1041,
    kIdDown = 1042,
    kIdFolder = 1386,
    // The row menu (153).
    kCmdPlay = 32812,
    kCmdOpenContact = 32814,
    kCmdOpenChat = 32865,
    kCmdOpenStats = 32866,
    kCmdDoublePlay = 32867,
    kCmdStart = 32875,
    kCmdStop = 32876,
    kCmdDelete = 32878,
    kCmdOpenFolder = 32879,
    kCmdDoubleToggle = 32881,
    kCmdCopyName = 32885,
    kCmdCopyContact = 32886,
    kCmdCopyChat = 32892,
    kCmdCopyStats = 32893,
    kCmdCopyPlaylist = 32895,
    kCmdCopyDetails = 32896,
    kCmdNewFilter = 32908,
    kCmdCopyStream = 32913,
    kCmdCopyDetailsMultiline = 32914,
    kCmdOpenContactInBoardBrowser = 32987,
    kCmdMiddleBoardBrowser = 33016,
    kCmdMiddleContact = 33017,
    kCmdMiddleToggle = 33021,
    kCmdToolSettings = 33257,
    kCmdCopyAddress = 33266,
    kCmdCopyHostName = 33268,
    kCmdFilterFirst = 35100,  // .. 35149: add the names to filter (id - 35100)
    kCmdFilterLast = 35149,
    kCmdToolFirst = 35200,  // .. 35249: run tool (id - 35200)
    kCmdToolLast = 35249,
    // The header menu (204).
    kCmdHeaderSettings = 33346,
    kCmdCompactColumns = 33358,
    kCmdAllColumns = 33359,
    kCmdColumnFirst = 35400,  // .. 35449: show or hide column entry (id - 35400)
    kCmdColumnLast = 35449,
  };
  // The display dialog's page of the download list.
  static constexpr int kDisplayPageDownload = 7;
  static constexpr const wchar_t* kMultipleSelectionQuestion =
      L"複数のチャンネルが選択されています。\n選択されたすべてのチャンネルに処理が実行されます。\n実行しますか？";

  explicit CDownloadDlg(CMainApp& app, QWidget* parent = nullptr);
  ~CDownloadDlg() override;

  // Columns from the settings, then the saved order and widths.
  void OnInitDialog();
  // Buttons on top, the list, the information bar at the bottom (shown by info download).
  void LayoutControls();
  // The selection texts: status pane 0 and the information bar.
  void OnItemChanged();
  // WM_APP+16: one row changed (-1 or out of range: nothing).
  void RedrawRow(int row);
  // The download list has this many entries now (after refreshes, starts, deletes).
  void SetRowCount(int rows);
  // The current column order and widths into list.download order and width (StoreWindowState).
  void StoreColumnState();
  // The status-bar click: the information bar (info download) on or off.
  void ToggleInfoBar();
  // The information bar's colours follow the settings; then the layout.
  void ApplyInfoBarLook();
  // The middle button over a row: that row alone selected, then the action of operation
  // download middle (0 board browser, 1 contact, 2 start/stop).
  void OnMiddleButton(int row);
  void RunMiddleAction(int action);
  void OnDoubleClick();
  void OnStartStopToggle();
  // The row menu at a point of the list's viewport.
  void OnContextMenu(const QPoint& viewportPos);
  std::vector<qvl::ui::MenuItemSpec> ContextMenuTable();
  // Runs a command of the page; false for an id it does not know.
  bool OnCommand(int id);

  void OnStart();
  void OnStop();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();
  void OnOpenFolder();
  void OnRelayCommand(int buttonId);
  void OnPlay();
  void OnOpenContact(bool boardBrowser);
  void OnOpenYellowPagePage(bool chat);
  void OnCopy(int id);
  void OnNewFilter();
  void OnAddToFilter(int filter);
  void OnTool(int tool);
  void OnHeaderSettings();
  void ShowColumns(bool all);
  void ToggleColumn(int entry);
  void BuildColumns();
  // Enables the buttons by the selection: start and delete with an idle row, stop with a started
  // one, up and down where a selected row can move, the relay buttons with any selection.
  void UpdateButtons();

  CDownloadListCtrl* List() const { return list_; }
  CInfoEdit* InfoBar() const { return info_; }
  QPushButton* Button(int id) const;
  qvl::ui::CommandDispatcher commands;

  // The cell text of a view column of a row.
  std::wstring CellText(int row, int column) const;
  // The selected rows' texts of the copy commands, joined with CR LF.
  std::wstring CopyText(int id) const;

  // ---- What the page asks of the main window and the system (wired by its owner) ----
  // Status-bar pane 0, shown at once.
  std::function<void(const std::wstring& text)> setStatusText;
  // The clipboard (CMainDlg::CopyToClipboard); the system clipboard when empty.
  std::function<bool(const std::wstring& text)> copyToClipboard;
  // The display settings dialog on a page (CMainDlg::OnViewSettings).
  std::function<void(int page)> viewSettings;
  // The filter tab: a new filter from channel names, or the names added to filter k's base search.
  std::function<void(const std::vector<std::wstring>& names)> newFilterFromNames;
  std::function<void(int filter, const std::vector<std::wstring>& names)> addNamesToFilter;
  // After a play marked channels played: the channel state and the views (the application's own
  // passes when empty).
  std::function<void()> updateChannelViews;
  // A tray balloon; the notification center's when empty.
  std::function<void(const std::wstring& text)> showBalloon;
  // Commands the page does not handle itself (the tool settings): the main window's.
  std::function<void(int id)> forwardCommand;
  // The middle button over a row; the page's own action when empty (the main window routes it
  // through its OnMButtonDown).
  std::function<void(int row)> middleButton;
  // The outside world; the real one when empty. Tests look here.
  std::function<bool(const std::wstring& url, bool boardBrowser)> openUrl;
  std::function<void(const ChannelLaunch& launch)> runLaunch;
  std::function<bool(const std::wstring& folder)> openFolder;
  // Shows the row menu; tests look at the menu here instead of a popup.
  std::function<void(QMenu& menu)> showMenu;

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  std::vector<int> SelectedRows() const;
  void SetRowSelected(int row, bool selected);
  void SetStatus(const std::wstring& text);
  bool ConfirmMultiple();
  // The shown entry a view column stands for; -1 for none.
  int EntryOfColumn(int column) const;
  int ColumnOfEntry(int entry) const;
  std::vector<std::wstring> SelectedNames() const;
  std::wstring YellowPagePageUrl(int row, bool chat) const;
  void RunLaunches(const std::vector<ChannelLaunch>& launches);
  bool OpenUrl(const std::wstring& url, bool boardBrowser);

  CMainApp& app_;
  CDownloadListCtrl* list_ = nullptr;
  CInfoEdit* info_ = nullptr;
  std::map<int, QPushButton*> buttons_;
};
