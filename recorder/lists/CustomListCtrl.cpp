/*
 * Draws and drives a multi-line list on top of QTreeView, fetching cell texts on demand through
 * callbacks. drawRow passes each row to DrawItem, which asks the overridable methods for the
 * mapped item and its colours, fills the background, calls PrepareRow and then DrawCellText for
 * every line of every column. The row height is measured ahead, so a change of font, margin, gap
 * or lines per row takes effect through RecalcLayout. The mouse handlers keep their own press and
 * drag state, because dragging here moves a one-row selection along with the pointer.
 */
#include "recorder/lists/CustomListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>
#include <memory>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "recorder/lists/CustomListModel.h"
#include "recorder/lists/ElidingHeaderView.h"
#include "recorder/lists/ListColors.h"
#include "recorder/lists/ListRowDelegate.h"

using qvl::lists::BlendColors;
using qvl::lists::FromQColor;
using qvl::lists::ToQColor;
using qvl::COLORREF;

namespace {

// Longer texts are cut to these lengths, cells before drawing and tooltips before showing.
constexpr int kMaxCellText = 259;
constexpr int kMaxToolTipText = 255;

Qt::PenStyle PenStyleOf(int style) {
  switch (style) {
    case 1:
      return Qt::DashLine;
    case 2:
      return Qt::DotLine;
    case 3:
      return Qt::DashDotLine;
    case 4:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

// Styles outside 0 to 4 become 0, which PenStyleOf turns into a solid line.
int GridStyle(int style) { return style < 0 || style > 4 ? 0 : style; }

Qt::Alignment HorizontalAlignment(int align) {
  switch (align) {
    case CCustomListCtrl::kAlignRight:
      return Qt::AlignRight;
    case CCustomListCtrl::kAlignCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

}  // namespace

CCustomListCtrl::CCustomListCtrl(QWidget* parent) : QTreeView(parent) {
  model_ = new qvl::lists::CustomListModel(this);
  // The model asks back through GetItemText, so its range checks apply and itemText may be set at
  // any later time.
  model_->cellText = [this](int row, int column) { return GetItemText(row, column); };
  setModel(model_);
  setItemDelegate(new qvl::lists::ListRowDelegate(*this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // One height serves all rows, which is why each row gets the same linesPerRow.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setIndentation(0);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAutoScroll(false);  // the drag selection scrolls by itself
  setTextElideMode(Qt::ElideRight);
  viewport()->setMouseTracking(true);
  setHeader(new ElidingHeaderView(this));
  // Has to follow setHeader, since these settings belong to the header object.
  SetUpHeader();
  const QPalette& system = QApplication::palette();
  selectionText = FromQColor(system.color(QPalette::Active, QPalette::HighlightedText));
  selectionBack = FromQColor(system.color(QPalette::Active, QPalette::Highlight));
  SetBkColor(backColor);
  // Gives itemHeight_ a value before the first layout or page count needs it.
  MeasureItem();
}

CCustomListCtrl::~CCustomListCtrl() = default;

void CCustomListCtrl::SetUpHeader() {
  QHeaderView* h = header();
  h->setSectionsMovable(true);
  h->setStretchLastSection(false);
  // Lets a column shrink to nothing, so a width of 0 in SetColumnWidth is honoured.
  h->setMinimumSectionSize(0);
  h->setSectionResizeMode(QHeaderView::Interactive);
  h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  h->setTextElideMode(Qt::ElideRight);
}

// A new header starts with Qt's defaults, so the common settings are applied to it again.
void CCustomListCtrl::InstallHeader(QHeaderView* replacement) {
  setHeader(replacement);
  SetUpHeader();
}

// ---- The subclass interface ----

int CCustomListCtrl::MapRow(int row) const { return row; }

COLORREF CCustomListCtrl::GetTextColor(int) { return textColor; }

COLORREF CCustomListCtrl::GetBackColor(int) { return backColor; }

// Resets rowHasLink so that no underline is drawn; an override that knows links sets it for the
// row being painted.
COLORREF CCustomListCtrl::GetLinkColor(int) {
  rowHasLink = false;
  return textColor;
}

bool CCustomListCtrl::GetCellText(int, int row, int column, std::wstring* out) {
  if (!out) return false;
  *out = GetItemText(row, column);
  return true;
}

void CCustomListCtrl::PrepareRow(int) {}

// The line number is not used, so with several lines per row each one shows the same text.
void CCustomListCtrl::DrawCellText(QPainter& painter, int row, int column, int, const QRect& rect,
                                   bool selected, COLORREF text, COLORREF link) {
  const auto* heading = model_->ColumnAt(column);
  if (!heading) return;
  std::wstring cell = GetItemText(row, column);
  if (cell.size() > kMaxCellText) cell.resize(kMaxCellText);
  COLORREF color = text;
  // Only the first column acts as a link, and on a solid selection it keeps the selection's text
  // colour.
  if (column == 0 && linkColoring && (!selected || blendSelection)) color = link;
  QFont f = font();
  if (column == 0 && underlineLinks && rowHasLink) f.setUnderline(true);
  DrawTextPart(painter, rect, cell, heading->format, f, ToQColor(color));
}

// Without a callback, or for a row or column out of range, the result is empty and itemText is not
// called.
std::wstring CCustomListCtrl::GetItemText(int row, int column) const {
  if (!itemText || row < 0 || row >= model_->RowCount() || column < 0 || column >= model_->ColumnCount()) return {};
  return itemText(row, column);
}

// ---- Columns ----

int CCustomListCtrl::InsertColumn(int column, const std::wstring& heading, int align, int width) {
  const int at = model_->InsertColumn(column, {heading, align});
  // The width goes to the index the model returned, and a negative width counts as 0.
  header()->resizeSection(at, std::max(0, width));
  return at;
}

bool CCustomListCtrl::DeleteColumn(int column) { return model_->RemoveColumn(column); }

void CCustomListCtrl::DeleteAllColumns() { model_->RemoveAllColumns(); }

int CCustomListCtrl::GetColumnCount() const { return model_->ColumnCount(); }

int CCustomListCtrl::GetColumnWidth(int column) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return header()->sectionSize(column);
}

bool CCustomListCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GetColumnCount()) return false;
  header()->resizeSection(column, std::clamp(width, 0, 0xFFFF));
  return true;
}

int CCustomListCtrl::GetColumnAlign(int column) const {
  const auto* c = model_->ColumnAt(column);
  return c ? c->format : -1;
}

bool CCustomListCtrl::SetColumnHeading(int column, const std::wstring& heading, int align) {
  return model_->SetColumn(column, {heading, align});
}

// Entry n is the logical column shown at position n: with the third column dragged to the front,
// three columns give {2, 0, 1}.
std::vector<int> CCustomListCtrl::GetColumnOrderArray() const {
  std::vector<int> order;
  for (int visual = 0; visual < header()->count(); ++visual) order.push_back(header()->logicalIndex(visual));
  return order;
}

// Accepts nothing but a full permutation of the columns. The whole order is checked before the
// first move, so a rejected one, such as {0, 0, 1}, changes nothing.
bool CCustomListCtrl::SetColumnOrderArray(const std::vector<int>& order) {
  const int count = GetColumnCount();
  if (static_cast<int>(order.size()) != count) return false;
  std::vector<bool> seen(static_cast<size_t>(count), false);
  for (int column : order) {
    if (column < 0 || column >= count || seen[static_cast<size_t>(column)]) return false;
    seen[static_cast<size_t>(column)] = true;
  }
  // Fills positions from left to right. Earlier moves shift the later sections, so the current
  // visual index is looked up each time; positions left of visual are already final.
  for (int visual = 0; visual < count; ++visual) {
    header()->moveSection(header()->visualIndex(order[static_cast<size_t>(visual)]), visual);
  }
  return true;
}

std::vector<int> CCustomListCtrl::GetColumnWidths() const {
  std::vector<int> widths;
  for (int column = 0; column < GetColumnCount(); ++column) widths.push_back(GetColumnWidth(column));
  return widths;
}

// Surplus widths are ignored, and columns without an entry keep their width.
void CCustomListCtrl::SetColumnWidths(const std::vector<int>& widths) {
  const int count = std::min(GetColumnCount(), static_cast<int>(widths.size()));
  for (int column = 0; column < count; ++column) SetColumnWidth(column, widths[static_cast<size_t>(column)]);
}

void CCustomListCtrl::SetHeaderShown(bool shown) { setHeaderHidden(!shown); }

// ---- Rows ----

bool CCustomListCtrl::SetItemCountKeepScroll(int count) {
  if (count < 0) return false;
  model_->SetRowCount(count);
  // The row count decides whether a permanently shown vertical scroll bar is enabled.
  UpdateScrollBars();
  return true;
}

int CCustomListCtrl::GetItemCount() const { return model_->RowCount(); }

int CCustomListCtrl::GetCountPerPage() const {
  // Counts whole rows only: a viewport of 105 pixels with rows of 20 gives 5.
  return itemHeight_ > 0 ? std::max(0, viewport()->height() / itemHeight_) : 0;
}

// Also returns 0 for an empty list, so the result alone does not prove that a row exists.
int CCustomListCtrl::GetTopIndex() const {
  const QModelIndex top = indexAt(QPoint(0, 0));
  return top.isValid() ? top.row() : 0;
}

void CCustomListCtrl::RedrawItems(int first, int last) {
  // The range is cut to the existing rows: -3 to 50 in a list of 10 repaints 0 to 9.
  if (first > last || last < 0 || first >= GetItemCount()) return;
  const QRect a = visualRect(model_->index(std::max(0, first), 0));
  const QRect b = visualRect(model_->index(std::min(last, GetItemCount() - 1), 0));
  if (a.isNull() && b.isNull()) return;
  viewport()->update(QRect(0, std::min(a.top(), b.top()), viewport()->width(),
                           std::max(a.bottom(), b.bottom()) - std::min(a.top(), b.top()) + 1));
}

void CCustomListCtrl::SetSingleSelection(bool single) {
  setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

std::vector<int> CCustomListCtrl::GetSelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model promises no order; GetFirstSelected relies on the topmost row coming
  // first.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int CCustomListCtrl::GetFirstSelected() const {
  const auto rows = GetSelectedRows();
  return rows.empty() ? -1 : rows.front();
}

// The focused row is the current one and need not be selected.
int CCustomListCtrl::GetFocusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

bool CCustomListCtrl::IsRowSelected(int row) const {
  return row >= 0 && row < GetItemCount() && selectionModel()->isRowSelected(row, {});
}

// A row out of range clears the selection but leaves the current row as it is.
void CCustomListCtrl::SelectOnly(int row) {
  if (row < 0 || row >= GetItemCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void CCustomListCtrl::EnsureVisible(int row) {
  if (row >= 0 && row < GetItemCount()) scrollTo(model_->index(row, 0));
}

void CCustomListCtrl::SetBkColor(COLORREF color) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(color));
  setPalette(p);
}

// A point outside the viewport or on no row returns hit as constructed; callers recognise that by
// a negative row.
CCustomListCtrl::HitTestInfo CCustomListCtrl::SubItemHitTest(const QPoint& point) const {
  HitTestInfo hit;
  if (!viewport()->rect().contains(point)) return hit;
  const QModelIndex index = indexAt(point);
  if (!index.isValid()) return hit;
  hit.row = index.row();
  hit.column = index.column();
  if (checkBoxes && hit.column == 0) {
    // The header offset turns content coordinates into viewport ones: scrolled by 30, a first
    // column at position 0 starts at -30.
    const int left = ColumnLeft(0, -header()->offset());
    hit.onStateIcon = point.x() >= left && point.x() < left + kStateImageSize;
  }
  return hit;
}

std::wstring CCustomListCtrl::ToolTipTextAt(const QPoint& point) {
  const HitTestInfo hit = SubItemHitTest(point);
  if (hit.row < 0) return {};
  std::wstring text;
  // Overrides get both the mapped item and the view row, since some look texts up by one and some
  // by the other.
  if (!GetCellText(MapRow(hit.row), hit.row, hit.column, &text)) return {};
  if (text.size() > kMaxToolTipText) text.resize(kMaxToolTipText);
  return text;
}

// ---- Look ----

void CCustomListCtrl::SetGradientBorder(int percent) { gradientBorder_ = percent >= 0 && percent <= 100 ? percent : 20; }

void CCustomListCtrl::SetHorizontalGrid(bool enable, COLORREF color, int style) {
  gridH_ = enable;
  gridHColor_ = color;
  gridHStyle_ = GridStyle(style);
}

void CCustomListCtrl::SetVerticalGrid(bool enable, COLORREF color, int style) {
  gridV_ = enable;
  gridVColor_ = color;
  gridVStyle_ = GridStyle(style);
}

// Three lines of 16 with a gap of 2 and a margin of 4 give 48 + 4 + 8 = 60. The result is at least
// 1, even with a negative gap.
int CCustomListCtrl::RowHeight(int lineHeight, int lines, int gap, int margin) {
  return std::max(1, lineHeight * lines + std::max(0, lines - 1) * gap + 2 * margin);
}

void CCustomListCtrl::MeasureItem() {
  lineHeight = QFontMetrics(font()).lineSpacing();
  // Without a usable font height the previous itemHeight_ stays.
  if (lineHeight < 1) return;
  itemHeight_ = RowHeight(lineHeight, linesPerRow, lineGap, verticalMargin);
}

void CCustomListCtrl::RecalcLayout() {
  // Measuring comes first, because UpdateScrollBars works out the rows per page from the new
  // height.
  MeasureItem();
  scheduleDelayedItemsLayout();
  UpdateScrollBars();
  viewport()->update();
}

// ---- Painting ----

int CCustomListCtrl::ColumnLeft(int column, int rowLeft) const { return rowLeft + header()->sectionPosition(column); }

void CCustomListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Qt declares drawRow const, but the row hooks change members such as rowHasLink.
  auto* self = const_cast<CCustomListCtrl*>(this);
  const int row = index.row();
  // The rectangle spans all columns, shifted by the scroll offset, not just the visible part, so
  // gradient and grid scroll along with the columns.
  const QRect rowRect(-header()->offset(), option.rect.top(), header()->length(), option.rect.height());
  const bool selected = selectionModel()->isRowSelected(row, {});
  const bool focused = hasFocus() && currentIndex().row() == row;
  self->DrawItem(*painter, row, rowRect, selected, focused);
}

// Paints in layers: background, check box, cell texts with vertical grid, horizontal grid and last
// the focus rectangle. Colours are asked for the mapped item, while PrepareRow, stateImage and
// DrawCellText get the view row.
void CCustomListCtrl::DrawItem(QPainter& painter, int row, const QRect& r, bool selected, bool focused) {
  if (!header()) return;
  const int item = MapRow(row);
  COLORREF text = GetTextColor(item);
  const COLORREF back = GetBackColor(item);
  // Called even when link colouring is off, because it also sets rowHasLink for the underline.
  const COLORREF link = GetLinkColor(item);
  const QPalette& system = QApplication::palette();
  const COLORREF highlight = FromQColor(system.color(QPalette::Active, QPalette::Highlight));
  const COLORREF highlightText = FromQColor(system.color(QPalette::Active, QPalette::HighlightedText));

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (!selected) {
    if (gradient) {
      // The ramp runs from the list's default background to the row's own colour.
      FillGradient(painter, r, backColor, back, gradientBorder_);
    } else {
      painter.fillRect(r, ToQColor(back));
    }
  } else if (!blendSelection) {
    // A solid selection replaces the row's text colour; the blended one below keeps it and mixes
    // the selection into the background.
    text = ownSelectionText ? selectionText : highlightText;
    painter.fillRect(r, ToQColor(ownSelectionBack ? selectionBack : highlight));
  } else {
    const COLORREF s = ownSelectionBack ? selectionBack : highlight;
    const COLORREF fill = BlendColors(back, s);
    if (gradient) {
      FillGradient(painter, r, BlendColors(backColor, s), fill, gradientBorder_);
    } else {
      painter.fillRect(r, ToQColor(fill));
    }
  }

  const int columns = header()->count();
  const int stateWidth = checkBoxes ? kStateImageSize : 0;
  if (checkBoxes && columns > 0) {
    // State images count from 1, so after the subtraction 0 is an empty box and 1 a ticked one;
    // other values draw no box.
    const int image = (stateImage ? stateImage(row) : kStateNone) - 1;
    if (image == 0 || image == 1) {
      const int left = ColumnLeft(0, r.left());
      const int width = std::min(kStateImageSize, header()->sectionSize(0));
      QStyleOptionButton box;
      box.rect = QRect(left + 1, r.top() + (r.height() - kStateImageSize) / 2, kStateImageSize - 2, kStateImageSize - 2);
      box.state = QStyle::State_Enabled | (image == 1 ? QStyle::State_On : QStyle::State_Off);
      box.palette = system;
      painter.save();
      // Clipping to the column keeps the box out of the neighbouring column when the first one is
      // narrower than the image.
      painter.setClipRect(QRect(left, r.top(), width, r.height()), Qt::IntersectClip);
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
      painter.restore();
    }
  }

  // Must precede the cell loop, since an override may cache the row's texts here for DrawCellText.
  PrepareRow(row);
  for (int c = 0; c < columns; ++c) {
    // c is the logical column; ColumnLeft finds its present position, so columns moved by the user
    // are drawn in the right place.
    const int cellLeft = ColumnLeft(c, r.left());
    const int cellWidth = header()->sectionSize(c);
    QRect cell(cellLeft, r.top(), cellWidth, r.height());
    // The check box takes its room from the first logical column, at most that column's whole
    // width.
    if (c == 0) cell.setLeft(cellLeft + std::min(stateWidth, cellWidth));
    QRect textRect = cell.adjusted(2, verticalMargin, -2, -verticalMargin);
    // Later columns get 4 more pixels on the left: a cell at 100 with width 80 has its text from
    // 106 on, 72 wide.
    if (c > 0) textRect.setLeft(textRect.left() + 4);
    int top = textRect.top();
    // With a line height of 16 and a gap of 2, lines start 0, 18 and 36 pixels below the top of
    // the text area.
    for (int i = 0; i < linesPerRow; ++i) {
      if (i > 0) top += lineGap;
      DrawCellText(painter, row, c, i, QRect(textRect.left(), top, textRect.width(), lineHeight), selected, text, link);
      top += lineHeight;
    }
    DrawVerticalGrid(painter, cellLeft + cellWidth - 1, r.top(), r.top() + r.height());
  }
  DrawHorizontalGrid(painter, r);
  if (focusRectangle && focused) {
    painter.setPen(QPen(ToQColor(text), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, hence the
    // reduction.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  painter.restore();
}

void CCustomListCtrl::FillGradient(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to, int percent) {
  // A row whose target colour is the default background is filled flat, as there is nothing to
  // fade to.
  if (percent <= 0 || to == backColor) {
    painter.fillRect(rect, ToQColor(to));
    return;
  }
  // The ramp covers the given share of the width and the rest is flat: 20 percent of 300 pixels is
  // a ramp of 60 followed by 240 in the target colour.
  const int d = std::min(rect.width(), static_cast<int>(rect.width() * static_cast<double>(percent) / 100.0));
  QLinearGradient ramp(rect.left(), 0, rect.left() + d, 0);
  ramp.setColorAt(0, ToQColor(from));
  ramp.setColorAt(1, ToQColor(to));
  painter.fillRect(QRect(rect.left(), rect.top(), d, rect.height()), ramp);
  if (percent < 100) painter.fillRect(QRect(rect.left() + d, rect.top(), rect.width() - d, rect.height()), ToQColor(to));
}

void CCustomListCtrl::DrawHorizontalGrid(QPainter& painter, const QRect& r) {
  if (!gridH_) return;
  painter.setPen(QPen(ToQColor(gridHColor_), 1, PenStyleOf(gridHStyle_)));
  // The line uses the row's own last pixel line, so the next row's background does not paint over
  // it.
  const int y = r.top() + r.height() - 1;
  painter.drawLine(r.left(), y, r.left() + r.width() - 1, y);
}

void CCustomListCtrl::DrawVerticalGrid(QPainter& painter, int x, int top, int bottom) {
  if (!gridV_) return;
  painter.setPen(QPen(ToQColor(gridVColor_), 1, PenStyleOf(gridVStyle_)));
  // Stops one pixel short of the row's last line, where the horizontal grid runs: a row of 20
  // pixels from 0 has the vertical line at 0 to 18 and the horizontal one at 19.
  painter.drawLine(x, top, x, bottom - 2);
}

void CCustomListCtrl::DrawTextPart(QPainter& painter, const QRect& rect, const std::wstring& text, int align,
                                   const QFont& font, const QColor& color) {
  if (rect.width() <= 0 || rect.height() <= 0 || text.empty()) return;
  QString line = qvl::ui::ToQString(text);
  // Line breaks become spaces before the text is measured, so the elided width matches what is
  // drawn; CR LF gives two spaces.
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  line = QFontMetrics(font).elidedText(line, Qt::ElideRight, rect.width());
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect, static_cast<int>(HorizontalAlignment(align) | Qt::AlignVCenter | Qt::TextSingleLine), line);
}

// ---- Events ----

bool CCustomListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    std::wstring text = ToolTipTextAt(help->pos());
    // The line feeds stay and break the tooltip's lines, so CR LF ends up as a single break.
    std::erase(text, L'\r');
    if (text.empty()) {
      QToolTip::hideText();
    } else {
      // Passing the cell's rectangle makes Qt hide the tooltip once the pointer leaves that cell.
      QToolTip::showText(help->globalPos(), qvl::ui::ToolTipText(text), viewport(), visualRect(indexAt(help->pos())),
                         32767);
    }
    // Reports the event as handled, so the tree view shows no tooltip of its own.
    return true;
  }
  return QTreeView::viewportEvent(event);
}

void CCustomListCtrl::mousePressEvent(QMouseEvent* event) {
  // Runs before the base class handles the press, so the callback still sees the selection from
  // before the click.
  if (event->button() == Qt::MiddleButton && onMiddleButton) onMiddleButton(event->globalPosition().toPoint());
  if (event->button() == Qt::LeftButton) {
    // A press only arms the drag; mouseMoveEvent starts it after enough movement.
    leftPressed_ = true;
    dragging_ = false;
    pressPoint_ = event->position().toPoint();
    pressHit_ = SubItemHitTest(pressPoint_);
  }
  QTreeView::mousePressEvent(event);
}

void CCustomListCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (focusOnHover) {
    QWidget* focus = QApplication::focusWidget();
    // Focus is taken from another widget of the application, but not from the companion or its
    // children. If no widget has the focus, hovering does not take it.
    if (focus && focus != this && focus != companion && !(companion && companion->isAncestorOf(focus))) {
      setFocus(Qt::MouseFocusReason);
    }
  }
  const QPoint point = event->position().toPoint();
  // Only the left button without Shift or Ctrl counts, which leaves range and toggle selection to
  // the tree view.
  const bool leftAlone = event->buttons() == Qt::LeftButton &&
                         !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  // The move that crosses the drag distance only starts the drag; the row selection follows from
  // the next move on. From (10, 10) to (16, 15) is a distance of 11, enough for a threshold of 10.
  if (!dragging_ && leftPressed_ && leftAlone &&
      (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    dragging_ = true;
  } else if (!leftAlone) {
    dragging_ = false;
  } else if (dragging_) {
    DragSelect(point);
  }
  // During a drag the base class gets no moves, as it would otherwise extend its own selection
  // alongside DragSelect.
  if (!dragging_) QTreeView::mouseMoveEvent(event);
}

void CCustomListCtrl::DragSelect(const QPoint& point) {
  const QModelIndex index = viewport()->rect().contains(point) ? indexAt(point) : QModelIndex();
  if (index.isValid()) {
    // Nothing is set when the row is already the only selected one, which spares repeated
    // selection changes on each small move.
    if (!(IsRowSelected(index.row()) && GetSelectedRows().size() == 1)) {
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    return;
  }
  // Outside the rows the selection steps by one row per mouse move, up above the viewport and down
  // below it, and SelectOnly scrolls it into view. It stops at the first and last row. A pointer
  // in the empty space under the last row changes nothing.
  const int first = GetFirstSelected();
  if (first > 0 && point.y() < 0) {
    SelectOnly(first - 1);
  } else if (first >= 0 && first + 1 < GetItemCount() && point.y() >= viewport()->height()) {
    SelectOnly(first + 1);
  }
  viewport()->update();
}

void CCustomListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDragging = dragging_;
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    // A click is reported only if the press began in this list and did not become a drag; the cell
    // is the one under the release point.
    if (leftPressed_ && !wasDragging && onClick) {
      const HitTestInfo hit = SubItemHitTest(event->position().toPoint());
      if (hit.row >= 0) onClick(hit.row, hit.column, hit.onStateIcon);
    }
    leftPressed_ = false;
    dragging_ = false;
  }
}

void CCustomListCtrl::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  // Another font changes the line height and with it every row's height.
  if (event->type() == QEvent::FontChange) RecalcLayout();
}

void CCustomListCtrl::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  // The new viewport height changes the rows per page, on which the vertical bar's enabled state
  // depends.
  UpdateScrollBars();
}

void CCustomListCtrl::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  viewport()->update();  // gradient and grid are drawn whole
}

void CCustomListCtrl::UpdateScrollBars() { ApplyScrollBarRules(false, false); }

void CCustomListCtrl::ApplyScrollBarRules(bool alwaysVertical, bool hideHorizontal) {
  const auto vertical = alwaysVertical || forceVerticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
  // The forced bar wins over hiding: with both set the horizontal bar is shown.
  const auto horizontal = forceHorizontalScrollBar ? Qt::ScrollBarAlwaysOn
                          : hideHorizontal         ? Qt::ScrollBarAlwaysOff
                                                   : Qt::ScrollBarAsNeeded;
  // Setting a policy can resize the viewport, and resizeEvent leads back here, so an unchanged
  // policy is not set again.
  if (verticalScrollBarPolicy() != vertical) setVerticalScrollBarPolicy(vertical);
  if (horizontalScrollBarPolicy() != horizontal) setHorizontalScrollBarPolicy(horizontal);
  // A permanently shown bar is disabled while all rows fit, such as 10 rows with room for 12.
  if (alwaysVertical) verticalScrollBar()->setEnabled(GetItemCount() > GetCountPerPage());
}

void CCustomListCtrl::StretchColumnToFit(int column) {
  // A list not on screen has no width to fit (a page never shown): the column keeps its width,
  // and the first resize on showing stretches it.
  if (column < 0 || column >= GetColumnCount() || !isVisible()) return;
  int others = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (c != column) others += GetColumnWidth(c);
  }
  // The column gets what the others leave: 120 of 500 pixels when they take 380, and 0 when they
  // take 600.
  SetColumnWidth(column, std::max(0, viewport()->width() - others));
}

void CCustomListCtrl::ShowHeaderMenu(const std::vector<qvl::ui::MenuItemSpec>& table) {
  // The menu is destroyed when this method returns, so a showMenu callback has to be finished with
  // it by then.
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(table, nullptr, nullptr));
  QObject::connect(menu.get(), &QMenu::triggered, this, [this](QAction* action) {
    // Each action carries its command number as data, and that number is what the parent receives.
    SendCommandToParent(action->data().toInt());
  });
  if (showMenu) {
    showMenu(*menu);
  } else {
    menu->exec(QCursor::pos());
  }
}

void CCustomListCtrl::SendCommandToParent(int id) {
  QWidget* parent = parentWidget();
  if (!parent) return;
  // The event can live on the stack because sendEvent delivers it before returning. Without a
  // parent the command is dropped.
  qvl::ui::AppMessageEvent command(qvl::ui::kWmCommand, id, 0);
  QCoreApplication::sendEvent(parent, &command);
}
