#pragma once

#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "recorder/dialogs/ConfigReserveDlg.h"
#include "recorder/dialogs/EditorDlg2.h"

class CFilterListCtrl;
class QLabel;
class QPushButton;
class QCheckBox;
class QMenu;
class QTimeEdit;

namespace qvl::settings {
class RecorderSettings;
}

// The filter tab: the program's filter list as a table with the command strip and the observe
// controls above it. It edits the filter list in place and asks the main window, through the
// calls below, to run the filters again after every change.
class CReserveDlg : public QWidget {
public:
  // Control and command ids of the tab.
  enum : int {
    kIdList = 1007,
    kIdAdd = 1055,
    kIdEdit = 1056,
    kIdDelete = 1057,
    kIdUp = 1058,
    kIdDown = 1059,
    kIdDuplicate = 1074,
    kIdApply = 1075,
    kIdSave = 1233,
    kIdWatch = 1166,
    kIdBegin = 1152,
    kIdEnd = 1153,
    kIdAlways = 1154,
    kCmdHeaderSettings = 33355,
    kCmdAllColumns = 33363,
    kCmdCompactColumns = 33362,
    kCmdColumnFirst = 35500,
    kCmdColumnLast = 35549,
    kCmdEditBase = 33403,
    kCmdEditAnd = 33404,
    kCmdEditNot = 33405,
    // Main-window commands the watch switch greys.
    kCmdAutoRefresh = 33384,
    kCmdAutoRefreshAtStart = 32798,
  };

  explicit CReserveDlg(qvl::settings::RecorderSettings& settings, QWidget* parent = nullptr);
  ~CReserveDlg() override;

  void OnInitDialog();

  // Runs the filter editor on a new filter (with the given name and base pattern) and appends it
  // on OK.
  void AddFilterFromChannelName(const std::wstring* name, const std::wstring* pattern);
  // Runs the filter editor on filter `index` (its base pattern replaced by `pattern` when given)
  // and writes it back on OK.
  void AddChannelNameToFilter(int index, const std::wstring* pattern);
  // The channel and download tabs' commands: a new filter from the selected channels' names, or
  // those names added to the base pattern of an enabled filter.
  void AddFilterFromChannelNames(const std::vector<std::wstring>& names);
  void AddChannelNamesToFilter(int index, const std::vector<std::wstring>& names);

  void BuildColumns();
  // The list's column order and widths into list.filter order and width (the main window asks
  // when it closes and before the options dialog).
  void StoreColumnLayout();
  void OnItemchangedFilterList();
  void RefreshAfterChange();
  void OnWatch();
  void OnEditPatternList(int command);

  CFilterListCtrl* List() const { return list_; }
  QWidget* Control(int id) const;
  CConfigReserveDlg& Editor() { return editor_; }
  CEditorDlg2& PatternListEditor() { return patternListEditor_; }
  qvl::ui::CommandDispatcher commands;

  // ---- What the tab asks of the main window (wired by its owner) ----
  std::function<void()> reapplyChannelSettings;
  // Status-bar pane 0, shown at once.
  std::function<void(const std::wstring& text)> setStatusText;
  // Writes Filter.xml; the settings' own writer when empty.
  std::function<bool()> saveFilterXml;
  // The display settings dialog opened on a page (8: the filter page).
  std::function<void(int page)> viewSettings;
  std::function<void(const std::wstring& title)> setTitle;
  std::function<void(int id, std::optional<bool> enabled, std::optional<bool> checked)> setCommandState;
  // The run state shared with the monitor and refresh threads; the tab's own until its owner
  // points them at the application's.
  std::atomic<int>* modalDialogOpen = &ownState_[0];
  std::atomic<int>* observeState = &ownState_[1];
  std::atomic<int>* autoRefreshRunning = &ownState_[2];
  std::atomic<int>* autoRefreshStopRequested = &ownState_[3];

  // Tests answer here instead of running the editors modally (1 for OK).
  std::function<int(CConfigReserveDlg& editor)> runFilterEditor;
  // Tests answer here instead of the pattern-list editor: caption, the search in use and the
  // full source list, edited in place; true for OK.
  std::function<bool(const std::wstring& caption, std::wstring& search, std::wstring& source)> editPatternList;
  // Shows the rows' context menu; tests look at it here instead.
  std::function<void(QMenu& menu)> showRowMenu;

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnSize();
  std::wstring OnGetDispInfo(int row, int column) const;
  void OnClickList(int row, int column, bool onStateIcon);
  void OnRClickList(const QPoint& position);
  int RunEditor();
  bool RunPatternListEditor(const std::wstring& caption, std::wstring& search, std::wstring& source);
  void SaveFilters();
  void ShowStatus(const std::wstring& text);
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();
  void OnDuplicate();
  void OnApply();
  void OnSave();
  void OnTimeChanged();
  void OnAlways();
  void OnHeaderSettings();
  void ShowColumns(bool all);
  void ToggleColumn(int definition);
  void AfterColumnsChanged();
  // The list column that shows a definition: its index among the shown definitions.
  int ColumnOfDefinition(int definition) const;
  int FirstSelected() const;
  void SelectRow(int row, bool selected);

  qvl::settings::RecorderSettings& settings_;
  std::atomic<int> ownState_[4]{};
  CFilterListCtrl* list_ = nullptr;
  QWidget* strip_ = nullptr;
  std::vector<QPushButton*> buttons_;
  QCheckBox* watch_ = nullptr;
  QTimeEdit* begin_ = nullptr;
  QLabel* until_ = nullptr;
  QTimeEdit* end_ = nullptr;
  QCheckBox* always_ = nullptr;
  CEditorDlg2 patternListEditor_;
  CConfigReserveDlg editor_;
};
