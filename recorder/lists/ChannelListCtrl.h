#pragma once

#include <functional>
#include <string>

#include "recorder/channels/ColumnFormatList.h"
#include "recorder/lists/CustomListCtrl.h"

class CChannelList;

// The channel tab's list: its cells are the column formats' line templates expanded for the
// channel each row shows, in three parts per line with their own fonts and colours.
class CChannelListCtrl : public CCustomListCtrl {
 public:
  static constexpr size_t kHintBuffer = 2048;
  static constexpr size_t kPartBuffer = 260;

  // formats: the current column formats (the display setting "format"), read under their lock.
  CChannelListCtrl(const CChannelList& channels, const ColumnFormatList& formats, QWidget* parent = nullptr);

  // The channel a view row shows (-1 for none); the row itself when unset.
  std::function<int(int row)> viewRowToChannel;

  int MapRow(int row) const override;
  COLORREF GetTextColor(int item) override;
  COLORREF GetBackColor(int item) override;
  COLORREF GetLinkColor(int item) override;
  bool GetCellText(int item, int row, int column, std::wstring* out) override;
  void PrepareRow(int row) override;
  void DrawCellText(QPainter& painter, int row, int column, int line, const QRect& rect, bool selected,
                    COLORREF textColor, COLORREF linkColor) override;

  // Columns again from the formats: one left-aligned column per enabled format (title, width)
  // and as many lines per row as the most lines of any format.
  void ResetColumns();
  // The last prepared row's columns with expanded texts.
  const ColumnFormatList& RowCache() const { return rowCache_; }

 protected:
  void UpdateScrollBars() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void StretchColumn();

  const CChannelList& channels_;
  const ColumnFormatList& formats_;
  ColumnFormatList rowCache_;
};
