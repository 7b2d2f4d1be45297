/*
 * Tests the shared list control: clamping of settings, row height, column order, selection,
 * painting, tool tips and mouse handling. The painting tests call DrawItem on a QImage and compare
 * single pixels, or the cell rectangles that ProbeList recorded, with expected values.
 * CustomListTest supplies a list of two columns and five rows that its tests adjust. Plain tests
 * that need a list build their own after calling QtTestApp(), because a widget cannot be made
 * before the QApplication exists.
 */
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/lists/ChannelListLook.h"
#include "recorder/lists/ChannelSummary.h"
#include "recorder/lists/CustomListCtrl.h"
#include "recorder/lists/EditorListCtrl.h"
#include "recorder/lists/ListColors.h"
#include "recorder/settings/RecorderSettings.h"

using qvl::COLORREF;
using qvl::RGB;
using qvl::lists::BlendColors;
using qvl::lists::FromQColor;

namespace {

// Records what the base asks of its subclass and what it hands to the cell painter.
class ProbeList : public CCustomListCtrl {
 public:
  // Rows without an entry map to themselves, so a test sets just the rows it wants to redirect.
  int MapRow(int row) const override { return mapped.count(row) ? mapped.at(row) : row; }
  COLORREF GetBackColor(int item) override { return backs.count(item) ? backs.at(item) : backColor; }
  void DrawCellText(QPainter& painter, int row, int column, int line, const QRect& rect, bool selected,
                    COLORREF text, COLORREF link) override {
    // Recorded in the order of painting, then passed on so that the pixels come out as the base
    // draws them.
    drawn.push_back({column, line, rect, text});
    CCustomListCtrl::DrawCellText(painter, row, column, line, rect, selected, text, link);
  }
  struct Cell {
    int column, line;
    QRect rect;
    COLORREF text;
  };
  std::map<int, int> mapped;
  std::map<int, COLORREF> backs;
  std::vector<Cell> drawn;
};

class CustomListTest : public ::testing::Test {
 protected:
  // The widths add up to 250, the default image width of Paint. The gradient is off so that a
  // row's back colour fills it evenly unless a test turns it on.
  void SetUp() override {
    list.InsertColumn(0, L"名前", CCustomListCtrl::kAlignLeft, 100);
    list.InsertColumn(1, L"詳細", CCustomListCtrl::kAlignRight, 150);
    list.itemText = [](int row, int column) { return L"r" + std::to_wstring(row) + L"c" + std::to_wstring(column); };
    list.SetItemCountKeepScroll(5);
    list.gradient = false;
  }

  // Paints one row at the image's origin. On the magenta ground a pixel that DrawItem left
  // untouched differs from the colours the tests expect.
  QImage Paint(int row, bool selected, int width = 250) {
    QImage image(width, list.ItemHeight(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    list.DrawItem(painter, row, QRect(0, 0, width, list.ItemHeight()), selected, false);
    return image;
  }
  static COLORREF Pixel(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

  // Declared before list, as members are built in this order and the list widget needs the
  // application.
  QApplication& app = QtTestApp();
  ProbeList list;
};


TEST(ListLook, SettersClampOutOfRangeValues) {
  QtTestApp();
  CCustomListCtrl list;
  // The limits 0 and 100 are accepted; 150 and -1 become 20 rather than the nearest limit.
  const std::pair<int, int> borders[] = {{150, 20}, {-1, 20}, {0, 0}, {100, 100}, {50, 50}};
  for (auto [in, out] : borders) {
    list.SetGradientBorder(in);
    EXPECT_EQ(list.GradientBorder(), out) << in;
  }
  // An unknown style falls back to 0: 5 is already too high, while 4 is still kept.
  const std::pair<int, int> styles[] = {{7, 0}, {5, 0}, {4, 4}, {2, 2}, {-1, 0}};
  for (auto [in, out] : styles) {
    list.SetHorizontalGrid(true, RGB(1, 2, 3), in);
    list.SetVerticalGrid(false, RGB(4, 5, 6), in);
    EXPECT_EQ(list.HorizontalGridStyle(), out) << in;
    EXPECT_EQ(list.VerticalGridStyle(), out) << in;
  }
  EXPECT_TRUE(list.HorizontalGrid());
  EXPECT_EQ(list.VerticalGridColor(), RGB(4, 5, 6));
}

TEST(ListLook, ChannelLookComesFromTheDisplaySettingsWithLinksOff) {
  QtTestApp();
  qvl::settings::RecorderSettings settings;
  // Border 150, horizontal grid type 9 and line space -3 are out of range on purpose; they should
  // arrive in the list as 20, 0 and 0.
  settings.listGradientBorder = 150;
  settings.listGridHType = 9;
  settings.listGridVType = 3;
  settings.listLineSpace = -3;
  settings.listLineBetween = 5;
  settings.listLinkEnable = 1;
  settings.listLinkUnder = 1;
  settings.listLinkColor = RGB(1, 2, 3);
  settings.listSelectAlpha = 0;
  settings.listSelectEnableBg = 1;
  settings.listSelectBg = RGB(9, 8, 7);
  settings.listDefaultText = RGB(10, 20, 30);
  settings.listDefaultBg = RGB(200, 210, 220);

  EditorListCtrl list;
  // Starts on, so the false expected below shows that ApplyChannelListLook switched it off
  // although listLinkEnable is 1.
  list.linkColoring = true;
  ApplyChannelListLook(list, settings);
  EXPECT_EQ(list.GradientBorder(), 20);
  EXPECT_EQ(list.HorizontalGridStyle(), 0);
  EXPECT_EQ(list.VerticalGridStyle(), 3);
  EXPECT_EQ(list.verticalMargin, 0);
  EXPECT_EQ(list.lineGap, 5);
  EXPECT_FALSE(list.linkColoring);
  EXPECT_FALSE(list.underlineLinks);
  EXPECT_EQ(list.linkColor, RGB(1, 2, 3));
  EXPECT_FALSE(list.blendSelection);
  EXPECT_TRUE(list.ownSelectionBack);
  EXPECT_EQ(list.selectionBack, RGB(9, 8, 7));
  EXPECT_EQ(list.textColor, RGB(10, 20, 30));
  EXPECT_EQ(list.backColor, RGB(200, 210, 220));
  EXPECT_EQ(FromQColor(list.palette().color(QPalette::Base)), RGB(200, 210, 220));
  // With one line the gap of 5 does not count, and the margin is 0, so the height is the plain
  // line height.
  EXPECT_EQ(list.ItemHeight(), CCustomListCtrl::RowHeight(list.lineHeight, 1, 5, 0));
  // The stored settings keep what was entered.
  EXPECT_EQ(settings.listGradientBorder, 150);

  ApplyMainListLook(list, settings, true);
  EXPECT_TRUE(list.linkColoring);
  EXPECT_TRUE(list.underlineLinks);
  // Cleared first: with false as the last argument the call must not turn links on, even though
  // the setting enables them.
  list.linkColoring = false;
  ApplyMainListLook(list, settings, false);
  EXPECT_FALSE(list.linkColoring);
}

TEST(ListLook, RowHeightCountsLinesGapsAndMargins) {
  // Lines, the gaps between them and a margin above and below: 3 * 15 + 2 * 2 + 2 * 4 = 57. One
  // line has no gap, so the next case gives 15 + 8 = 23.
  EXPECT_EQ(CCustomListCtrl::RowHeight(15, 3, 2, 4), 57);
  EXPECT_EQ(CCustomListCtrl::RowHeight(15, 1, 2, 4), 23);
  EXPECT_EQ(CCustomListCtrl::RowHeight(15, 0, 2, 0), 1);  // never an empty row
  // 2 * 15 - 40 is -10, which is raised to 1 as well.
  EXPECT_EQ(CCustomListCtrl::RowHeight(15, 2, -40, 0), 1);
}

TEST_F(CustomListTest, RecalcLayoutGivesTheRowsTheNewHeight) {
  list.resize(300, 200);
  list.show();
  list.linesPerRow = 3;
  // linesPerRow is a plain field, so the new height needs RecalcLayout; doItemsLayout then makes
  // the view place its rows at once.
  list.RecalcLayout();
  list.doItemsLayout();
  EXPECT_EQ(list.ItemHeight(), CCustomListCtrl::RowHeight(list.lineHeight, 3, 2, 4));
  EXPECT_EQ(list.visualRect(list.model()->index(1, 0)).height(), list.ItemHeight());
}

TEST_F(CustomListTest, ColumnOrderAndWidthsRoundTrip) {
  list.InsertColumn(2, L"c", CCustomListCtrl::kAlignCenter, 30);
  list.InsertColumn(3, L"d", CCustomListCtrl::kAlignLeft, 40);
  // Entry i names the column shown at place i, so column 2 comes first and column 1 last.
  ASSERT_TRUE(list.SetColumnOrderArray({2, 0, 3, 1}));
  EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{2, 0, 3, 1}));
  // A repeated column, a missing one, 9, -1 and an empty order are not permutations of 0 to 3;
  // each is refused and the order stays as it was.
  const std::vector<int> bad[] = {{0, 0, 1, 2}, {0, 1, 2}, {0, 1, 2, 9}, {-1, 0, 1, 2}, {}};
  for (const auto& order : bad) {
    EXPECT_FALSE(list.SetColumnOrderArray(order));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{2, 0, 3, 1}));
  }
  // Widths go by column number, not by place. A short list leaves the other columns alone, and
  // surplus entries are ignored.
  list.SetColumnWidths({10, 20});
  EXPECT_EQ(list.GetColumnWidths(), (std::vector<int>{10, 20, 30, 40}));
  list.SetColumnWidths({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(list.GetColumnWidths(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list.GetColumnAlign(2), CCustomListCtrl::kAlignCenter);
  EXPECT_EQ(list.GetColumnAlign(7), -1);
  // Drawing follows the display order: column 2 now starts the row.
  list.SetColumnWidths({100, 100, 100, 100});
  list.drawn.clear();
  Paint(0, false, 400);
  ASSERT_EQ(list.drawn.size(), 4u);
  // Cells are recorded in column order whatever the display order; their left edges are what
  // moves. Column 0 is shown second, so it starts at 100 + 2 = 102.
  EXPECT_EQ(list.drawn[2].column, 2);
  EXPECT_EQ(list.drawn[2].rect.left(), 6);  // every column but 0 starts 4 pixels further in
  EXPECT_EQ(list.drawn[0].rect.left(), 102);
}

TEST_F(CustomListTest, ItemCountChangesKeepTheSelectionOfRowsThatStay) {
  list.resize(300, 200);
  list.show();
  // With row 2 selected, 3 is the smallest count that still has the row; a count of 2 drops it and
  // leaves nothing selected.
  list.SelectOnly(2);
  EXPECT_TRUE(list.SetItemCountKeepScroll(10));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{2});
  EXPECT_TRUE(list.SetItemCountKeepScroll(3));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{2});
  EXPECT_FALSE(list.SetItemCountKeepScroll(-1));
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_TRUE(list.SetItemCountKeepScroll(2));
  EXPECT_EQ(list.GetFirstSelected(), -1);
  EXPECT_EQ(list.GetItemText(1, 1), L"r1c1");
  EXPECT_EQ(list.GetItemText(2, 0), L"");  // beyond the rows
}

TEST_F(CustomListTest, ToolTipsComeFromTheMappedCellAndAreCut) {
  list.resize(300, 200);
  list.show();
  list.doItemsLayout();
  std::wstring longText(300, L'x');
  list.itemText = [&](int row, int column) { return row == 1 ? longText : row == 2 ? L"" : L"<b>" + std::to_wstring(column); };
  const QRect cell = list.visualRect(list.model()->index(1, 1));
  EXPECT_EQ(list.ToolTipTextAt(cell.center()), std::wstring(255, L'x'));
  EXPECT_EQ(list.ToolTipTextAt(list.visualRect(list.model()->index(2, 0)).center()), L"");
  EXPECT_EQ(list.ToolTipTextAt(list.visualRect(list.model()->index(0, 1)).center()), L"<b>1");
  EXPECT_EQ(list.ToolTipTextAt(QPoint(5, 190)), L"");  // below the rows
}

TEST_F(CustomListTest, BackgroundFollowsTheColourRules) {
  const COLORREF red = RGB(255, 0, 0);
  list.backs[0] = red;
  list.mapped[3] = 0;  // view row 3 shows item 0
  // No grid lines, because they could cover the pixels sampled at the edges.
  list.SetHorizontalGrid(false, 0, 0);
  list.SetVerticalGrid(false, 0, 0);

  // Solid without the gradient, through the row mapping.
  QImage image = Paint(3, false);
  EXPECT_EQ(Pixel(image, 0, 1), red);
  EXPECT_EQ(Pixel(image, 249, 1), red);

  // Gradient over the whole row at 100, none at 0.
  list.gradient = true;
  list.SetGradientBorder(100);
  image = Paint(3, false);
  // The ramp starts from the list's own back colour at the left edge and has not reached red in
  // the middle.
  EXPECT_EQ(Pixel(image, 0, 1), list.backColor);
  EXPECT_NE(Pixel(image, 125, 1), red);
  list.SetGradientBorder(0);
  EXPECT_EQ(Pixel(Paint(3, false), 0, 1), red);

  // Half way: the ramp ends at the middle and the rest is solid.
  list.SetGradientBorder(50);
  // 50 percent of 250 is 125, so x 10 lies in the ramp and x 130 past its end.
  image = Paint(3, false);
  EXPECT_NE(Pixel(image, 10, 1), red);
  EXPECT_EQ(Pixel(image, 130, 1), red);

  // A row in the list's own back colour is solid even with the gradient on.
  list.backs[1] = list.backColor;
  image = Paint(1, false);
  EXPECT_EQ(Pixel(image, 0, 1), list.backColor);
}

TEST_F(CustomListTest, SelectionIsBlendedOrSolidWithItsOwnColours) {
  const COLORREF highlight = FromQColor(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
  const COLORREF highlightText = FromQColor(QApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
  list.textColor = RGB(1, 2, 3);
  // Blending mixes half the row's white with half the highlight or own colour and keeps the row's
  // text colour. Without it the fill is solid, and the text colour comes from the palette or
  // selectionText.
  struct Case {
    bool blend, ownBack, ownText;
    COLORREF fill, text;
  } cases[] = {
      {true, false, false, BlendColors(RGB(255, 255, 255), highlight), RGB(1, 2, 3)},
      {true, true, false, BlendColors(RGB(255, 255, 255), RGB(0, 200, 0)), RGB(1, 2, 3)},
      {false, false, false, highlight, highlightText},
      {false, true, true, RGB(0, 200, 0), RGB(9, 9, 9)},
  };
  list.selectionBack = RGB(0, 200, 0);
  list.selectionText = RGB(9, 9, 9);
  for (const auto& c : cases) {
    list.blendSelection = c.blend;
    list.ownSelectionBack = c.ownBack;
    list.ownSelectionText = c.ownText;
    list.drawn.clear();
    const QImage image = Paint(0, true);
    // y 1 is in the margin above the text, so no glyph covers the sample.
    EXPECT_EQ(Pixel(image, 200, 1), c.fill) << c.blend << c.ownBack;
    ASSERT_FALSE(list.drawn.empty());
    EXPECT_EQ(list.drawn[0].text, c.text) << c.blend << c.ownBack;
  }
  // Each half is truncated: 127 + 0, 127 + 60 and 127 + 107 give 127, 187 and 234.
  EXPECT_EQ(BlendColors(RGB(255, 255, 255), RGB(0, 120, 215)), RGB(127, 187, 234));
}

TEST_F(CustomListTest, GridLinesAndLinePlacement) {
  list.SetHorizontalGrid(true, RGB(0, 0, 255), 7);  // drawn solid
  list.SetVerticalGrid(true, RGB(0, 255, 0), 0);
  list.lineHeight = 15;
  list.linesPerRow = 3;
  list.lineGap = 2;
  list.verticalMargin = 4;
  list.RecalcLayout();
  // Set again in case RecalcLayout measured the font, since the positions below are worked out for
  // 15.
  list.lineHeight = 15;
  QImage image(250, 57, QImage::Format_RGB32);
  QPainter painter(&image);
  list.drawn.clear();
  list.DrawItem(painter, 0, QRect(0, 0, 250, 57), false, false);
  painter.end();
  // The horizontal line is the item's last pixel row, 56 of 0 to 56, and each vertical line is the
  // last pixel column of its cell, 99 and 249.
  EXPECT_EQ(Pixel(image, 50, 56), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(image, 30, 56), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(image, 99, 20), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(image, 249, 20), RGB(0, 255, 0));
  ASSERT_EQ(list.drawn.size(), 6u);
  // Each line starts 15 + 2 = 17 below the one before: 4, 21, 38. Column 0 is inset by 2 on both
  // sides, leaving 100 - 4 = 96; column 1 starts 4 further in, at 106, and keeps 150 - 8 = 142.
  EXPECT_EQ(list.drawn[0].rect, QRect(2, 4, 96, 15));
  EXPECT_EQ(list.drawn[1].rect, QRect(2, 21, 96, 15));
  EXPECT_EQ(list.drawn[2].rect, QRect(2, 38, 96, 15));
  EXPECT_EQ(list.drawn[3].rect, QRect(106, 4, 142, 15));
}

TEST(ChannelSummary, PartsAreLeftOutWhenEmpty) {
  // Brackets, quotation marks, slashes and line breaks go away with the part they belong to, so
  // artist and album without a title are joined by a single slash.
  struct Case {
    std::wstring genre, detail, comment, artist, title, album, expected;
  } cases[] = {
      {L"g", L"d", L"c", L"a", L"t", L"b", L"[g - d]\r\n「c」\r\na / t / b"},
      {L"g", L"", L"", L"", L"t", L"", L"[g]\r\nt"},
      {L"", L"d", L"c", L"", L"", L"", L"[d]\r\n「c」"},
      {L"", L"", L"", L"a", L"", L"b", L"a / b"},
      {L"", L"", L"", L"", L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildChannelSummary(c.genre, c.detail, c.comment, c.artist, c.title, c.album), c.expected);
  }
}

TEST(EditorList, CheckBoxClicksToggleOnlyOnTheBox) {
  QtTestApp();
  EditorListCtrl list;
  std::vector<bool> enabled{true, false, true};
  list.checkBoxes = true;
  list.SetSingleSelection(true);
  // The list asks for each row's state and reports clicks; the flags themselves stay with the
  // owner, here the enabled vector.
  list.stateImage = [&](int row) {
    return row < static_cast<int>(enabled.size()) && enabled[static_cast<size_t>(row)] ? CCustomListCtrl::kStateChecked
                                                                                        : CCustomListCtrl::kStateUnchecked;
  };
  list.onClick = [&](int row, int column, bool onBox) {
    if (onBox && column == 0) enabled[static_cast<size_t>(row)] = !enabled[static_cast<size_t>(row)];
  };
  list.itemText = [](int, int column) { return column == 1 ? std::wstring(L"pattern") : std::wstring(); };
  list.InsertColumn(0, L"", CCustomListCtrl::kAlignLeft, 30);
  list.InsertColumn(1, L"検索文字列", CCustomListCtrl::kAlignLeft, 270);
  list.SetItemCountKeepScroll(3);
  list.resize(320, 200);
  list.show();
  list.doItemsLayout();

  const QRect row1 = list.visualRect(list.model()->index(1, 0));
  // 8 pixels in from the left edge is on the box; the click both checks and selects row 1.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row1.left() + 8, row1.center().y()));
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
  const QRect text1 = list.visualRect(list.model()->index(1, 1));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, text1.center());
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row1.left() + 8, row1.center().y()));
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));

  // The painted box follows the state.
  QImage on(40, list.ItemHeight(), QImage::Format_RGB32), off(40, list.ItemHeight(), QImage::Format_RGB32);
  {
    QPainter p(&on);
    list.DrawItem(p, 0, QRect(0, 0, 300, list.ItemHeight()), false, false);
  }
  {
    QPainter p(&off);
    list.DrawItem(p, 1, QRect(0, 0, 300, list.ItemHeight()), false, false);
  }
  // By now row 0 is checked and row 1 is not. Column 0 has no text, so a difference in the first
  // 16 pixels comes from the box.
  EXPECT_NE(on.copy(0, 0, 16, on.height()), off.copy(0, 0, 16, off.height()));
}

TEST(EditorList, PatternColumnFillsTheWidthAndBarsFollowTheRules) {
  QtTestApp();
  EditorListCtrl list;
  list.InsertColumn(0, L"", CCustomListCtrl::kAlignLeft, 30);
  list.InsertColumn(1, L"検索文字列", CCustomListCtrl::kAlignLeft, 270);
  list.resize(500, 200);
  list.show();
  QApplication::processEvents();
  EXPECT_EQ(list.GetColumnWidth(1), list.viewport()->width() - 30);
  EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(list.verticalScrollBar()->isEnabled());
  list.SetItemCountKeepScroll(100);
  EXPECT_TRUE(list.verticalScrollBar()->isEnabled());
  // Column 0 alone is now wider than the view; the remainder would be negative and is held at 0.
  list.SetColumnWidth(0, 1000);
  list.resize(400, 200);
  QApplication::processEvents();
  EXPECT_EQ(list.GetColumnWidth(1), 0);
  list.forceHorizontalScrollBar = true;
  // The same count again, since the changed flag is taken up when the count is set.
  list.SetItemCountKeepScroll(100);
  EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(CustomListTest, DraggingOutOfTheListMovesTheSingleSelection) {
  list.SetItemCountKeepScroll(30);
  list.resize(300, 150);
  list.show();
  list.doItemsLayout();
  list.SelectOnly(3);
  list.scrollTo(list.model()->index(3, 0), QAbstractItemView::PositionAtTop);
  const QRect row3 = list.visualRect(list.model()->index(3, 0));
  QTest::mousePress(list.viewport(), Qt::LeftButton, {}, row3.center());
  // Sends a move with the left button held, so that the list sees a drag and not a hover.
  auto move = [&](QPoint p) {
    QMouseEvent event(QEvent::MouseMove, p, list.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &event);
  };
  move(row3.center() + QPoint(30, 0));  // the drag starts
  // Above the rows each move selects one row further up, 3 to 2 and then 1; below the list it goes
  // one down, counted from the selected row and not from the rows in view.
  move(QPoint(10, -5));                  // over the header
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{2});
  move(QPoint(10, -5));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
  move(QPoint(10, list.viewport()->height() + 5));  // below the list
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{2});
  // Looked up after the moves above, as they may have scrolled the list.
  const QRect row5 = list.visualRect(list.model()->index(5, 0));
  move(row5.center());
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{5});
  EXPECT_EQ(list.GetFocusedRow(), 5);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, row5.center());
}

TEST_F(CustomListTest, HoverTakesTheFocusExceptFromTheCompanion) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* search = new QLineEdit;
  auto* other = new QLineEdit;
  layout->addWidget(search);
  layout->addWidget(other);
  layout->addWidget(&list);
  window.resize(300, 300);
  window.show();
  QApplication::setActiveWindow(&window);
  list.focusOnHover = true;
  // The companion keeps the focus while the mouse moves over the list; other is not named as one
  // and loses it.
  list.companion = search;
  QPoint middle;
  list.onMiddleButton = [&](const QPoint& at) { middle = at; };
  auto hover = [&] {
    QMouseEvent move(QEvent::MouseMove, QPoint(10, 10), list.viewport()->mapToGlobal(QPoint(10, 10)), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(list.viewport(), &move);
  };
  search->setFocus();
  hover();
  EXPECT_TRUE(search->hasFocus());
  other->setFocus();
  hover();
  EXPECT_TRUE(list.hasFocus());
  QTest::mousePress(list.viewport(), Qt::MiddleButton, {}, QPoint(12, 14));
  EXPECT_EQ(middle, list.viewport()->mapToGlobal(QPoint(12, 14)));
  // addWidget made window the parent of list. As list is a member of the fixture, it must leave
  // before window is destroyed and deletes its children.
  layout->removeWidget(&list);
  list.setParent(nullptr);
}

TEST_F(CustomListTest, ToolTipsShowTheCellTextAsPlainText) {
  list.resize(300, 200);
  list.show();
  list.doItemsLayout();
  list.itemText = [](int, int) { return std::wstring(L"<b>a&b</b>"); };
  const QPoint at = list.visualRect(list.model()->index(0, 0)).center();
  QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
  QApplication::sendEvent(list.viewport(), &help);
  // The tip goes out escaped, because QToolTip would take such text for rich text and show it in
  // bold without the tags.
  EXPECT_TRUE(QToolTip::text().contains("&lt;b&gt;a&amp;b&lt;/b&gt;")) << QToolTip::text().toStdString();
  QToolTip::hideText();
}

TEST_F(CustomListTest, HeaderCanBeHiddenAndItsColumnsDragged) {
  EXPECT_TRUE(list.header()->sectionsMovable());
  list.SetHeaderShown(false);
  EXPECT_TRUE(list.isHeaderHidden());
  list.SetHeaderShown(true);
  EXPECT_FALSE(list.isHeaderHidden());
  list.header()->moveSection(1, 0);  // what a drag of the header does
  EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{1, 0}));
}

}  // namespace
