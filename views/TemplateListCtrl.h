#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QTableView>

#include "views/TemplateListModel.h"

// The list control over any ITemplateList: full-row selection, one selected row, grid lines,
// and the row commands that keep the selection on the record they moved.
class CTemplateListCtrl : public QTableView {
public:
  struct Column {
    std::wstring header;
    int width = 0;  // pixels
  };

  CTemplateListCtrl(utl::ITemplateList& list, bool checkColumn, QWidget* parent = nullptr);

  // A column is never narrower than its caption, and as wide as its texts where the screen has
  // the room.
  void SetColumns(const std::vector<Column>& columns);
  // As wide as its columns and its scroll bar.
  QSize sizeHint() const override;
  // Called whenever the selected row changes (-1: none).
  std::function<void(int row)> onSelectionChanged;

  void Refresh();
  void AddItem();
  void DuplicateSelected();
  void DeleteSelected();
  void MoveSelectedUp();
  void MoveSelectedDown();
  void SelectLast();
  void ResetToFirst();
  bool IsFollowingEnd() const;

  int Selected() const;
  void Select(int row);
  void RedrawRow(int row);
  int RowCount() const { return model_.rowCount(); }
  // The text a cell shows and, for the check column, its box.
  QString CellText(int row, int column) const;
  bool CellChecked(int row) const;
  // A click on a row's check box.
  void ClickCheck(int row);

private:
  void FitColumnsToTexts();

  utl::ITemplateList& list_;
  std::vector<int> base_;
  CTemplateListModel model_;
};
