/*
 * Turns the current settings into menu tables, using constant tables that tie each command id to a
 * setting value or flag. A radio submenu ticks the entry whose value equals the setting, and a
 * toggle entry ticks from the flag its row points to. MainMenu joins the smaller builders' tables
 * under four headings, while SystemMenu goes from system id to menu command to toggle row, so both
 * menus read the same flag. The settings are only read and no state is kept between calls, so a
 * changed setting shows once the table is built again.
 */
#include "recorder/window/MainMenus.h"

#include <algorithm>
#include <array>

#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/WindowMessages.h"

namespace mainmenu {

namespace {

using qvl::ui::MenuItemSpec;
using R = RecorderSettings;

// The row order is the order on screen, and RefreshMenu passes its labels in the same order. A
// setting of 10 ticks 32804; a setting of 7 matches no row and leaves the whole group without a
// tick.
constexpr RadioEntry kInterval[] = {{32799, 1}, {32800, 2},  {32801, 3},  {32802, 4},  {32803, 5},
                                    {32804, 10}, {32805, 15}, {32806, 20}, {32807, 25}, {32808, 30}};
// The values are thresholds except the last: 999 belongs to the label that says ended channels are
// not deleted. A new row needs a new label at the same position in RefreshMenu.
constexpr RadioEntry kDelete[] = {{33167, 1},  {33168, 2},  {33169, 3},   {33170, 4},  {33171, 5},
                                  {33172, 10}, {33173, 50}, {33174, 100}, {33175, 999}};
// Zero is a real value here, stored by 33191. It is not to be confused with the 0 that RadioIdOf
// returns as an id when nothing matches.
constexpr RadioEntry kDrop[] = {{33191, 0}, {33192, 1}, {33193, 2}, {33194, 3}, {33195, 4}};

// The member pointer lets one piece of code read any of these flags. A command must have a row
// here before a menu builder may pass it to Toggle, which uses the row it finds without a null
// check.
constexpr ToggleEntry kToggles[] = {
    {kCmdAutoRefreshAtStart, &R::refreshAutoStart, 0},
    {kCmdNotifyNew, &R::notifyBaseNew, 0},
    {kCmdNotifyFavorite, &R::notifyBaseFavorite, 0},
    {kCmdNotifySuccess, &R::notifyBaseSuccess, 0},
    {kCmdNotifyFail, &R::notifyBaseFail, 0},
    {kCmdFirstRefreshNew, &R::refreshFirstNew, 0},
    {kCmdToggleMenuBar, &R::menuShowMenu, kSysMenuBar},
    {kCmdToggleToolBar, &R::menuShowTool, kSysToolBar},
    {kCmdToggleChannelSubTabs, &R::menuSubtabChannel, kSysChannelSubTabs},
    {kCmdToggleFavoriteSubTabs, &R::menuSubtabFavorite, kSysFavoriteSubTabs},
    {kCmdToggleListHeader, &R::menuShowHeader, kSysListHeader},
    {kCmdMultilineMain, &R::menuMultilineMain, 0},
    {kCmdMultilineChannel, &R::menuMultilineChannel, 0},
    {kCmdMultilineFavorite, &R::menuMultilineFavorite, 0},
    {kCmdSnap, &R::menuWindowSnap, kSysSnap},
    {kCmdTopmost, &R::menuWindowTop, kSysTopmost},
};

// Has to agree with the systemId column of kToggles for the entries that are toggles. The others,
// such as kSysOptions, appear only here because they have no flag to show.
constexpr std::pair<int, int> kSystemCommands[] = {
    {kSysMenuBar, kCmdToggleMenuBar},         {kSysToolBar, kCmdToggleToolBar},
    {kSysChannelSubTabs, kCmdToggleChannelSubTabs}, {kSysFavoriteSubTabs, kCmdToggleFavoriteSubTabs},
    {kSysListHeader, kCmdToggleListHeader},   {kSysSnap, kCmdSnap},
    {kSysTopmost, kCmdTopmost},               {kSysDisplaySettings, kCmdDisplaySettings},
    {kSysOptions, kCmdOptions},               {kSysNotificationLog, kCmdNotificationLog},
    {kSysAbout, kCmdAbout},                   {kSysExit, kCmdExit},
};

constexpr ToolButton kButtons[] = {
    {kCmdToolRefresh, L"更新", L"更新(&R)"},          {kCmdToolNotify, L"通知", L"通知(&N)"},
    {kCmdToolSort, L"ソート", L"ソート(&S)"},         {kCmdToolTemplate, L"テンプレート", L"テンプレート(&P)"},
    {kCmdToolView, L"表示", L"表示(&V)"},             {kCmdToolOption, L"オプション", L"オプション(&O)"},
};

MenuItemSpec Item(int id, const wchar_t* text) { return {id, text}; }

// Marks the item as checkable even when it is not checked, so an entry that is off still differs
// from a plain command.
MenuItemSpec Check(int id, const wchar_t* text, bool checked) {
  MenuItemSpec item{id, text, checked};
  item.checkable = true;
  return item;
}

// The check from the toggle's own setting.
MenuItemSpec Toggle(const R& s, int id, const wchar_t* text) { return Check(id, text, s.*FindToggle(id)->setting != 0); }

// Labels are paired with rows by index, so texts must hold at least as many entries as group. The
// returned item has children but no text of its own; Submenu adds that.
MenuItemSpec Radio(std::span<const RadioEntry> group, const std::vector<const wchar_t*>& texts, int value) {
  MenuItemSpec sub;
  // For an unknown value this is 0, which equals no id in the groups, so no child is ticked.
  const int checked = RadioIdOf(group, value);
  for (std::size_t i = 0; i < group.size(); ++i) sub.children.push_back(Check(group[i].id, texts[i], group[i].id == checked));
  return sub;
}

// Takes sub by value so that the heading can be set on a copy and the children stay as Radio built
// them.
MenuItemSpec Submenu(const wchar_t* text, MenuItemSpec sub) {
  sub.text = text;
  return sub;
}

const MenuItemSpec kSeparator = MenuItemSpec::Separator();

}  // namespace

std::span<const RadioEntry> IntervalRadio() { return kInterval; }
std::span<const RadioEntry> DeleteRadio() { return kDelete; }
std::span<const RadioEntry> DropRadio() { return kDrop; }

// The first matching row wins, so values within a group should be distinct for each entry to be
// tickable.
int RadioIdOf(std::span<const RadioEntry> group, int value) {
  auto it = std::find_if(group.begin(), group.end(), [value](const RadioEntry& e) { return e.value == value; });
  return it == group.end() ? 0 : it->id;
}

std::span<const ToggleEntry> Toggles() { return kToggles; }

// Searches the rows in order and returns a pointer into the constant table, which stays valid for
// the whole run and must not be freed. Null means the command is not a toggle, which SystemMenu
// uses to choose a plain item.
const ToggleEntry* FindToggle(int id) {
  for (const auto& toggle : kToggles) {
    if (toggle.id == id) return &toggle;
  }
  return nullptr;
}

// The conditions are tested in order of precedence: a requested stop hides the effect of
// observeEnabled, and both hide the thread's state. For example, a stop request with
// observeEnabled set still leaves startEnabled true.
RefreshItemStates ComputeRefreshItemStates(bool stopRequested, bool observeEnabled, bool threadRunning,
                                           bool singleRefreshPending) {
  RefreshItemStates states;
  if (stopRequested) {
    states.autoEnabled = false;
  } else if (observeEnabled) {
    states.autoEnabled = false;
    states.startEnabled = false;
  } else {
    // Only this branch can set the tick; in the two above it keeps its default of false even while
    // the thread runs.
    states.autoChecked = threadRunning;
    // A single refresh on its way is not the automatic one.
    if (singleRefreshPending) states.autoEnabled = false;
  }
  return states;
}

Table RefreshMenu(const R& s, const RefreshItemStates& refresh, bool withRefreshEntry) {
  Table table;
  if (withRefreshEntry) {
    table.push_back(Item(kCmdRefresh, L"チャンネルリスト更新(&N) - メインタブダブルクリック\tF5"));
    table.push_back(kSeparator);
  }
  // The tick and the enabled state are independent: a running refresh with a single one pending is
  // shown ticked but greyed.
  MenuItemSpec autoRefresh = Check(kCmdAutoRefresh, L"自動更新(&A)", refresh.autoChecked);
  autoRefresh.enabled = refresh.autoEnabled;
  table.push_back(autoRefresh);
  table.push_back(kSeparator);
  table.push_back(Submenu(L"自動更新間隔(&P)",
                          Radio(kInterval, {L"1分(&1)", L"2分(&2)", L"3分(&3)", L"4分(&4)", L"5分(&5)", L"10分(&6)",
                                            L"15分(&7)", L"20分(&8)", L"25分(&9)", L"30分(&0)"},
                                s.refreshAutoInterval)));
  MenuItemSpec atStart = Toggle(s, kCmdAutoRefreshAtStart, L"起動時に自動更新を開始する(&T)");
  // Only the ability to change the entry is affected; its tick still shows the stored setting.
  atStart.enabled = refresh.startEnabled;
  table.push_back(atStart);
  table.push_back(kSeparator);
  table.push_back(Submenu(L"終了チャンネルの判定(&B)",
                          Radio(kDrop,
                                {L"更新時に掲載されていないチャンネル(&1)", L"2回以上更新時に掲載されていないチャンネル(&2)",
                                 L"3回以上(&3)", L"4回以上(&4)", L"5回以上(&5)"},
                                s.refreshDropDrop)));
  table.push_back(Submenu(L"終了チャンネルの自動削除（更新時）(&D)",
                          Radio(kDelete,
                                {L"全て削除(&1)", L"2回以上終了判定されたチャンネル(&2)", L"3回以上(&3)", L"4回以上(&4)",
                                 L"5回以上(&5)", L"10回以上(&6)", L"50回以上(&7)", L"100回以上(&8)", L"削除しない(&9)"},
                                s.refreshDropDelete)));
  table.push_back(Item(kCmdClearEnded, L"終了チャンネルをクリアする(&Q)"));
  return table;
}

Table NotifyMenu(const R& s) {
  return {Item(kCmdNotificationLog, L"通知ログ(&L)..."),
          kSeparator,
          Toggle(s, kCmdNotifyNew, L"新着チャンネル(&N)"),
          Toggle(s, kCmdNotifyFavorite, L"フィルタの新着通知(&F)"),
          kSeparator,
          Toggle(s, kCmdNotifySuccess, L"チャンネルリスト更新成功(&S)"),
          Toggle(s, kCmdNotifyFail, L"チャンネルリスト更新失敗(&E)"),
          kSeparator,
          Toggle(s, kCmdFirstRefreshNew, L"初回更新時にすべてのチャンネルを新着にする(&R)"),
          Item(kCmdMarkAllNew, L"終了していないすべてのチャンネルを新着にする(&E)")};
}

// Ids and sortIndex count the offered entries, not the positions in the list. With an unchecked A
// followed by usable B and C, B gets kCmdSortFirst and C gets kCmdSortFirst + 1, and a sortIndex
// of 1 ticks C. Code that maps a command back to its entry has to skip the same entries.
Table SortMenu(const ListData<MenuSortItem>& list, int sortIndex, int* added) {
  Table table{Item(kCmdSortSettings, L"ソートの設定(&C)...")};
  int n = 0;
  for (const auto& entry : list.Items()) {
    // Keeps the ids within kCmdSortFirst to kCmdSortFirst + 49.
    if (n == kMaxListedEntries) break;
    // An entry whose targets are all -1 has nothing to sort by. all_of is also true for an empty
    // list, so an entry without targets is skipped too.
    if (!entry.check || std::all_of(entry.targets.begin(), entry.targets.end(), [](int t) { return t == -1; })) continue;
    // Added with the first offered entry, so an empty list leaves no separator dangling under the
    // settings command.
    if (n == 0) table.push_back(kSeparator);
    table.push_back(Check(kCmdSortFirst + n, entry.name.c_str(), n == sortIndex));
    ++n;
  }
  if (added) *added = n;
  return table;
}

// Numbers entries as SortMenu does, by position among the checked ones and up to the same limit,
// but ticks none because a template is not a lasting choice here.
Table TemplateMenu(const ListData<TemplateItem>& list, int* added) {
  Table table{Item(kCmdTemplateSettings, L"テンプレートの設定(&C)...")};
  int n = 0;
  for (const auto& entry : list.Items()) {
    if (n == kMaxListedEntries) break;
    if (!entry.check) continue;
    if (n == 0) table.push_back(kSeparator);
    table.push_back({kCmdTemplateFirst + n, entry.name});
    ++n;
  }
  if (added) *added = n;
  return table;
}

Table ViewMenu(const R& s) {
  return {Item(kCmdDisplaySettings, L"表示の設定(&V)..."),
          kSeparator,
          Toggle(s, kCmdToggleMenuBar, L"メニューバー(&G)"),
          Toggle(s, kCmdToggleToolBar, L"ツールバー(&T)"),
          Toggle(s, kCmdToggleChannelSubTabs, L"チャンネルタブ(&N)"),
          Toggle(s, kCmdToggleFavoriteSubTabs, L"お気に入りタブ(&O)"),
          Toggle(s, kCmdToggleListHeader, L"リストヘッダ(&H)"),
          kSeparator,
          Toggle(s, kCmdMultilineMain, L"メインタブの複数列表示(&A)"),
          Toggle(s, kCmdMultilineChannel, L"チャンネルタブの複数列表示(&C)"),
          Toggle(s, kCmdMultilineFavorite, L"お気に入りタブの複数列表示(&F)"),
          kSeparator,
          Toggle(s, kCmdSnap, L"ウィンドウスナップ(&W)"),
          Toggle(s, kCmdTopmost, L"常に手前に表示(&M)")};
}

Table OptionMenu() {
  return {Item(kCmdOptions, L"全般の設定(&C)..."), kSeparator, Item(kCmdAbout, L"バージョン情報(&I)..."), kSeparator,
          Item(kCmdExit, L"終了(&Q)")};
}

Table MainMenu(const R& s, const RefreshItemStates& refresh) {
  Table refreshMenu = RefreshMenu(s, refresh, true);
  Table view = ViewMenu(s);
  // The sort and template entries follow the display settings' entry.
  view.insert(view.begin() + 1, {Item(kCmdSortMenu, L"ソート(&S)"), Item(kCmdTemplateMenu, L"テンプレート(&P)")});
  Table options = OptionMenu();
  // Inserting before the last item keeps the exit command at the bottom, with the new separator
  // between it and the debugging entries.
  options.insert(options.end() - 1, {Item(kCmdDebug1, L"デバッグ1"), Item(kCmdDebug2, L"デバッグ2"), kSeparator});
  MenuItemSpec top[4];
  top[0].text = L"更新(&R)";
  // The tables are moved into the headings; refreshMenu, view and options must not be read after
  // this.
  top[0].children = std::move(refreshMenu);
  top[1].text = L"通知(&N)";
  top[1].children = NotifyMenu(s);
  top[2].text = L"表示(&V)";
  top[2].children = std::move(view);
  top[3].text = L"オプション(&O)";
  top[3].children = std::move(options);
  return Table(std::begin(top), std::end(top));
}

Table SystemMenu(const R& s) {
  // Checked from the setting of the menu command the entry stands for.
  auto entry = [&s](int systemId, const wchar_t* text) {
    // Two lookups: kSysSnap gives kCmdSnap, whose row points to menuWindowSnap. kSysAbout gives
    // kCmdAbout, which has no row, so the entry becomes a plain item.
    const ToggleEntry* toggle = FindToggle(MenuCommandOfSystemCommand(systemId));
    return toggle ? Check(systemId, text, s.*toggle->setting != 0) : Item(systemId, text);
  };
  // The closing separator divides these entries from whatever follows them in the system menu.
  return {entry(kSysMenuBar, L"メニューバー(&G)"),
          entry(kSysToolBar, L"ツールバー(&T)"),
          entry(kSysChannelSubTabs, L"チャンネルタブ(&S)"),
          entry(kSysFavoriteSubTabs, L"お気に入りタブ(&O)"),
          entry(kSysListHeader, L"リストヘッダ(&H)"),
          kSeparator,
          entry(kSysSnap, L"ウィンドウスナップ(&W)"),
          entry(kSysTopmost, L"常に手前に表示(&M)"),
          kSeparator,
          entry(kSysDisplaySettings, L"表示の設定(&V)..."),
          entry(kSysOptions, L"全般の設定(&C)..."),
          kSeparator,
          entry(kSysNotificationLog, L"通知ログ(&L)..."),
          entry(kSysAbout, L"バージョン情報(&I)..."),
          kSeparator,
          entry(kSysExit, L"終了(&Q)"),
          kSeparator};
}

int MenuCommandOfSystemCommand(int systemCommand) {
  // Windows uses the low four bits of a system command internally, so they are cleared before
  // comparing: 0x1233 is looked up as 0x1230. Ids in kSystemCommands therefore need those bits to
  // be zero, or they would not match.
  const int masked = systemCommand & ~0xF;
  for (const auto& [sys, command] : kSystemCommands) {
    if (sys == masked) return command;
  }
  return 0;
}

std::span<const ToolButton> ToolButtons() { return kButtons; }

}  // namespace mainmenu
