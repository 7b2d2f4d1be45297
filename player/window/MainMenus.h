#pragma once

#include <vector>

#include "platform/ui/MenuTable.h"

// The player's menu resource 134: five popups ("Main", "Sub", "BBS", "Callback", "Command").
// Placeholders (32837, 32840, 32855, 32866, 33048) are replaced by the dynamic lists when a menu
// opens. Only "Main" and "BBS" are ever shown; the others list ids for the dispatch tables.
namespace player_menu {

enum Popup { kMain = 0, kSub = 1, kBBS = 2, kCallback = 3, kCommand = 4 };

// Placeholders the dynamic lists replace.
enum Placeholder {
  kZoomPlaceholder = 32837,
  kSizePlaceholder = 32840,
  kAspectPlaceholder = 32855,
  kFilterPlaceholder = 32866,
  kLinkPlaceholder = 33048,
};

std::vector<qvl::ui::MenuItemSpec> Popup(int index);
// Every command id in a popup, submenus included, in order.
std::vector<int> CommandIds(const std::vector<qvl::ui::MenuItemSpec>& table);

}  // namespace player_menu
