/*
 * Checks the arithmetic and the drawing of nested layout blocks: elements are appended right or
 * below into a block, a block becomes the content of a cell, cells form a row and rows form a
 * grid. Tests of pure geometry use Box elements of fixed size, while text tests compare against
 * metrics of the same font that the painter holds. Column alignment is checked first between two
 * rows and then through the grid, which applies it as rows are appended. Drawing tests paint into
 * a white image and read single pixels or count colours.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <memory>

#include "platform/ui/tests/QtTestApp.h"
#include "common/controls/GridLayout.h"
#include "common/controls/TextElement.h"

using namespace layout;

namespace layout_test {

// An element of a fixed size, so the arithmetic does not depend on fonts.
class Box : public BaseElement {
public:
  // Sets the base class's rectangle directly, which is the size that the layouts read. Both draw
  // methods are empty, so a Box leaves no pixels and a frame around it can be checked undisturbed.
  Box(int w, int h) { rect_ = {0, 0, w, h}; }
  void Draw(QPainter&, POINT) const override {}
  void DrawWithColor(QPainter&, POINT, COLORREF) const override {}
};

std::shared_ptr<Box> MakeBox(int w, int h) { return std::make_shared<Box>(w, h); }

// COLORREF values, red in the low byte. The last four differ so that the frame test can tell the
// left, top, right and bottom edges apart, in that order.
const utl::FrameColors kColors = {0x000010, 0x000020, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00};

// A cell exactly w wide with no inset.
GridElement MakeCell(int w, int h = 10, int alignment = 0) {
  // The zero inset makes the cell exactly as large as its box, so column sums can be done in the
  // head. The local content may go out of scope because the cell keeps a copy.
  TextLayout content;
  content.AppendRight(MakeBox(w, h), 0);
  return GridElement(content, kColors, {0, 0, 0, 0}, alignment);
}

// The gap is passed for every cell, but none is placed before the first: widths 20 and 40 with a
// gap of 2 give a row of 62.
GridRow MakeRow(std::initializer_list<int> widths, int gap = 0) {
  GridRow row;
  for (int w : widths) row.AppendCell(MakeCell(w), gap);
  return row;
}

class LayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    image = QImage(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    painter = std::make_unique<QPainter>(&image);
    font.setPixelSize(14);
    // Text added with a null font is measured with the painter's font. Setting it here makes
    // Advance and LineHeight agree with what the layout computes.
    painter->setFont(font);
  }
  // The painter has to finish while the image it paints on still exists.
  void TearDown() override { painter->end(); }
  int Advance(const QString& text) const { return QFontMetrics(font).horizontalAdvance(text); }
  int LineHeight() const { return QFontMetrics(font).height(); }

  QImage image;
  std::unique_ptr<QPainter> painter;
  QFont font{"DejaVu Sans"};
};

TEST(LayoutAppend, GapGoesBeforeAllButTheFirstChild) {
  struct Case {
    bool right;
    RECT expected;
    int secondAt;
  } cases[] = {
      {true, {0, 0, 10 + 5 + 20, 30}, 15},
      {false, {0, 0, 20, 30 + 5 + 8}, 35},
  };
  // To the right, the second child starts at 10 + 5 = 15 and the height is the larger of 30 and 8.
  // Below, it starts at 30 + 5 = 35 and the width is the larger of 10 and 20. The null child must
  // add neither an entry nor a gap, or the right-hand case would be 5 wider.
  for (const auto& c : cases) {
    BaseLayout block;
    auto first = MakeBox(10, 30);
    auto second = MakeBox(20, 8);
    if (c.right) {
      block.AppendRight(first, 5);
      block.AppendRight(nullptr, 5);
      block.AppendRight(second, 5);
    } else {
      block.AppendBelow(first, 5);
      block.AppendBelow(second, 5);
    }
    EXPECT_EQ(block.GetRect(), c.expected);
    EXPECT_EQ(first->GetRect().left + first->GetRect().top, 0);
    EXPECT_EQ(c.right ? second->GetRect().left : second->GetRect().top, c.secondAt);
    EXPECT_EQ(block.Children().size(), 2u);
  }
}

TEST(LayoutElement, OffsetInflateAndSizes) {
  Box box(10, 20);
  // The offset gives {3, 4, 13, 24}. Inflating by 1 and -2 then moves the left and right edges
  // outwards by 1 and the top and bottom edges inwards by 2.
  box.Offset(3, 4);
  box.Inflate(1, -2);
  EXPECT_EQ(box.GetRect(), (RECT{2, 6, 14, 22}));
  box.SetWidth(5);
  box.SetHeight(7);
  EXPECT_EQ(box.GetSize(), (SIZE{5, 7}));
}

TEST_F(LayoutTest, EmptyRunHasNoWidthButOneLineAndOnlyGrowsTheHeight) {
  TextElement empty(*painter, L"", 0, nullptr);
  EXPECT_EQ(empty.GetRect(), (RECT{0, 0, 0, LineHeight()}));

  TextLayout block;
  // The 8-pixel font makes the first run lower than a line of the painter's font, so the height
  // added by the empty run becomes visible.
  QFont small(font);
  small.setPixelSize(8);
  block.AddTextRight(*painter, L"ab", 0, &small, 4);
  const RECT before = block.GetRect();
  block.AddTextRight(*painter, L"", 0, nullptr, 0);
  EXPECT_EQ(block.GetRect().right, before.right);
  EXPECT_EQ(block.GetRect().bottom, LineHeight());
  EXPECT_GT(LineHeight(), before.bottom);
}

TEST_F(LayoutTest, TextBelowALineBuiltRightStartsGapBelowIt) {
  TextLayout block;
  block.AddTextRight(*painter, L"ab", 0, nullptr, 3);
  block.AddTextRight(*painter, L"cd", 0, nullptr, 3);
  // The new run goes below the whole block, not below the last child alone, and the gap is counted
  // from the block's bottom edge.
  block.AddTextBelow(*painter, L"e", 0, nullptr, 3);
  EXPECT_EQ(block.Children()[1]->GetRect().left, Advance("ab") + 3);
  EXPECT_EQ(block.Children()[2]->GetRect().top, LineHeight() + 3);
  EXPECT_EQ(block.GetRect().bottom, 2 * LineHeight() + 3);
}

TEST_F(LayoutTest, WrapsAtCharactersWithinTheWidth) {
  const int word = Advance("abcd");
  // A width of 0 means no wrapping, only line breaks, and both \r\n and \n count as one. An empty
  // line stays as an empty run. One pixel less than the width of "abcd" pushes the d into a run of
  // its own, and the next line starts afresh instead of joining that remainder.
  struct Case {
    const wchar_t* text;
    int width;
    std::vector<std::wstring> runs;
  } cases[] = {
      {L"abcd\r\nlong line here\n\nx", 0, {L"abcd", L"long line here", L"", L"x"}},
      {L"abcd", word, {L"abcd"}},
      {L"abcde", word, {L"abcd", L"e"}},
      {L"abcd\nabcd", word - 1, {L"abc", L"d", L"abc", L"d"}},
      {L"WWW\nabcd", 1, {}},  // no character fits: the lines are dropped, each on its own
  };
  for (const auto& c : cases) {
    TextLayout block;
    block.AddWrappedText(*painter, c.text, 0, nullptr, 2, c.width, false);
    std::vector<std::wstring> runs;
    for (const auto& child : block.Children()) {
      const auto* run = dynamic_cast<const TextElement*>(child.get());
      ASSERT_TRUE(run);
      runs.push_back(run->Text());
      // For width 0 a huge bound stands in for "no limit".
      EXPECT_LE(run->GetSize().cx, c.width == 0 ? 1 << 20 : c.width);
    }
    EXPECT_EQ(runs, c.runs) << c.width;
  }
}

TEST_F(LayoutTest, NarrowFirstCharacterDropsOnlyItsLine) {
  // Exactly one "i" fits, so "iii" becomes three runs. The W line yields none, yet the line after
  // it is still processed.
  const int width = Advance("i");
  TextLayout block;
  block.AddWrappedText(*painter, L"WWW\niii", 0, nullptr, 0, width, false);
  ASSERT_EQ(block.Children().size(), 3u);
  EXPECT_EQ(dynamic_cast<const TextElement&>(*block.Children()[0]).Text(), L"i");
}

TEST(LayoutCell, InsetSurroundsTheContentAndRightAlignmentNeverMovesLeft) {
  TextLayout content;
  content.AppendRight(MakeBox(30, 10), 0);
  // The inset is left, top, right, bottom: 2 + 30 + 4 = 36 wide and 3 + 10 + 5 = 18 high, with the
  // content starting at (2, 3).
  GridElement cell(content, kColors, {2, 3, 4, 5}, GridElement::kAlignRight);
  EXPECT_EQ(cell.GetRect(), (RECT{0, 0, 36, 18}));
  EXPECT_EQ(cell.Content()->GetRect(), (RECT{2, 3, 32, 13}));
  EXPECT_EQ(content.GetRect(), (RECT{0, 0, 30, 10}));  // the cell holds its own copy

  // The inner right edge is now 50 - 4 = 46. Aligning twice shows that the content is placed
  // against that edge rather than shifted by a fixed amount each time.
  cell.SetWidth(50);
  cell.AlignContent();
  cell.AlignContent();
  EXPECT_EQ(cell.Content()->GetRect().right, 46);

  cell.SetWidth(20);  // content wider than the inner area stays where it is
  cell.AlignContent();
  EXPECT_EQ(cell.Content()->GetRect().right, 46);

  GridElement left(content, kColors, {2, 3, 4, 5}, 0);
  left.SetWidth(80);
  left.AlignContent();
  EXPECT_EQ(left.Content()->GetRect().left, 2);
}

TEST(LayoutRow, CellsTakeTheRowHeight) {
  // The first cell is appended at height 5 and must be stretched later, when the second raises the
  // row to 12.
  GridRow row;
  row.AppendCell(MakeCell(10, 5), 2);
  row.AppendCell(MakeCell(10, 12), 2);
  EXPECT_EQ(row.GetRect(), (RECT{0, 0, 22, 12}));
  for (const auto& cell : row.Cells()) EXPECT_EQ(cell->GetSize().cy, 12);
  EXPECT_EQ(row.Cells()[1]->GetRect().left, 12);
}

TEST(LayoutRow, AlignWithWidensTheFirstColumnAndShiftsTheRest) {
  GridRow a = MakeRow({20, 40, 60}, 0);
  GridRow b = MakeRow({30, 40, 60}, 0);
  // Both first cells become 30 wide. Row a's first cell grows by 10, so its later cells move from
  // 20 to 30 and from 60 to 70.
  a.AlignWith(b);
  EXPECT_EQ(a.Cells()[0]->GetSize().cx, 30);
  EXPECT_EQ(b.Cells()[0]->GetSize().cx, 30);
  EXPECT_EQ(a.Cells()[1]->GetRect().left, 30);
  EXPECT_EQ(a.Cells()[2]->GetRect().left, 70);
  EXPECT_EQ(b.Cells()[1]->GetRect().left, 30);
  EXPECT_EQ(a.GetRect().right, 120);  // FitWidth grows the row, AlignWith does not
  a.FitWidth();
  EXPECT_EQ(a.GetRect().right, 130);
}

TEST(LayoutRow, AlignWithEqualisesTheRestOnlyInTotalThroughTheLastCell) {
  GridRow a = MakeRow({10, 50, 50}, 0);
  GridRow b = MakeRow({10, 100, 20}, 0);
  // The totals are 110 and 130, so the last cell of the shorter row takes the missing 20 and goes
  // from 50 to 70. The middle columns keep 50 and 100, so their edges do not line up.
  a.AlignWith(b);
  EXPECT_EQ(a.Cells()[1]->GetSize().cx, 50);
  EXPECT_EQ(a.Cells()[2]->GetSize().cx, 70);
  EXPECT_EQ(b.Cells()[2]->GetSize().cx, 20);
}

TEST(LayoutRow, EqualiseWidthsWidensEveryPair) {
  GridRow a = MakeRow({10, 50, 5}, 0);
  GridRow b = MakeRow({20, 30}, 0);
  // Cells are compared by index and the narrower takes the larger width: 10 and 20 give 20, 50 and
  // 30 give 50. Row a's third cell has no partner.
  a.EqualiseWidths(b);
  EXPECT_EQ(a.Cells()[0]->GetSize().cx, 20);
  EXPECT_EQ(a.Cells()[1]->GetRect().left, 20);
  EXPECT_EQ(b.Cells()[1]->GetSize().cx, 50);
  EXPECT_EQ(a.Cells()[2]->GetRect().left, 60);  // past the other row's end: untouched
  EXPECT_EQ(a.GetRect().right, 65);
}

TEST(LayoutRow, FitWidthNeverReducesTheRow) {
  GridRow row = MakeRow({10}, 0);
  row.SetWidth(100);
  row.FitWidth();
  EXPECT_EQ(row.GetRect().right, 100);
}

TEST(LayoutGrid, RowsStackWithTheGapAndAlignWithEveryEarlierRow) {
  GridLayout grid;
  // Rows are 10 high, so they start at 0, 14 and 28. The second row lifts the first column to 30
  // and both totals to 70. The third has its 25 raised to 30, totals 90, and the earlier rows
  // follow, which shows that appending also changes rows already in the grid.
  grid.AppendRow(MakeRow({20, 40}), 4);
  grid.AppendRow(MakeRow({30, 10}), 4);
  grid.AppendRow(MakeRow({25, 60}), 4);
  ASSERT_EQ(grid.Rows().size(), 3u);
  EXPECT_EQ(grid.Rows()[1]->GetRect().top, 14);
  EXPECT_EQ(grid.Rows()[2]->GetRect().top, 28);
  EXPECT_EQ(grid.GetRect().bottom, 38);
  for (const auto& row : grid.Rows()) EXPECT_EQ(row->Cells()[0]->GetSize().cx, 30);
  // Row 2's second column (60) widened the two rows before it through their last cells.
  EXPECT_EQ(grid.Rows()[0]->GetRect().right, 90);
  EXPECT_EQ(grid.Rows()[1]->GetRect().right, 90);
  EXPECT_EQ(grid.GetRect().right, 90);
}

TEST(LayoutGrid, EqualiseAlignsEveryColumn) {
  GridLayout grid;
  // The last argument selects equal columns instead of equal totals. The widest cells are 30 and
  // 40, so the row measures 30 + 2 + 40 = 72.
  grid.AppendRow(std::make_shared<GridRow>(MakeRow({20, 40}, 2)), 0, true);
  grid.AppendRow(std::make_shared<GridRow>(MakeRow({30, 10}, 2)), 0, true);
  EXPECT_EQ(grid.Rows()[0]->Cells()[1]->GetRect().left, grid.Rows()[1]->Cells()[1]->GetRect().left);
  EXPECT_EQ(grid.Rows()[1]->Cells()[1]->GetSize().cx, 40);
  EXPECT_EQ(grid.GetRect().right, 72);
}

// Masks out the alpha byte so that a pixel compares with a plain 0xRRGGBB number, the reverse byte
// order of COLORREF.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST_F(LayoutTest, CellFrameSpansARunOfCellsInTheFirstCellsColours) {
  GridRow row;
  row.AppendCell(MakeCell(20, 10), 0);
  TextLayout content;
  content.AppendRight(MakeBox(20, 10), 0);
  const utl::FrameColors other = {0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080};
  row.AppendCell(GridElement(content, other, {0, 0, 0, 0}, 0), 0);
  row.AppendCell(MakeCell(20, 10), 0);
  row.Offset(5, 5);

  // The last index -1 means up to the final cell. The row's own offset of 5 and the drawing origin
  // of 10 add up to 15. The pixel at x 40 lies in the grey middle cell, so its cyan proves that
  // the first cell's colours serve the whole run.
  row.DrawCellFrame(*painter, {10, 10}, 0, -1);
  // Frame from x 15 to 75, y 15 to 25; top row drawn last in the top colour (0x00FF00 -> green).
  EXPECT_EQ(Pixel(image, 15, 15), 0x00FF00u);
  EXPECT_EQ(Pixel(image, 74, 20), 0x0000FFu);  // right column: 0xFF0000 as COLORREF is blue
  EXPECT_EQ(Pixel(image, 40, 24), 0x00FFFFu);  // bottom row: COLORREF 0xFFFF00 is cyan
  EXPECT_EQ(Pixel(image, 15, 20), 0xFF0000u);  // left column: COLORREF 0x0000FF is red
  EXPECT_EQ(Pixel(image, 75, 20), 0xFFFFFFu);
  EXPECT_EQ(Pixel(image, 14, 20), 0xFFFFFFu);

  image.fill(Qt::white);
  row.DrawCellFrame(*painter, {10, 10}, 1, 1);
  EXPECT_EQ(Pixel(image, 35, 20), 0x808080u);
  EXPECT_EQ(Pixel(image, 34, 20), 0xFFFFFFu);
  EXPECT_EQ(Pixel(image, 55, 20), 0xFFFFFFu);
}

// Counts exact matches. Smoothed glyph edges are blended with the background and drop out, so the
// callers ask for more than 10 pixels rather than a fixed number.
int CountColor(const QImage& image, QRgb color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += Pixel(image, x, y) == color;
  return n;
}

TEST_F(LayoutTest, TwoPassDrawPutsTextOverTheFramesAndDrawWithColorOnlyText) {
  TextLayout content;
  content.AddTextRight(*painter, L"WWWW", qvl::RGB(255, 0, 0), nullptr, 0);
  GridRow row;
  const utl::FrameColors gray = {0x404040, 0x404040, 0x404040, 0x404040, 0x404040, 0x404040};
  row.AddCell(content, gray, {3, 3, 3, 3}, 0, 2);
  row.AddCell(content, gray, {3, 3, 3, 3}, 0, 2);
  GridLayout grid;
  grid.AppendRow(row, 0);

  // Frames come first, so that their paint cannot cover the text. The cell's right edge is
  // exclusive and therefore names the first pixel of the 2-pixel gap.
  grid.DrawCellFrames(*painter, {0, 0}, 0, -1);
  grid.DrawContents(*painter, {0, 0});
  EXPECT_GT(CountColor(image, 0xFF0000), 10);
  EXPECT_EQ(Pixel(image, grid.Rows()[0]->Cells()[0]->GetRect().right, 1), 0x404040u);  // one frame over the gap

  image.fill(Qt::white);
  // The given colour replaces the red stored with the text, and no frame colour may appear.
  grid.DrawWithColor(*painter, {0, 0}, qvl::RGB(0, 0, 255));
  EXPECT_EQ(CountColor(image, 0xFF0000), 0);
  EXPECT_EQ(CountColor(image, 0x404040), 0);
  EXPECT_GT(CountColor(image, 0x0000FF), 10);

  image.fill(Qt::white);
  grid.Draw(*painter, {0, 0});  // cell by cell: the gap between the cells stays white
  EXPECT_EQ(Pixel(image, grid.Rows()[0]->Cells()[0]->GetRect().right, 1), 0xFFFFFFu);
  EXPECT_GT(CountColor(image, 0xFF0000), 10);
}

}  // namespace
