#pragma once

#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

#include "platform/types/WinTypes.h"

class QMenu;
class QPainter;

namespace qvl::lists {
class CustomListModel;
}
namespace qvl::ui {
struct MenuItemSpec;
}

// The owner-drawn report list under every list of the recorder. Rows are owner data: the list
// keeps only their count and asks its owner, or a subclass, for texts and colours while it
// paints. Subclasses change what a row shows through the virtual operations below; owners set
// the look through the public fields and then call RecalcLayout.
class CCustomListCtrl : public QTreeView {
 public:
  using COLORREF = qvl::COLORREF;
  // Column alignments, as the column settings store them.
  static constexpr int kAlignLeft = 0;
  static constexpr int kAlignRight = 1;
  static constexpr int kAlignCenter = 2;
  // Check-box state images a row can ask for.
  static constexpr int kStateNone = 0;
  static constexpr int kStateUnchecked = 1;
  static constexpr int kStateChecked = 2;
  static constexpr int kStateImageSize = 16;

  explicit CCustomListCtrl(QWidget* parent = nullptr);
  ~CCustomListCtrl() override;

  // ---- The subclass interface ----
  // The item a view row shows.
  virtual int MapRow(int row) const;
  virtual COLORREF GetTextColor(int item);
  virtual COLORREF GetBackColor(int item);
  // Also sets rowHasLink for the row being drawn.
  virtual COLORREF GetLinkColor(int item);
  // The plain text of a cell, for its tool tip; false without an output.
  virtual bool GetCellText(int item, int row, int column, std::wstring* out);
  // Called once per row before its cells are drawn.
  virtual void PrepareRow(int row);
  // Draws one text line of a cell.
  virtual void DrawCellText(QPainter& painter, int row, int column, int line, const QRect& rect,
                            bool selected, COLORREF textColor, COLORREF linkColor);

  // ---- Owner data ----
  // The text of a cell as the owner gives it (LVN_GETDISPINFO).
  std::function<std::wstring(int row, int column)> itemText;
  // The check-box image of a row (kStateNone, kStateUnchecked, kStateChecked), shown when
  // checkBoxes is on.
  std::function<int(int row)> stateImage;
  bool checkBoxes = false;
  // A left click released on a row (NM_CLICK); onStateIcon when it hit the check box.
  std::function<void(int row, int column, bool onStateIcon)> onClick;
  // A middle press, in global coordinates, for the main window's middle-click action.
  std::function<void(const QPoint& globalPos)> onMiddleButton;
  // Shows a pop-up menu of the list (the header menu); tests look at the menu here instead.
  std::function<void(QMenu& menu)> showMenu;

  std::wstring GetItemText(int row, int column) const;

  // ---- Columns ----
  int InsertColumn(int column, const std::wstring& heading, int align, int width);
  bool DeleteColumn(int column);
  void DeleteAllColumns();
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  bool SetColumnWidth(int column, int width);
  int GetColumnAlign(int column) const;  // -1 for no such column
  bool SetColumnHeading(int column, const std::wstring& heading, int align);
  // Column indexes in display order. Setting it needs a permutation of every column; anything
  // else is refused and changes nothing.
  std::vector<int> GetColumnOrderArray() const;
  bool SetColumnOrderArray(const std::vector<int>& order);
  // One width per column from the first on; extra entries are ignored, missing ones keep theirs.
  std::vector<int> GetColumnWidths() const;
  void SetColumnWidths(const std::vector<int>& widths);
  void SetHeaderShown(bool shown);

  // ---- Rows ----
  // Changes the row count without scrolling or repainting every row; false for a negative count.
  bool SetItemCountKeepScroll(int count);
  int GetItemCount() const;
  int GetCountPerPage() const;
  int GetTopIndex() const;
  void RedrawItems(int first, int last);
  void SetSingleSelection(bool single);
  std::vector<int> GetSelectedRows() const;
  int GetFirstSelected() const;  // -1 without a selection
  int GetFocusedRow() const;     // -1 without one
  bool IsRowSelected(int row) const;
  // That row alone selected and focused, and scrolled into view; -1 clears the selection.
  void SelectOnly(int row);
  void EnsureVisible(int row);
  // The list's background (LVM_SETBKCOLOR): the part no row covers.
  void SetBkColor(COLORREF color);

  struct HitTestInfo {
    int row = -1;
    int column = -1;
    bool onStateIcon = false;
  };
  // A point in the viewport's coordinates.
  HitTestInfo SubItemHitTest(const QPoint& point) const;
  // The tool tip of the cell under a viewport point: GetCellText, cut to 255 characters.
  std::wstring ToolTipTextAt(const QPoint& point);

  // ---- Look ----
  void SetGradientBorder(int percent);  // 0..100, anything else 20
  int GradientBorder() const { return gradientBorder_; }
  void SetHorizontalGrid(bool enable, COLORREF color, int style);  // a style outside 0..4 is 0
  void SetVerticalGrid(bool enable, COLORREF color, int style);
  bool HorizontalGrid() const { return gridH_; }
  bool VerticalGrid() const { return gridV_; }
  COLORREF HorizontalGridColor() const { return gridHColor_; }
  COLORREF VerticalGridColor() const { return gridVColor_; }
  int HorizontalGridStyle() const { return gridHStyle_; }
  int VerticalGridStyle() const { return gridVStyle_; }
  // Measures the rows again after a change of font, margins, gap or lines per row.
  void RecalcLayout();
  int ItemHeight() const { return itemHeight_; }
  // The height of a row of that many lines; at least 1.
  static int RowHeight(int lineHeight, int lines, int gap, int margin);

  // Paints one row into rowRect (its left edge is the left of column 0's position 0).
  void DrawItem(QPainter& painter, int row, const QRect& rowRect, bool selected, bool focused);

  int lineHeight = 0;
  bool blendSelection = false;
  bool focusRectangle = true;
  bool ownSelectionText = false;
  COLORREF selectionText = 0;  // the system highlight text colour at construction
  bool ownSelectionBack = false;
  COLORREF selectionBack = 0;  // the system highlight colour at construction
  bool linkColoring = false;
  COLORREF linkColor = qvl::RGB(0, 0, 255);
  bool underlineLinks = false;
  bool rowHasLink = false;
  int verticalMargin = 4;
  int lineGap = 2;
  int linesPerRow = 1;
  bool gradient = true;
  bool focusOnHover = false;
  QWidget* companion = nullptr;  // takes no focus away from it on hover
  COLORREF textColor = qvl::RGB(0, 0, 0);
  COLORREF backColor = qvl::RGB(255, 255, 255);
  bool forceHorizontalScrollBar = false;
  bool forceVerticalScrollBar = false;

 protected:
  // The scroll-bar rules (WM_NCCALCSIZE): the base shows only the forced bars.
  virtual void UpdateScrollBars();
  // The vertical bar always shown, usable only when the rows exceed a page; the horizontal
  // bar hidden when asked; then the forced bars.
  void ApplyScrollBarRules(bool alwaysVertical, bool hideHorizontal);
  // The column takes the viewport width less every other column's width, at least 0.
  void StretchColumnToFit(int column);
  // The header menu of the download and filter lists: every command goes to the parent window
  // as WM_COMMAND.
  void ShowHeaderMenu(const std::vector<qvl::ui::MenuItemSpec>& table);
  // The header of the download and filter lists replaces the plain one.
  void InstallHeader(QHeaderView* header);

  void FillGradient(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to, int percent);
  void DrawHorizontalGrid(QPainter& painter, const QRect& rowRect);
  void DrawVerticalGrid(QPainter& painter, int x, int top, int bottom);
  void MeasureItem();
  // One text line: single line, no mnemonics, "..." at the end when it does not fit.
  static void DrawTextPart(QPainter& painter, const QRect& rect, const std::wstring& text, int align,
                           const QFont& font, const QColor& color);
  // The x of a column's left edge within a row starting at rowLeft.
  int ColumnLeft(int column, int rowLeft) const;

  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  qvl::lists::CustomListModel& Model() const { return *model_; }

 private:
  void DragSelect(const QPoint& point);
  void SetUpHeader();
  void SendCommandToParent(int id);

  qvl::lists::CustomListModel* model_ = nullptr;
  int itemHeight_ = 0;
  int gradientBorder_ = 50;
  bool gridH_ = false;
  bool gridV_ = false;
  COLORREF gridHColor_ = 0x7F7F7F;
  COLORREF gridVColor_ = 0x7F7F7F;
  int gridHStyle_ = 0;
  int gridVStyle_ = 0;
  bool dragging_ = false;
  bool leftPressed_ = false;
  QPoint pressPoint_;
  HitTestInfo pressHit_;
};
