/*
 * Checks that the zoom, size and aspect list adapters work straight on the vectors they get by
 * pointer: edits made through an adapter are read back from the test's own vector. The first test
 * covers texts, check marks and the entry Add appends, the second the row commands through
 * ITemplateList.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/settings/WindowAspectList.h"
#include "player/settings/WindowSizeList.h"
#include "player/settings/WindowZoomList.h"

namespace utl {
namespace window_lists_test {

TEST(WindowListsTest, TextsChecksAndNewEntries) {
  std::vector<sl::WindowZoom> zooms{{true, 150}, {false, 25}};
  std::vector<sl::WindowSize> sizes{{false, 1280, 720}};
  std::vector<sl::WindowAspect> aspects{{16, 9}};
  WindowZoomList zoom(&zooms);
  WindowSizeList size(&sizes);
  WindowAspectList aspect(&aspects);

  // Zoom and size entries have their text in column 1, aspect entries in column 0; the other
  // column, or a row outside the list, gives an empty text.
  EXPECT_EQ(zoom.GetText(0, 1), L"150%");
  EXPECT_EQ(zoom.GetText(0, 0), L"");
  EXPECT_EQ(zoom.GetText(2, 1), L"");
  EXPECT_EQ(size.GetText(0, 1), L"1280x720");
  EXPECT_EQ(size.GetText(0, 0), L"");
  EXPECT_EQ(aspect.GetText(0, 0), L"16:9");
  EXPECT_EQ(aspect.GetText(0, 1), L"");
  EXPECT_EQ(aspect.GetText(-1, 0), L"");

  EXPECT_TRUE(zoom.IsChecked(0));
  // ToggleCheck returns the state after the change; an aspect entry has no check, so it stays
  // false and unchanged.
  EXPECT_FALSE(zoom.ToggleCheck(0));
  EXPECT_FALSE(zooms[0].enabled);
  EXPECT_TRUE(size.ToggleCheck(0));
  EXPECT_TRUE(sizes[0].enabled);
  EXPECT_FALSE(aspect.IsChecked(0));
  EXPECT_FALSE(aspect.ToggleCheck(0));
  EXPECT_EQ(aspects[0], (sl::WindowAspect{16, 9}));

  zoom.Add();
  size.Add();
  aspect.Add();
  EXPECT_EQ(zooms.back(), (sl::WindowZoom{true, 100}));
  EXPECT_EQ(sizes.back(), (sl::WindowSize{true, 800, 600}));
  EXPECT_EQ(aspects.back(), (sl::WindowAspect{4, 3}));
}

TEST(WindowListsTest, RowCommandsOverTheOwnersVector) {
  std::vector<sl::WindowAspect> aspects;
  aspects.reserve(8);  // else GCC 12 warns of a swap past the first allocation's end, a false alarm
  aspects.assign({{16, 9}, {4, 3}, {5, 4}});
  WindowAspectList adapter(&aspects);
  ITemplateList& list = adapter;  // as the list control sees it
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_TRUE(list.Duplicate(0));  // at the end, never beside the copied entry
  EXPECT_EQ(aspects, (std::vector<sl::WindowAspect>{{16, 9}, {4, 3}, {5, 4}, {16, 9}}));
  // Swaps the first two entries, giving 4:3, 16:9, 5:4, 16:9; Remove(3) then drops the copy, and
  // row 3 no longer exists for the second Remove.
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_TRUE(list.Remove(3));
  EXPECT_FALSE(list.Remove(3));
  EXPECT_EQ(aspects, (std::vector<sl::WindowAspect>{{4, 3}, {16, 9}, {5, 4}}));
  // The 3 caps the list: three entries plus two make five, so the two at the front go.
  adapter.Append({{1, 1}, {2, 1}}, 3);
  EXPECT_EQ(aspects, (std::vector<sl::WindowAspect>{{5, 4}, {1, 1}, {2, 1}}));
  EXPECT_EQ(list.Size(), 3);
}

}  // namespace
}  // namespace utl
