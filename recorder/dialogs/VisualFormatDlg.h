#pragma once

#include <functional>
#include <string>

#include "recorder/channels/ColumnFormatList.h"
#include "recorder/dialogs/VisualPage.h"

class CVisualFormatHeaderDlg;
class CVisualFormatLineDlg;
class QTabWidget;

// "リストの項目": the channel list's columns, each with its title, hint, width, stretch, sort keys
// and its lines, on a working copy of the column format.
class CVisualFormatDlg : public VisualPage {
 public:
  static constexpr int kList = 1186;
  static constexpr int kTab = 1216;
  static constexpr int kAdd = 1055;
  static constexpr int kDuplicate = 1074;
  static constexpr int kDelete = 1057;
  static constexpr int kUp = 1058;
  static constexpr int kDown = 1059;

  explicit CVisualFormatDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  // Leaves the copy usable: a first column shown when none is, "一行シンプル" when none is left.
  void OnDestroy() override;

  void OnAdd();
  void OnDuplicate();
  void OnDelete();
  void OnUp();
  void OnDown();
  void OnLineAdd();
  void OnLineEdit();
  void OnLineDuplicate();
  void OnLineDelete();
  void OnLineUp();
  void OnLineDown();
  void OnHintEdit();
  // A click on a row's check box in the column list or the line list.
  void ToggleColumnCheck(int row);
  void ToggleLineCheck(int row);
  // The copy was replaced (a template applied): the list shows it from its first column.
  void OnColumnsReplaced();

  // The ソート cell: the valid targets of slots 2, 1, 0 joined by ">".
  static std::wstring SortChain(const SortKeys& keys);

  CCustomListCtrl* List() const { return list_; }
  CCustomListCtrl* LineList() const;
  CVisualFormatHeaderDlg* HeaderPage() const { return header_; }
  CVisualFormatLineDlg* LinePage() const { return lines_; }
  QTabWidget* Tabs() const { return tabs_; }

  ColumnFormatList format;  // the working copy
  int subTab = 0;           // the sub-tab shown last (dialog format)
  // The line editor on a line; true when it ended with OK. Not set, the page runs CLineFormatDlg.
  std::function<bool(LineFormat& line)> editLine;

 private:
  void OnSelectionChanged();
  void ShowColumn(const ColumnFormat& column);
  void ClearEditors();
  void EnableEditors(bool enable);
  void EnableSlot(int slot, bool enable);
  int SelectedColumn() const;
  int SelectedLine() const;
  void SelectColumn(int row);
  void SelectLine(int row);
  // Copies the selected column out, changes it and stores it back; false without a selection.
  template <class Edit>
  bool EditColumn(Edit edit);
  template <class Edit>
  bool EditLines(Edit edit);
  bool RunLineEditor(LineFormat& line);
  std::wstring CellText(int row, int column) const;
  std::wstring LineCellText(int row, int column) const;

  CCustomListCtrl* list_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  CVisualFormatHeaderDlg* header_ = nullptr;
  CVisualFormatLineDlg* lines_ = nullptr;
  bool showing_ = false;  // the editors are being filled, not edited
};
