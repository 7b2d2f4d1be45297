#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types/WinTypes.h"
#include "platform/ui/MenuTable.h"
#include "recorder/channels/MenuSortItem.h"
#include "recorder/settings/ListData.h"
#include "recorder/settings/TemplateItem.h"

namespace qvl::settings {
class RecorderSettings;
}

// The main window's menus as tables: menu 129, the tool bar's drop-downs, the chevron's
// submenus and the system menu, each built fresh from the current settings.
namespace mainmenu {

using qvl::settings::RecorderSettings;
using Table = std::vector<qvl::ui::MenuItemSpec>;

// A radio group: command id and the value it stores.
struct RadioEntry {
  int id;
  int value;
};
std::span<const RadioEntry> IntervalRadio();  // refresh.auto interval (minutes)
std::span<const RadioEntry> DeleteRadio();    // refresh.drop delete (refreshes)
std::span<const RadioEntry> DropRadio();      // refresh.drop drop
// The id whose value this is; 0 when the value is not in the group.
int RadioIdOf(std::span<const RadioEntry> group, int value);

// A command that inverts a flag setting; systemId 0 when the system menu has no entry for it.
struct ToggleEntry {
  int id;
  qvl::BOOL RecorderSettings::*setting;
  int systemId;
};
std::span<const ToggleEntry> Toggles();
const ToggleEntry* FindToggle(int id);

// The states of the automatic-refresh entries of the refresh menu.
struct RefreshItemStates {
  bool autoEnabled = true;
  bool autoChecked = false;
  bool startEnabled = true;
};
RefreshItemStates ComputeRefreshItemStates(bool stopRequested, bool observeEnabled, bool threadRunning,
                                           bool singleRefreshPending);

// Menu 129 with the two debugging entries; the sort and template entries are plain items
// until their lists give them submenus.
Table MainMenu(const RecorderSettings& s, const RefreshItemStates& refresh);
Table RefreshMenu(const RecorderSettings& s, const RefreshItemStates& refresh, bool withRefreshEntry);
Table NotifyMenu(const RecorderSettings& s);
// "ソートの設定(&C)..." then the offered entries from 35700; added counts them.
Table SortMenu(const ListData<MenuSortItem>& list, int sortIndex, int* added = nullptr);
// "テンプレートの設定(&C)..." then the checked templates from 35600; added counts them.
Table TemplateMenu(const ListData<TemplateItem>& list, int* added = nullptr);
Table ViewMenu(const RecorderSettings& s);
Table OptionMenu();

// What the system menu gets at its top, ids below 0xF000.
Table SystemMenu(const RecorderSettings& s);
// The menu command of a system-menu entry (low four bits masked); 0 for other system commands.
int MenuCommandOfSystemCommand(int systemCommand);

// The tool bar's six buttons in order.
struct ToolButton {
  int id;
  const wchar_t* tooltip;
  const wchar_t* chevronTitle;  // the submenu the chevron offers for a hidden button
};
std::span<const ToolButton> ToolButtons();

inline constexpr int kMaxListedEntries = 50;

}  // namespace mainmenu
