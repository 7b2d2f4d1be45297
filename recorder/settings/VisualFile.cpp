// Visual.xml: tabs, list columns, bars, fonts, list drawing, information bar, status bar, tray,
// then the column format, the display templates and the sort menu.

#include "recorder/settings/ColumnElements.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/SettingsBinder.h"
#include "recorder/settings/SettingsRecords.h"

namespace qvl::settings {
namespace {

using S = RecorderSettings;

// Walks the built-in kinds rather than the file, so a column the file lacks is still added with
// its defaults, and nodes with unknown keys are ignored. The index in `kinds` becomes the entry's
// kind number, which WriteColumnTable uses to find the key again; reordering the defaults
// therefore renumbers the kinds.
void ReadColumnTable(const SettingsTree* root, const wchar_t* prefix,
                     std::span<const ColumnSettingTable::Default> kinds, ColumnSettingTable& table) {
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    const ColumnSettingTable::Default& d = kinds[kind];
    // The prefix brings its own dot, so prefix and key join into a dotted path. A missing node
    // gives null, and the getters below then hand out the defaults.
    const SettingsTree* node = GetChildNode(root, prefix + WidenAscii(d.key));
    bool shown = d.shown;
    std::wstring caption;
    int align = d.align, width = d.width;
    GetAttribute(node, L"enable", shown, d.shown);
    GetAttrText(node, L"name", caption, d.caption);
    GetAttribute(node, L"align", align, d.align);
    GetAttribute(node, L"width", width, d.width);
    table.Add(shown, caption, static_cast<int>(kind), align, width);
  }
}

// Stores an entry under the key its kind number selects, whatever its position in the table.
void WriteColumnTable(SettingsTree* root, const wchar_t* prefix,
                      std::span<const ColumnSettingTable::Default> kinds, const ColumnSettingTable& table) {
  for (const ColumnSetting& column : table.Entries()) {
    // The kind indexes `kinds` just below, so a number outside it is skipped instead of reading
    // past the array.
    if (column.kind < 0 || column.kind >= static_cast<int>(kinds.size())) continue;
    SettingsTree* node = PutChildNode(root, prefix + WidenAscii(kinds[column.kind].key));
    PutAttribute(node, L"enable", column.enable != 0);
    PutAttribute(node, L"name", column.name);
    PutAttribute(node, L"align", static_cast<std::int32_t>(column.align));
    PutAttribute(node, L"width", static_cast<std::int32_t>(column.width));
  }
}

// Saving walks the table's own entries, while loading walks the built-in tabs. A tab missing from
// the file is thus still added: shown, under its default name and with its number on.
void ExchangeMainTabs(const SettingsBinder& b, MainTabTable& tabs) {
  if (b.Writing()) {
    for (const MainTabTable::Entry& tab : tabs.Entries()) {
      const char* key = MainTabTable::KindKey(tab.kind);
      // A kind without a key has no place in the file and is left out.
      if (!key) continue;
      SettingsTree* node = b.Node(L"maintab." + WidenAscii(key));
      PutAttribute(node, L"enable", tab.enable);
      PutAttribute(node, L"name", tab.name);
      PutAttribute(node, L"number", tab.number != 0);
    }
    return;
  }
  const MainTabTable defaults = MainTabTable::Defaults();
  for (const MainTabTable::Entry& d : defaults.Entries()) {
    const SettingsTree* node = b.Node(L"maintab." + WidenAscii(MainTabTable::KindKey(d.kind)));
    bool shown = true;
    std::wstring caption;
    std::int32_t number = 1;
    GetAttribute(node, L"enable", shown, true);
    GetAttribute(node, L"name", caption, d.name);
    GetAttrFlag(node, L"number", number, true);
    tabs.Add(shown, caption, d.kind, number);
  }
}

// Works from the root and the full path, since fonts have their own node functions. The fallback
// plays a part only when loading.
void ExchangeFont(const SettingsBinder& b, const wchar_t* path, FontSetting& font, const LOGFONTW& fallback) {
  if (b.Writing()) WriteLogFontNode(b.Root(), path, font.font, font.point);
  else ReadLogFontNode(b.Root(), path, font.font, font.point, fallback);
}

// Loads the column format, the templates and the sort menu. A list still empty after reading gets
// the built-in entries, so a user who deletes the last template or sort entry finds the defaults
// back after the next load.
void ReadTemplatesAndSortMenu(const SettingsTree* root, S& s) {
  ReadColumnNodes(GetChildNode(root, L"format"), s.columnFormat);
  // The count is tested after reading, so an absent node and one without usable columns end alike.
  if (s.columnFormat.GetCount() == 0) MakeTemplateOneLineSimple(s.columnFormat);

  ForEachChild(GetChildNode(root, L"template"), L"item", [&](const SettingsTree& node) {
    // A fresh item per node keeps one template's columns from carrying over into the next.
    TemplateItem item;
    GetAttrFlag(&node, L"enable", item.check, false);
    GetAttrText(&node, L"name", item.name, L"テンプレート");
    ReadColumnNodes(&node, item.columns);
    s.templates.Add(item);
  });
  if (s.templates.GetCount() == 0) S::AddDefaultTemplates(s.templates);

  const SettingsTree* sort = GetChildNode(root, L"sort");
  GetAttrFlag(sort, L"enable", s.sortEnable, true);
  GetAttribute(sort, L"index", s.sortIndex, 0);
  GetAttrFlag(sort, L"toggle", s.sortToggle, false);
  ForEachChild(sort, L"item", [&](const SettingsTree& node) {
    MenuSortItem item;
    GetAttrFlag(&node, L"enable", item.check, false);
    GetAttrText(&node, L"name", item.name, L"ソート");
    // An entry without these attributes gets -1 for its three targets, descending off and toggle
    // on.
    item.targets = ReadIntTriple(&node, L"terget", {-1, -1, -1});  // spelled so in the file
    item.descending = ReadIntTriple(&node, L"greater", {0, 0, 0});
    item.toggle = ReadIntTriple(&node, L"toggle", {1, 1, 1});
    s.sortMenu.Add(item);
  });
  if (s.sortMenu.GetCount() == 0) S::AddDefaultSortMenu(s.sortMenu);
}

std::wstring Triple(const std::array<int, 3>& v) { return JoinInt3(v[0], v[1], v[2]); }

// The counterpart of ReadTemplatesAndSortMenu. Entries go in through AddChildNode because they
// share one path and need a node apiece; the single "format" and "sort" nodes are put by name.
void WriteTemplatesAndSortMenu(SettingsTree* root, const S& s) {
  WriteColumnNodes(PutChildNode(root, L"format"), s.columnFormat);
  const int templates = s.templates.GetCount();
  for (int i = 0; i < templates; ++i) {
    TemplateItem item;
    // The count was taken once before the loop, so an index GetAt refuses is skipped rather than
    // written as an empty item.
    if (!s.templates.GetAt(i, item)) continue;
    SettingsTree* node = AddChildNode(root, L"template.item");
    PutAttribute(node, L"enable", item.check != 0);
    PutAttribute(node, L"name", item.name);
    WriteColumnNodes(node, item.columns);
  }
  SettingsTree* sort = PutChildNode(root, L"sort");
  PutAttribute(sort, L"enable", s.sortEnable != 0);
  PutAttribute(sort, L"index", static_cast<std::int32_t>(s.sortIndex));
  PutAttribute(sort, L"toggle", s.sortToggle != 0);
  const int entries = s.sortMenu.GetCount();
  for (int i = 0; i < entries; ++i) {
    MenuSortItem item;
    if (!s.sortMenu.GetAt(i, item)) continue;
    SettingsTree* node = AddChildNode(sort, L"item");
    PutAttribute(node, L"enable", item.check != 0);
    PutAttribute(node, L"name", item.name);
    // This key has to match the reader's spelling; otherwise saved targets would come back as -1.
    PutAttribute(node, L"terget", Triple(item.targets));
    PutAttribute(node, L"greater", Triple(item.descending));
    PutAttribute(node, L"toggle", Triple(item.toggle));
  }
}

// Both directions of the look settings, in file order.
void ExchangeLook(const SettingsBinder& b, S& s, const S& d) {
  // Fonts are the exception here: their fallback is the environment's dialog font, not a member of
  // `d`.
  const LOGFONTW& fallback = s.Environment().dialogFont;
  // One row ties an attribute to its member and its default for loading and saving alike, so a new
  // setting needs a single line. `node` is reassigned before a new group; a row moved past the
  // next b.Node call would end up under another path.
  SettingsTree* node = b.Node(L"menu.show");
  b.Flag(node, L"menu", s.menuShowMenu, d.menuShowMenu);
  b.Flag(node, L"tool", s.menuShowTool, d.menuShowTool);
  b.Flag(node, L"header", s.menuShowHeader, d.menuShowHeader);
  node = b.Node(L"menu.subtab");
  b.Flag(node, L"channel", s.menuSubtabChannel, d.menuSubtabChannel);
  b.Flag(node, L"favorite", s.menuSubtabFavorite, d.menuSubtabFavorite);
  node = b.Node(L"menu.multiline");
  b.Flag(node, L"main", s.menuMultilineMain, d.menuMultilineMain);
  b.Flag(node, L"channel", s.menuMultilineChannel, d.menuMultilineChannel);
  b.Flag(node, L"favorite", s.menuMultilineFavorite, d.menuMultilineFavorite);
  node = b.Node(L"menu.window");
  b.Flag(node, L"snap", s.menuWindowSnap, d.menuWindowSnap);
  b.Flag(node, L"top", s.menuWindowTop, d.menuWindowTop);
  node = b.Node(L"dialog");
  b.Int(node, L"main", s.dialogMain, d.dialogMain);
  b.Int(node, L"list", s.dialogList, d.dialogList);
  b.Int(node, L"format", s.dialogFormat, d.dialogFormat);

  ExchangeFont(b, L"font.main", s.fontMain, fallback);
  ExchangeFont(b, L"font.channel", s.fontChannel, fallback);
  ExchangeFont(b, L"font.favorite", s.fontFavorite, fallback);
  ExchangeFont(b, L"font.list", s.fontList, fallback);
  ExchangeFont(b, L"font.header", s.fontHeader, fallback);
  ExchangeFont(b, L"font.info", s.fontInfo, fallback);
  ExchangeFont(b, L"font.status", s.fontStatus, fallback);

  node = b.Node(L"list.line");
  b.Int(node, L"space", s.listLineSpace, d.listLineSpace);
  b.Int(node, L"between", s.listLineBetween, d.listLineBetween);
  node = b.Node(L"list.link");
  b.Flag(node, L"enable", s.listLinkEnable, d.listLinkEnable);
  b.Colour(node, L"color", s.listLinkColor, d.listLinkColor);
  b.Flag(node, L"under", s.listLinkUnder, d.listLinkUnder);
  node = b.Node(L"list.gradient");
  b.Flag(node, L"enable", s.listGradientEnable, d.listGradientEnable);
  b.Int(node, L"border", s.listGradientBorder, d.listGradientBorder);
  node = b.Node(L"list.gridH");
  b.Flag(node, L"enable", s.listGridHEnable, d.listGridHEnable);
  b.Int(node, L"type", s.listGridHType, d.listGridHType);
  b.Colour(node, L"color", s.listGridHColor, d.listGridHColor);
  node = b.Node(L"list.gridV");
  b.Flag(node, L"enable", s.listGridVEnable, d.listGridVEnable);
  b.Int(node, L"type", s.listGridVType, d.listGridVType);
  b.Colour(node, L"color", s.listGridVColor, d.listGridVColor);
  node = b.Node(L"list.default");
  b.Colour(node, L"text", s.listDefaultText, d.listDefaultText);
  b.Colour(node, L"bg", s.listDefaultBg, d.listDefaultBg);
  node = b.Node(L"list.select");
  b.Flag(node, L"alpha", s.listSelectAlpha, d.listSelectAlpha);
  b.Flag(node, L"focus", s.listSelectFocus, d.listSelectFocus);
  b.Flag(node, L"enableText", s.listSelectEnableText, d.listSelectEnableText);
  b.Colour(node, L"text", s.listSelectText, d.listSelectText);
  b.Flag(node, L"enableBg", s.listSelectEnableBg, d.listSelectEnableBg);
  b.Colour(node, L"bg", s.listSelectBg, d.listSelectBg);
  node = b.Node(L"list.download");
  b.Colour(node, L"wait", s.listDownloadWait, d.listDownloadWait);
  b.Colour(node, L"connect", s.listDownloadConnect, d.listDownloadConnect);
  b.Colour(node, L"run", s.listDownloadRun, d.listDownloadRun);

  node = b.Node(L"info");
  b.Flag(node, L"channel", s.infoChannel, d.infoChannel);
  b.Flag(node, L"download", s.infoDownload, d.infoDownload);
  b.Text(node, L"format", s.infoFormat, d.infoFormat);
  b.Int(node, L"line", s.infoLine, d.infoLine);
  b.Flag(node, L"enableText", s.infoEnableText, d.infoEnableText);
  b.Colour(node, L"text", s.infoText, d.infoText);
  b.Flag(node, L"enableBg", s.infoEnableBg, d.infoEnableBg);
  b.Colour(node, L"bg", s.infoBg, d.infoBg);
  node = b.Node(L"status");
  b.Text(node, L"format", s.statusFormat, d.statusFormat);
  b.Int(node, L"time", s.statusTime, d.statusTime);
  b.Int(node, L"interval", s.statusInterval, d.statusInterval);
  node = b.Node(L"tasktray");
  b.Flag(node, L"enable", s.tasktrayEnable, d.tasktrayEnable);
  b.Flag(node, L"minimize", s.tasktrayMinimize, d.tasktrayMinimize);
  b.Flag(node, L"close", s.tasktrayClose, d.tasktrayClose);
  b.Flag(node, L"start", s.tasktrayStart, d.tasktrayStart);
}

}  // namespace

// Loads the look of the program in the order SaveVisualXml writes it. When the tree has no "root"
// element, `root` is null and the attribute getters answer with their defaults, so the method
// needs no error path of its own.
void RecorderSettings::ReadVisualXml() {
  SettingsTree tree;
  ReadTree(kVisualFile, tree);
  SettingsTree* root = GetChildNode(&tree, L"root");
  // A file without a version attribute counts as the current version.
  GetAttribute(root, L"version", visualVersion, kCurrentVersion);
  // A freshly constructed object supplies the fallback values for ExchangeLook, which keeps those
  // defaults in one place, the class itself.
  const RecorderSettings defaults(environment_);
  // Loading assigns text members that other threads may be fetching, so this binder is given the
  // text mutex; the one in SaveVisualXml, which changes no members, gets none.
  SettingsBinder binder(root, false, &textMutex_);
  ExchangeMainTabs(binder, mainTabs);
  ReadColumnTable(root, L"download.", ColumnSettingTable::DownloadDefaults(), downloadColumns);
  // This node sits beside the column nodes under the same parent, so no column key may be
  // "stretch".
  GetAttrFlag(GetChildNode(root, L"download.stretch"), L"enable", downloadStretch, true);
  ReadColumnTable(root, L"filter.", ColumnSettingTable::FilterDefaults(), filterColumns);
  GetAttrFlag(GetChildNode(root, L"filter.stretch"), L"enable", filterStretch, true);
  ExchangeLook(binder, *this, defaults);
  ReadTemplatesAndSortMenu(root, *this);
}

// Reuses one item for the presets: `check` stays 1, so they all start enabled, while name and
// columns are set anew in each round. This needs preset.make to replace the columns rather than
// append to them, and Add to store a copy.
void RecorderSettings::AddDefaultTemplates(ListData<TemplateItem>& list) {
  TemplateItem item;
  item.check = 1;
  for (const DefaultTemplate& preset : DefaultTemplates()) {
    item.name = preset.name;
    preset.make(item.columns);
    list.Add(item);
  }
}

void RecorderSettings::AddDefaultSortMenu(ListData<MenuSortItem>& list) {
  // The numbers follow the order targets, descending, toggle: here the third target, 21, is the
  // one marked descending.
  list.Add({1, L"フィルタ>リスナー", {-1, 6, 21}, {0, 0, 1}, {1, 1, 1}});
  list.Add({1, L"リスナー", {-1, -1, 6}, {0, 0, 0}, {1, 1, 1}});
}

// Builds a new tree instead of editing the old file, so elements this code does not know disappear
// at the first save. The version written is kCurrentVersion, whatever visualVersion was loaded.
bool RecorderSettings::SaveVisualXml() {
  SettingsTree tree;
  SettingsTree* root = PutChildNode(&tree, L"root");
  PutAttribute(root, L"version", static_cast<std::int32_t>(kCurrentVersion));
  SettingsBinder binder(root, true);
  ExchangeMainTabs(binder, mainTabs);
  WriteColumnTable(root, L"download.", ColumnSettingTable::DownloadDefaults(), downloadColumns);
  PutAttribute(PutChildNode(root, L"download.stretch"), L"enable", downloadStretch != 0);
  WriteColumnTable(root, L"filter.", ColumnSettingTable::FilterDefaults(), filterColumns);
  PutAttribute(PutChildNode(root, L"filter.stretch"), L"enable", filterStretch != 0);
  // ExchangeLook takes a defaults argument in both directions; passing the object itself spares a
  // save from constructing a second one.
  ExchangeLook(binder, *this, *this);
  WriteTemplatesAndSortMenu(root, *this);
  return WriteXmlFile(tree, PathOf(kVisualFile));
}

}  // namespace qvl::settings
