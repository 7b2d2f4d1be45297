#pragma once

#include <QTreeView>

#include <string>

class ListTextModel;

// The report list of the player's pages and board dialogs: a column that takes the width the
// others leave, a vertical scroll bar that is always there (usable only when the rows do not
// fit), selection that follows a drag of the left button (stepping above and below the list),
// and striped rows.
class CCustomListCtrl : public QTreeView {
public:
  static constexpr unsigned kStripeColor = 0xE6E6E6;

  explicit CCustomListCtrl(QWidget* parent = nullptr);

  // The owner sets these, then calls FitStretchColumn (and UpdateScrollBar after item changes).
  int stretchColumn = -1;
  bool striped = false;

  void FitStretchColumn();
  void UpdateScrollBar();

  int InsertColumn(int column, const std::wstring& heading, int width);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  void SetItemCount(int count);
  int GetItemCount() const;
  int GetCountPerPage() const;
  int GetSelectedRow() const;  // -1 without a selection
  void SelectRow(int row);     // selects, focuses and scrolls into view; out of range: clears
  bool IsDragging() const { return dragging_; }

  ListTextModel& Model() const { return *model_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool viewportEvent(QEvent* event) override;

private:
  void StepSelection(int focused, int to);

  ListTextModel* model_;
  bool dragging_ = false;
  QPoint pressPoint_;
};
