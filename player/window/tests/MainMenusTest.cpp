/*
 * Checks the popup menus against the shortcut table and against fixed positions and ids. IdsOf
 * merges the command ids of several popups into one set, which the first test searches for the
 * shortcut ids below 50000. The second test reads the popups directly, because there the order of
 * the entries matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "player/settings/ShortcutManager.h"
#include "player/window/MainMenus.h"

namespace {

std::set<int> IdsOf(std::initializer_list<int> popups) {
  std::set<int> ids;
  for (int p : popups)
    for (int id : player_menu::CommandIds(player_menu::Popup(p))) ids.insert(id);
  return ids;
}

// Every bindable command outside the list slots can also be reached from a menu of the resource.
TEST(MainMenus, EveryNamedCommandIsInTheResource) {
  const std::set<int> ids = IdsOf({player_menu::kMain, player_menu::kSub, player_menu::kBBS});
  const utl::ShortcutManager m;
  for (const auto& s : m.shortcuts) {
    // Ids from 50000 up belong to the list slots, which are exempt from the lookup.
    if (s.id >= 50000) continue;
    EXPECT_TRUE(ids.count(static_cast<int>(s.id))) << s.id;
  }
}

TEST(MainMenus, PopupsInOrderWithTheirPlaceholders) {
  const auto main = player_menu::Popup(player_menu::kMain);
  // Ends the test on a short menu, since the lines below index entries 0 to 2 without a bounds
  // check.
  ASSERT_GE(main.size(), 4u);
  EXPECT_EQ(main[0].text, L"倍率");
  EXPECT_EQ(main[0].children.at(0).id, player_menu::kZoomPlaceholder);
  EXPECT_EQ(main[1].children.at(0).id, player_menu::kSizePlaceholder);
  EXPECT_EQ(main[2].children.at(2).id, player_menu::kAspectPlaceholder);
  EXPECT_EQ(main.back().id, 32829);
  EXPECT_EQ(player_menu::CommandIds(player_menu::Popup(player_menu::kBBS)).front(), player_menu::kLinkPlaceholder);
  const auto callback = player_menu::CommandIds(player_menu::Popup(player_menu::kCallback));
  EXPECT_EQ(callback.size(), 19u);
  EXPECT_NE(std::find(callback.begin(), callback.end(), 33160), callback.end());
  EXPECT_EQ(player_menu::CommandIds(player_menu::Popup(player_menu::kCommand)), (std::vector<int>{32995, 33040, 33028}));
  EXPECT_TRUE(player_menu::Popup(5).empty());
}

}  // namespace
