/*
 * Drives two list-editing option pages, window zoom with window size and aspect ratio, through
 * their real widgets. A test fills the page's vectors first and then calls Create, which shows
 * them in the list. It then acts through the list, its header, the spin boxes and the buttons.
 * Edits are expected in the vectors at once, so the checks read them with no commit step, and
 * Destroy leaves their contents as they are.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "player/options/DisplayAspectDlg.h"
#include "player/options/DisplayWindowDlg.h"
#include "player/options/tests/PageTestUtil.h"
#include "player/settings/DisplayConfig.h"

namespace display_list_pages_test {

QPushButton* Button(CListEditSide* side, const QString& text) {
  for (QPushButton* b : side->Widget()->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

class DisplayListPagesTest : public ::testing::Test {
protected:
  // Members are built in this order, so the application object exists before host; Qt needs it
  // before the first widget.
  QApplication& app = OptionsTestApp();
  QWidget host;
};

TEST_F(DisplayListPagesTest, ZoomAndSizeEditsGoStraightIntoTheLists) {
  CDisplayWindowDlg page;
  page.zoom = {{true, 50}, {false, 200}};
  page.size = {{true, 640, 360}};
  page.Create(&host);
  CListEditSide* zoom = page.ZoomSide();
  CListEditSide* size = page.SizeSide();
  EXPECT_EQ(zoom->List()->Selected(), 0);
  EXPECT_EQ(zoom->Box(0)->value(), 50);
  EXPECT_EQ(zoom->List()->CellText(1, 1), QStringLiteral("200%"));
  EXPECT_EQ(size->Box(1)->value(), 360);

  zoom->List()->Select(1);
  zoom->Box(0)->setValue(5000);  // the box's bound, not the typed number, is stored
  EXPECT_EQ(page.zoom[1].percent, 1000);
  zoom->List()->ClickCheck(1);
  EXPECT_TRUE(page.zoom[1].enabled);
  // The moved row takes the selection with it: 1000% goes from index 1 to 0, and so does
  // Selected().
  Button(zoom, QStringLiteral("↑"))->click();
  EXPECT_EQ(page.zoom[0].percent, 1000);
  EXPECT_EQ(zoom->List()->Selected(), 0);
  Button(zoom, QStringLiteral("追加"))->click();
  EXPECT_EQ(page.zoom.back(), (sl::WindowZoom{true, 100}));
  EXPECT_EQ(zoom->List()->Selected(), 2);

  size->Box(0)->setValue(1);
  EXPECT_EQ(page.size[0].width, 16);
  Button(size, QStringLiteral("削除"))->click();  // the last row: no selection is left
  EXPECT_TRUE(page.size.empty());
  EXPECT_FALSE(size->Box(0)->isEnabled());
  // With no row selected the boxes fall back to 800 x 600 instead of keeping the deleted row's
  // numbers.
  EXPECT_EQ(size->Box(0)->value(), 800);
  EXPECT_EQ(size->Box(1)->value(), 600);
  size->Box(0)->setValue(900);  // ignored without a selection
  EXPECT_TRUE(page.size.empty());

  Button(size, QStringLiteral("すべてデフォルト"))->click();
  EXPECT_EQ(page.size, sl::DisplayConfig::DefaultSizes());
  EXPECT_EQ(size->List()->Selected(), 0);
  EXPECT_EQ(page.zoom.size(), 3u);  // the other side is untouched
  page.Destroy();
  EXPECT_EQ(page.zoom.size(), 3u);
}

TEST_F(DisplayListPagesTest, HeaderClicksSortBothWaysKeepingTheRowIndex) {
  CDisplayWindowDlg page;
  page.zoom = {{true, 25}, {false, 50}, {true, 75}, {false, 100}};
  page.Create(&host);
  CListEditSide* zoom = page.ZoomSide();
  zoom->List()->Select(1);
  // Calling the header's signal stands in for a mouse click. Checked rows come first and ties keep
  // their order: 25, 75, then 50, 100. A second click swaps the two groups but not the order
  // inside them.
  zoom->List()->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(page.zoom, (std::vector<sl::WindowZoom>{{true, 25}, {true, 75}, {false, 50}, {false, 100}}));
  // The selection stays on index 1, not on the 50% entry that was there, so the box now shows 75.
  EXPECT_EQ(zoom->List()->Selected(), 1);
  EXPECT_EQ(zoom->Box(0)->value(), 75);
  zoom->List()->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(page.zoom, (std::vector<sl::WindowZoom>{{false, 50}, {false, 100}, {true, 25}, {true, 75}}));
  zoom->List()->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(page.zoom.front().percent, 25);
  zoom->List()->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(page.zoom.front().percent, 100);
}

TEST_F(DisplayListPagesTest, AspectListSortsByProductAndHasNoAdd) {
  CDisplayAspectDlg page;
  page.aspect = sl::DisplayConfig::DefaultAspects();
  page.Create(&host);
  CListEditSide* side = page.Side();
  EXPECT_EQ(Button(side, QStringLiteral("追加")), nullptr);
  EXPECT_EQ(side->List()->CellText(0, 0), QStringLiteral("16:9"));
  side->List()->horizontalHeader()->sectionClicked(0);
  // The order is by x times y: 12, 20, 144, 18500, 23500. By ratio, 5:4 (1.25) would come before
  // 4:3 (1.33).
  EXPECT_EQ(page.aspect, (std::vector<sl::WindowAspect>{{4, 3}, {5, 4}, {16, 9}, {185, 100}, {235, 100}}));
  side->List()->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(page.aspect.front(), (sl::WindowAspect{235, 100}));
  side->List()->Select(4);
  side->Box(0)->setValue(0);
  EXPECT_EQ(page.aspect[4].x, 1);
  side->Box(1)->setValue(2147483647);
  EXPECT_EQ(page.aspect[4].y, 2147483647);

  // The vector is emptied behind the list's back, so ResetToFirst has to make the side read it
  // again.
  page.aspect.clear();
  side->ResetToFirst();
  EXPECT_FALSE(side->Box(0)->isEnabled());
  EXPECT_EQ(side->Box(0)->value(), 4);
  EXPECT_EQ(side->Box(1)->value(), 3);
  Button(side, QStringLiteral("すべてデフォルト"))->click();
  EXPECT_EQ(page.aspect, sl::DisplayConfig::DefaultAspects());
  EXPECT_TRUE(side->Box(0)->isEnabled());
  page.Destroy();
}

}  // namespace
