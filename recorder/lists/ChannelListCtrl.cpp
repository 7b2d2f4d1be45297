/*
 * Shows channels in a list whose cells are expanded templates. For each row the base class paints,
 * it takes the mapped item and colours from here, calls PrepareRow once to fill rowCache_ with the
 * expanded texts, and then calls DrawCellText, which reads that cache. View columns and cache
 * entries both follow the enabled formats in order, so ResetColumns has to run again when the
 * enabled formats change.
 */
#include "recorder/lists/ChannelListCtrl.h"

#include <QFontInfo>
#include <QPainter>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelTemplateValues.h"
#include "recorder/channels/LineTemplate.h"
#include "recorder/lists/ListColors.h"

namespace {

// A failed expansion gives an empty string, whatever was written to out before.
std::wstring Expand(const std::wstring& templ, size_t buffer, const LineTemplateValues& values) {
  std::wstring out;
  if (!ExpandLineTemplate(false, false, templ, out, buffer, &values)) out.clear();
  return out;
}

}  // namespace

CChannelListCtrl::CChannelListCtrl(const CChannelList& channels, const ColumnFormatList& formats, QWidget* parent)
    : CCustomListCtrl(parent), channels_(channels), formats_(formats) {
  linesPerRow = 1;
  UpdateScrollBars();
}

int CChannelListCtrl::MapRow(int row) const { return viewRowToChannel ? viewRowToChannel(row) : row; }

qvl::COLORREF CChannelListCtrl::GetTextColor(int item) {
  return channels_.GetFilterTextColorEnabled(item) ? channels_.GetFilterTextColor(item)
                                                   : channels_.GetYellowPageTextColor(item);
}

qvl::COLORREF CChannelListCtrl::GetBackColor(int item) {
  return channels_.GetFilterBgColorEnabled(item) ? channels_.GetFilterBgColor(item)
                                                 : channels_.GetYellowPageBgColor(item);
}

qvl::COLORREF CChannelListCtrl::GetLinkColor(int item) {
  // Besides choosing a colour this sets rowHasLink, which DrawCellText reads for underlining, so
  // it has to run before the row's cells are drawn.
  std::wstring url;
  rowHasLink = channels_.GetContactUrl(item, &url) && !url.empty();
  return rowHasLink ? linkColor : textColor;
}

// The text is the column's hint template, not the drawn lines; the base class asks for it for
// tooltips.
bool CChannelListCtrl::GetCellText(int item, int, int column, std::wstring* out) {
  if (!out) return false;
  ColumnFormat format;
  formats_.GetColumn(column, format);
  CChannelList::CItem channel;
  channels_.GetItem(item, &channel);
  std::wstring hint;
  {
    std::lock_guard lock(format.Mutex());
    hint = format.hint;
  }
  *out = Expand(hint, kHintBuffer, ChannelTemplateValues(channel));
  return true;
}

void CChannelListCtrl::PrepareRow(int row) {
  CChannelList::CItem channel;
  if (!channels_.GetItem(MapRow(row), &channel)) return;  // keeps the last row's cache
  const LineTemplateValues values = ChannelTemplateValues(channel);
  rowCache_.Clear();
  ColumnFormat column;
  for (int position = formats_.GetNextEnabled(-1, column); position >= 0;
       position = formats_.GetNextEnabled(position, column)) {
    ColumnFormat copy = column;
    copy.ClearLines();
    LineFormat line;
    for (int at = column.GetNextEnabledLine(-1, line); at >= 0; at = column.GetNextEnabledLine(at, line)) {
      for (LinePart* part : {&line.left, &line.center, &line.right}) {
        part->format = Expand(part->format, kPartBuffer, values);
      }
      copy.AddLine(line);
    }
    rowCache_.Add(copy);
  }
}

void CChannelListCtrl::DrawCellText(QPainter& painter, int, int column, int lineNumber, const QRect& rect,
                                    bool selected, qvl::COLORREF rowText, qvl::COLORREF link) {
  ColumnFormat cached;
  if (!rowCache_.GetAt(column, cached)) return;
  LineFormat line;
  if (!cached.GetLine(lineNumber, line)) return;
  // All three parts share the full cell rectangle, so where they overlap the left part, drawn
  // last, lies on top.
  const std::pair<const LinePart*, int> parts[] = {
      {&line.right, kAlignRight}, {&line.center, kAlignCenter}, {&line.left, kAlignLeft}};
  for (const auto& [part, align] : parts) {
    qvl::COLORREF color = rowText;
    if (part->enableText) {
      // On a solid selection the part's own colour gives way to the row's selection colour.
      if (!(selected && !blendSelection)) color = part->text;
    } else if (part->link && linkColoring && (!selected || blendSelection)) {
      color = link;
    }
    QFont f = font();
    if (part->small) {
      // QFontInfo gives a pixel size even for a font set in points.
      const int pixels = QFontInfo(f).pixelSize();
      if (pixels > 1) f.setPixelSize(pixels - 1);
    }
    if (part->bold) f.setWeight(QFont::Bold);
    if (part->link && underlineLinks && rowHasLink) f.setUnderline(true);
    DrawTextPart(painter, rect, part->format, align, f, qvl::lists::ToQColor(color));
  }
}

void CChannelListCtrl::ResetColumns() {
  DeleteAllColumns();
  ColumnFormat column;
  for (int position = formats_.GetNextEnabled(-1, column); position >= 0;
       position = formats_.GetNextEnabled(position, column)) {
    std::lock_guard lock(column.Mutex());
    // Appending keeps view column n equal to entry n of the row cache.
    InsertColumn(GetColumnCount(), column.title, kAlignLeft, column.width);
  }
  // Must be set before RecalcLayout, which derives the row height from it.
  linesPerRow = formats_.GetMaxLineCount();
  RecalcLayout();
  StretchColumn();
}

void CChannelListCtrl::StretchColumn() {
  const int stretch = formats_.GetStretchColumn();
  if (stretch >= 0 && GetColumnCount() > 0) StretchColumnToFit(stretch);
}

void CChannelListCtrl::UpdateScrollBars() { ApplyScrollBarRules(true, formats_.GetStretchColumn() >= 0); }

void CChannelListCtrl::resizeEvent(QResizeEvent* event) {
  // The base call settles the scroll bars first, because the stretch uses the remaining viewport
  // width.
  CCustomListCtrl::resizeEvent(event);
  StretchColumn();
}
