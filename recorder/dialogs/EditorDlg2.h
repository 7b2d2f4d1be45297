#pragma once

#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"
#include "recorder/dialogs/EditorDialog.h"

class EditorListCtrl;
class QLineEdit;
class QPushButton;

namespace qvl::settings {
class RecorderSettings;
}

// "エディタ": one search condition of a filter as a list of alternatives, each with an enable
// check. The filter matches with the enabled ones joined by "|" and keeps all of them, so a
// disabled alternative can be switched on again later.
class CEditorDlg2 : public EditorDialog {
public:
  struct CItem {
    bool enabled = true;
    std::wstring pattern;
    friend bool operator==(const CItem&, const CItem&) = default;
  };

  static constexpr int kCommandEnableAll = 33398;
  static constexpr int kCommandDisableAll = 33399;

  explicit CEditorDlg2(QWidget* parent = nullptr);
  ~CEditorDlg2() override;

  // Fills the items from the pattern in use and the pattern as edited: every alternative of the
  // full pattern, then those only in the enabled one; checked when the enabled pattern has it.
  void SetPatterns(const std::wstring& enabledPattern, const std::wstring& fullPattern);
  void GetPatterns(std::wstring& enabledPattern, std::wstring& fullPattern) const;

  void OnInitDialog() override;
  void OnHeaderItemClick(int column);
  void OnCheckRegex();
  void OnAdd();
  void OnDuplicate();
  void OnDelete();
  void OnUp();
  void OnDown();
  // The list's context menu ("すべて有効(&Y)", "すべて無効(&N)").
  bool OnCommand(int id) { return dispatcher_.Dispatch(id); }
  static std::vector<qvl::ui::MenuItemSpec> ListMenu();
  // A click on a row's check box.
  void ToggleCheck(int row);

  EditorListCtrl* List() const { return list_; }
  QLineEdit* PatternEdit() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  int MinimumWidth() const;

  std::wstring title;
  std::vector<CItem> items;
  bool checkSortFirst = true;      // the next click on column 0 puts checked rows first
  bool patternSortAscending = true;  // the next click on column 1 sorts A to Z
  // The display settings the list takes its look from; none: the list's own look.
  const qvl::settings::RecorderSettings* settings = nullptr;

protected:
  void RecalcLayout() override;

private:
  void OnSelectionChanged();
  void ShowRow(int row);
  void SelectRow(int row);
  void ShowPosition(int row);
  void MoveSelected(int delta);
  void Append(CItem item);
  void ShowListMenu(const QPoint& globalPos);
  int SelectedRow() const;

  qvl::ui::CommandDispatcher dispatcher_;
  EditorListCtrl* list_ = nullptr;
  QPushButton* check_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* duplicate_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool showingRow_ = false;
};
