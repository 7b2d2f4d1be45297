// Quorvel.xml and Search.txt: the profile values and the yellow-page, block, player and tool lists.

#include <climits>

#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/SettingsBinder.h"
#include "recorder/settings/SettingsRecords.h"
#include "recorder/settings/TextLineFile.h"

namespace qvl::settings {
namespace {

using S = RecorderSettings;

// Only zero and negatives change: 0 and -5 become 1, 30 stays.
void ClampAtLeastOne(int& value) {
  if (value <= 0) value = 1;
}

// Serves both directions: the binder's mode decides whether each call fills yp from the node or
// the node from yp, so names and defaults stand in one place. The last argument is what a missing
// attribute reads as; after renaming an attribute, existing files would fall back to it.
void ExchangeYellowPage(const SettingsBinder& b, SettingsTree* node, CYellowPageItem& yp) {
  b.Bool(node, L"enable", yp.bCheck, false);
  b.Text(node, L"name", yp.wsName, L"YP");
  b.Text(node, L"url", yp.wsURL, L"http://");
  b.Text(node, L"namespace", yp.wsNameSpace, L"");
  b.Bool(node, L"tab", yp.bTab, false);
  // The file stores the opposite of the member: bNoAllList true is saved as all false. Reading
  // needs the second flip, so all false gives bNoAllList true, and a missing attribute, read as
  // true, gives false.
  bool all = !yp.bNoAllList;
  b.Bool(node, L"all", all, true);
  yp.bNoAllList = !all;
  b.Bool(node, L"enableText", yp.bTextColor, false);
  b.Colour(node, L"text", yp.crTextColor, 0);
  b.Bool(node, L"enableBg", yp.bBGColor, false);
  b.Colour(node, L"bg", yp.crBGColor, RGB(255, 255, 255));
}

// Reading does not clear the list first, so it expects an empty one. Writing builds a temporary
// item per entry from the list's getters and passes it to the same exchange routine.
void ExchangeYellowPages(const SettingsBinder& b, CYellowPage& list) {
  if (!b.Writing()) {
    ForEachChild(b.Node(L"yellowPage"), L"item", [&](const SettingsTree& node) {
      CYellowPageItem yp;
      ExchangeYellowPage(b, const_cast<SettingsTree*>(&node), yp);
      list.Add(yp.wsName, yp.wsURL, yp.wsNameSpace, yp.bCheck, yp.bTab, yp.bNoAllList, yp.crTextColor,
               yp.crBGColor, yp.bTextColor, yp.bBGColor);
    });
    // The count is zero for a missing section as well as for a list saved empty, so a user who
    // deletes every yellow page gets the built-in ones at the next load.
    if (list.GetCount() <= 0) S::AddDefaultYellowPages(list);
    return;
  }
  const int count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    CYellowPageItem yp;
    // An index whose name cannot be fetched is skipped before its node is added, so no blank entry
    // reaches the file.
    if (!list.GetName(i, yp.wsName)) continue;
    list.GetUrl(i, yp.wsURL);
    list.GetNameSpace(i, yp.wsNameSpace);
    yp.bCheck = list.GetEnabled(i);
    yp.bTab = list.GetTab(i);
    yp.bNoAllList = list.GetNoAllList(i);
    yp.bTextColor = list.GetTextColorEnabled(i);
    yp.crTextColor = list.GetTextColor(i);
    yp.bBGColor = list.GetBgColorEnabled(i);
    yp.crBGColor = list.GetBgColor(i);
    // The path must match the yellowPage and item names looked up in the reading branch, and each
    // entry needs a node of its own, created here in list order.
    ExchangeYellowPage(b, AddChildNode(b.Root(), L"yellowPage.item"), yp);
  }
}

// BlockList keeps these switches as bits of dwBlock; the binder exchanges them one by one by
// reference, which needs a real bool for each.
struct BlockFlags {
  bool enable, icase, width, download, autoDownload, player, autoPlayer;
};

void ExchangeBlock(const SettingsBinder& b, SettingsTree* node, BlockFlags& f, std::wstring& name,
                   std::wstring& host) {
  b.Bool(node, L"enable", f.enable, false);
  b.Text(node, L"name", name, L"");
  b.Text(node, L"host", host, L"");
  b.Bool(node, L"icase", f.icase, false);
  b.Bool(node, L"width", f.width, false);
  b.Bool(node, L"download", f.download, false);
  b.Bool(node, L"autoDownload", f.autoDownload, false);
  b.Bool(node, L"player", f.player, false);
  b.Bool(node, L"autoPlayer", f.autoPlayer, false);
}

// No defaults are added when nothing was read: an empty block list is a valid choice and stays
// empty.
void ExchangeBlockList(const SettingsBinder& b, BlockList& list) {
  if (!b.Writing()) {
    ForEachChild(b.Node(L"block"), L"item", [&](const SettingsTree& node) {
      BlockFlags f{};
      std::wstring name, host;
      ExchangeBlock(b, const_cast<SettingsTree*>(&node), f, name, host);
      list.Add(BlockList::CItem(f.enable, name, host, f.icase, f.width, f.download, f.autoDownload, f.player,
                                f.autoPlayer));
    });
    return;
  }
  for (BlockList::CItem& item : list.GetItems()) {
    auto bit = [&](std::uint32_t mask) { return (item.dwBlock & mask) != 0; };
    // Initialised by position, so the order must follow the fields of BlockFlags. Swapping two
    // entries would still compile and save one switch under the other's name.
    BlockFlags f{bit(BlockList::kEnable),   bit(BlockList::kIgnoreCase),   bit(BlockList::kIgnoreWidth),
                 bit(BlockList::kDownload), bit(BlockList::kAutoDownload), bit(BlockList::kPlayer),
                 bit(BlockList::kAutoPlayer)};
    ExchangeBlock(b, AddChildNode(b.Root(), L"block.item"), f, item.name, item.host);
  }
}

// verify is the one switch that reads as on when its attribute is missing; the others read as off.
void ExchangePlayer(const SettingsBinder& b, SettingsTree* node, CPlayerListItem& p) {
  b.Flag(node, L"enable", p.bCheck, false);
  b.Text(node, L"path", p.wsPath, L"");
  b.Text(node, L"arg", p.wsArg, L"");
  b.Text(node, L"type", p.wsType, L"");
  b.Flag(node, L"browser", p.bBrowser, false);
  b.Flag(node, L"connect", p.bConnect, false);
  b.Flag(node, L"verify", p.bVerify, true);
}

void ExchangePlayers(const SettingsBinder& b, CPlayerList& list) {
  if (!b.Writing()) {
    ForEachChild(b.Node(L"player"), L"item", [&](const SettingsTree& node) {
      CPlayerListItem p;
      ExchangePlayer(b, const_cast<SettingsTree*>(&node), p);
      // Add takes the four switches first and then type, path and arguments, not the order of the
      // attributes above. Two swapped texts would still compile and load a path as an argument.
      list.Add(p.bCheck, p.bBrowser, p.bConnect, p.bVerify, p.wsType, p.wsPath, p.wsArg);
    });
    // Same rule as for yellow pages: zero entries, for whatever reason, bring back the built-in
    // players.
    if (list.GetCount() <= 0) S::AddDefaultPlayers(list);
    return;
  }
  const int count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    CPlayerListItem p;
    if (!list.GetPath(i, p.wsPath)) continue;
    list.GetArguments(i, p.wsArg);
    list.GetType(i, p.wsType);
    p.bCheck = list.GetEnabled(i);
    p.bBrowser = list.GetBrowser(i);
    p.bConnect = list.GetConnect(i);
    p.bVerify = list.GetVerify(i);
    ExchangePlayer(b, AddChildNode(b.Root(), L"player.item"), p);
  }
}

void ExchangeTool(const SettingsBinder& b, SettingsTree* node, CToolListItem& t) {
  b.Flag(node, L"enable", t.bCheck, false);
  b.Text(node, L"name", t.wsName, L"");
  b.Text(node, L"path", t.wsPath, L"");
  b.Text(node, L"arg", t.wsArg, L"");
  b.Flag(node, L"browser", t.bBrowser, false);
  b.Flag(node, L"connect", t.bConnect, false);
}

// Works like the player list, except that a list read as empty stays empty, since no defaults are
// added.
void ExchangeTools(const SettingsBinder& b, CToolList& list) {
  if (!b.Writing()) {
    ForEachChild(b.Node(L"tool"), L"item", [&](const SettingsTree& node) {
      CToolListItem t;
      ExchangeTool(b, const_cast<SettingsTree*>(&node), t);
      list.Add(t.bCheck, t.bBrowser, t.bConnect, t.wsName, t.wsPath, t.wsArg);
    });
    return;
  }
  const int count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    CToolListItem t;
    if (!list.GetName(i, t.wsName)) continue;
    list.GetPath(i, t.wsPath);
    list.GetArguments(i, t.wsArg);
    t.bCheck = list.GetEnabled(i);
    t.bBrowser = list.GetBrowser(i);
    t.bConnect = list.GetConnect(i);
    ExchangeTool(b, AddChildNode(b.Root(), L"tool.item"), t);
  }
}

// Reading ends in a complete placement in either case: the stored one or the default computed from
// the desktop rectangle, which is used for nothing else.
void ExchangePlacement(const SettingsBinder& b, WINDOWPLACEMENT& wp, const RECT& desktop) {
  if (b.Writing()) {
    SettingsTree* node = b.Node(L"window.windowPlacement");
    // The three header fields are unsigned and cast to one 32-bit type; the coordinates below keep
    // their sign, since a window on a monitor left of the main one has a negative left.
    PutAttribute(node, L"length", static_cast<std::uint32_t>(wp.length));
    PutAttribute(node, L"flags", static_cast<std::uint32_t>(wp.flags));
    PutAttribute(node, L"showCmd", static_cast<std::uint32_t>(wp.showCmd));
    SettingsTree* min = PutChildNode(node, L"ptMinPosition");
    PutAttribute(min, L"x", wp.ptMinPosition.x);
    PutAttribute(min, L"y", wp.ptMinPosition.y);
    SettingsTree* max = PutChildNode(node, L"ptMaxPosition");
    PutAttribute(max, L"x", wp.ptMaxPosition.x);
    PutAttribute(max, L"y", wp.ptMaxPosition.y);
    SettingsTree* rc = PutChildNode(node, L"rcNormalPosition");
    PutAttribute(rc, L"left", wp.rcNormalPosition.left);
    PutAttribute(rc, L"top", wp.rcNormalPosition.top);
    PutAttribute(rc, L"right", wp.rcNormalPosition.right);
    PutAttribute(rc, L"bottom", wp.rcNormalPosition.bottom);
    return;
  }
  // Taken only as a whole: one bad value gives the default placement.
  try {
    const SettingsTree* node = b.Node(L"window.windowPlacement");
    // Filled separately and copied to wp only after the last field, so a throw halfway leaves wp
    // untouched for the default. It needs no initial values, as no partly read copy gets out.
    WINDOWPLACEMENT read;
    GetRequiredAttribute(node, L"length", read.length);
    GetRequiredAttribute(node, L"flags", read.flags);
    GetRequiredAttribute(node, L"showCmd", read.showCmd);
    const SettingsTree* min = GetChildNode(node, L"ptMinPosition");
    GetRequiredAttribute(min, L"x", read.ptMinPosition.x);
    GetRequiredAttribute(min, L"y", read.ptMinPosition.y);
    const SettingsTree* max = GetChildNode(node, L"ptMaxPosition");
    GetRequiredAttribute(max, L"x", read.ptMaxPosition.x);
    GetRequiredAttribute(max, L"y", read.ptMaxPosition.y);
    const SettingsTree* rc = GetChildNode(node, L"rcNormalPosition");
    GetRequiredAttribute(rc, L"left", read.rcNormalPosition.left);
    GetRequiredAttribute(rc, L"top", read.rcNormalPosition.top);
    GetRequiredAttribute(rc, L"right", read.rcNormalPosition.right);
    GetRequiredAttribute(rc, L"bottom", read.rcNormalPosition.bottom);
    wp = read;
  } catch (const std::exception&) {
    DefaultWindowPlacement(wp, desktop);
  }
  // Applies to the stored and the default placement alike: one saved as minimised or maximised
  // comes back with the restore command. The stored showCmd therefore matters only in that it must
  // be readable.
  wp.showCmd = SW_RESTORE;
}

// Walks a table of path, key and member pointer, so an option added to SearchOptionFields is both
// saved and loaded without a change here. Defaults come from a fresh SearchOptions.
void ExchangeSearchOptions(const SettingsBinder& b, SearchOptions& search) {
  const SearchOptions defaults;
  for (const SearchOptionField& field : SearchOptionFields()) {
    const std::wstring key = WidenAscii(field.key);
    b.Bool(b.Node(WidenAscii(field.path)), key.c_str(), search.*field.member, defaults.*field.member);
  }
}

// Both directions of Quorvel.xml, in the order the file holds the values.
void ExchangeProfile(const SettingsBinder& b, S& s, const S& d) {
  // The range repairs below run only when reading; writing stores what is in memory.
  const bool reading = !b.Writing();
  SettingsTree* root = b.Root();
  int version = S::kCurrentVersion;
  // Reading fills profileVersion with what the file says, writing stores kCurrentVersion whatever
  // version was loaded. Both branches are int variables, so the binder gets a reference to the
  // chosen one and not to a temporary.
  b.Int(root, L"version", reading ? s.profileVersion : version, d.profileVersion);
  b.Int(root, L"boot", s.boot, 0);
  // Counts the loads: a stored 4 becomes 5 here and the next save writes 5; a file without the
  // value gives 1. It stops at INT_MAX, since adding 1 there would overflow a signed int.
  if (reading && s.boot != INT_MAX) ++s.boot;
  b.Int(root, L"extra", s.extra, 0);

  // Calls below a node assignment belong to that section until the next one. Moving a call across
  // an assignment changes its path in the file, and values already saved would read as their
  // defaults.
  SettingsTree* node = b.Node(L"tab.main");
  b.Int(node, L"last", s.tabMainLast, d.tabMainLast);
  b.Flag(node, L"drag", s.tabMainDrag, d.tabMainDrag);
  b.IntList(node, L"order", s.tabMainOrder, d.tabMainOrder);
  b.Int(b.Node(L"tab.config"), L"last", s.tabConfigLast, d.tabConfigLast);

  b.Flag(b.Node(L"shutdown.finalize"), L"enable", s.shutdownFinalizeEnable, d.shutdownFinalizeEnable);
  node = b.Node(L"shutdown.inactive");
  b.Flag(node, L"enable", s.shutdownInactiveEnable, d.shutdownInactiveEnable);
  b.Int(node, L"execute", s.shutdownInactiveExecute, d.shutdownInactiveExecute);
  b.Int(node, L"expire", s.shutdownInactiveExpire, d.shutdownInactiveExpire);
  node = b.Node(L"shutdown.wait");
  b.Flag(node, L"enable", s.shutdownWaitEnable, d.shutdownWaitEnable);
  b.Int(node, L"time", s.shutdownWaitTime, d.shutdownWaitTime);
  b.Int(b.Node(L"shutdown.operation"), L"type", s.shutdownOperationType, d.shutdownOperationType);
  if (reading) {
    ClampAtLeastOne(s.shutdownInactiveExecute);
    ClampAtLeastOne(s.shutdownInactiveExpire);
    ClampAtLeastOne(s.shutdownWaitTime);
  }

  ExchangePlacement(b, s.windowPlacement, s.Environment().desktop);
  ExchangeYellowPages(b, s.yellowPages);

  node = b.Node(L"network.base");
  b.Int(node, L"timeout", s.networkBaseTimeout, d.networkBaseTimeout);
  b.Int(node, L"selectUserAgent", s.networkBaseSelectUserAgent, d.networkBaseSelectUserAgent);
  b.Text(node, L"userAgent", s.networkBaseUserAgent, d.networkBaseUserAgent);
  b.Text(node, L"host", s.networkBaseHost, d.networkBaseHost);
  node = b.Node(L"network.global");
  b.Flag(node, L"enableProxy", s.networkGlobalEnableProxy, d.networkGlobalEnableProxy);
  b.Text(node, L"proxy", s.networkGlobalProxy, d.networkGlobalProxy);
  b.Flag(node, L"gzip", s.networkGlobalGzip, d.networkGlobalGzip);
  b.Int(b.Node(L"network.local"), L"timeout", s.networkLocalTimeout, d.networkLocalTimeout);

  node = b.Node(L"download.base");
  b.Text(node, L"path", s.downloadBasePath, d.downloadBasePath);
  b.Flag(node, L"subFolder", s.downloadBaseSubFolder, d.downloadBaseSubFolder);
  node = b.Node(L"download.format");
  b.Text(node, L"filename", s.downloadFormatFilename, d.downloadFormatFilename);
  b.Flag(node, L"underbar", s.downloadFormatUnderbar, d.downloadFormatUnderbar);
  b.Flag(node, L"fullwidth", s.downloadFormatFullwidth, d.downloadFormatFullwidth);
  node = b.Node(L"download.limit.download");
  b.Flag(node, L"enable", s.downloadLimitDownloadEnable, d.downloadLimitDownloadEnable);
  b.Int(node, L"max", s.downloadLimitDownloadMax, d.downloadLimitDownloadMax);
  node = b.Node(L"download.limit.retry");
  b.Int(node, L"max", s.downloadLimitRetryMax, d.downloadLimitRetryMax);
  b.Int(node, L"interval", s.downloadLimitRetryInterval, d.downloadLimitRetryInterval);
  b.Flag(node, L"enableForeach", s.downloadLimitRetryEnableForeach, d.downloadLimitRetryEnableForeach);
  b.Int(node, L"foreach", s.downloadLimitRetryForeach, d.downloadLimitRetryForeach);
  b.Flag(node, L"stop", s.downloadLimitRetryStop, d.downloadLimitRetryStop);
  node = b.Node(L"download.divide");
  b.Flag(node, L"enableDuration", s.downloadDivideEnableDuration, d.downloadDivideEnableDuration);
  b.Int(node, L"duration", s.downloadDivideDuration, d.downloadDivideDuration);
  b.Flag(node, L"enableByteCount", s.downloadDivideEnableByteCount, d.downloadDivideEnableByteCount);
  b.Int(node, L"byteCount", s.downloadDivideByteCount, d.downloadDivideByteCount);

  ExchangeBlockList(b, s.blockList);

  node = b.Node(L"peercast.base");
  b.Text(node, L"path", s.peercastBasePath, d.peercastBasePath);
  b.Flag(node, L"close", s.peercastBaseClose, d.peercastBaseClose);
  node = b.Node(L"peercast.info");
  b.Flag(node, L"refresh", s.peercastInfoRefresh, d.peercastInfoRefresh);
  b.Flag(node, L"delete", s.peercastInfoDelete, d.peercastInfoDelete);

  ExchangePlayers(b, s.players);
  b.Int(b.Node(L"player.auto"), L"max", s.playerAutoMax, d.playerAutoMax);
  // Out of range means 1, not the nearest bound: -1 and 11 both give 1, while 0 and 10 are kept.
  if (reading && (s.playerAutoMax < 0 || s.playerAutoMax > 10)) s.playerAutoMax = 1;
  ExchangeTools(b, s.tools);

  node = b.Node(L"browser.base");
  b.Text(node, L"path", s.browserBasePath, d.browserBasePath);
  b.Flag(node, L"default", s.browserBaseDefault, d.browserBaseDefault);
  node = b.Node(L"browser.other");
  b.Text(node, L"path", s.browserOtherPath, d.browserOtherPath);
  b.Text(node, L"url", s.browserOtherUrl, d.browserOtherUrl);

  node = b.Node(L"refresh.auto");
  b.Flag(node, L"start", s.refreshAutoStart, d.refreshAutoStart);
  b.Int(node, L"interval", s.refreshAutoInterval, d.refreshAutoInterval);
  b.Flag(b.Node(L"refresh.first"), L"new", s.refreshFirstNew, d.refreshFirstNew);
  node = b.Node(L"refresh.drop");
  b.Int(node, L"drop", s.refreshDropDrop, d.refreshDropDrop);
  b.Int(node, L"delete", s.refreshDropDelete, d.refreshDropDelete);
  if (reading) {
    // An interval outside 1 to 30 becomes 10, so 31 gives 10 and not 30. The delete value below is
    // clamped to the nearest bound instead: 0 gives 1, 1200 gives 999.
    if (s.refreshAutoInterval < 1 || s.refreshAutoInterval > 30) s.refreshAutoInterval = 10;
    if (s.refreshDropDelete < 1) s.refreshDropDelete = 1;
    if (s.refreshDropDelete > 999) s.refreshDropDelete = 999;
  }

  node = b.Node(L"observe.base");
  // While a shutdown is requested, observing is saved as off, so the next load finds it off;
  // observeBaseEnable itself keeps its value in memory. Reading bypasses the local and fills the
  // member directly.
  BOOL observe = s.observeBaseEnable && !s.shutdownRequested;
  b.Flag(node, L"enable", reading ? s.observeBaseEnable : observe, d.observeBaseEnable);
  b.Int(node, L"begin", s.observeBaseBegin, d.observeBaseBegin);
  b.Int(node, L"end", s.observeBaseEnd, d.observeBaseEnd);
  b.Flag(node, L"always", s.observeBaseAlways, d.observeBaseAlways);

  ExchangeSearchOptions(b, s.search);

  node = b.Node(L"list.sort");
  b.Int(node, L"lastTarget", s.listSortLastTarget, d.listSortLastTarget);
  b.Flag(node, L"lastGreater", s.listSortLastGreater, d.listSortLastGreater);
  // These two fall back to three zeros given here, unlike the neighbouring values, which take
  // theirs from d.
  b.Triple(node, L"target", s.listSortTarget, {0, 0, 0});
  b.Triple(node, L"greater", s.listSortGreater, {0, 0, 0});
  node = b.Node(L"list.channel");
  b.IntList(node, L"order", s.listChannelOrder, d.listChannelOrder);
  b.IntList(node, L"width", s.listChannelWidth, d.listChannelWidth);
  node = b.Node(L"list.download");
  b.IntList(node, L"order", s.listDownloadOrder, d.listDownloadOrder);
  b.IntList(node, L"width", s.listDownloadWidth, d.listDownloadWidth);
  node = b.Node(L"list.filter");
  b.IntList(node, L"order", s.listFilterOrder, d.listFilterOrder);
  b.IntList(node, L"width", s.listFilterWidth, d.listFilterWidth);

  node = b.Node(L"notify.base");
  b.Flag(node, L"new", s.notifyBaseNew, d.notifyBaseNew);
  b.Flag(node, L"favorite", s.notifyBaseFavorite, d.notifyBaseFavorite);
  b.Flag(node, L"success", s.notifyBaseSuccess, d.notifyBaseSuccess);
  b.Flag(node, L"fail", s.notifyBaseFail, d.notifyBaseFail);
  node = b.Node(L"notify.alarm");
  b.Flag(node, L"enable", s.notifyAlarmEnable, d.notifyAlarmEnable);
  b.Text(node, L"path", s.notifyAlarmPath, d.notifyAlarmPath);
  b.Flag(node, L"system", s.notifyAlarmSystem, d.notifyAlarmSystem);
  // success and fail also occur under notify.base; only the section keeps the two pairs apart, so
  // node must be set before these calls.
  node = b.Node(L"notify.yp");
  b.Flag(node, L"success", s.notifyYpSuccess, d.notifyYpSuccess);
  b.Flag(node, L"fail", s.notifyYpFail, d.notifyYpFail);
  node = b.Node(L"notify.balloon");
  b.Flag(node, L"enable", s.notifyBalloonEnable, d.notifyBalloonEnable);
  b.Int(node, L"timeout", s.notifyBalloonTimeout, d.notifyBalloonTimeout);

  node = b.Node(L"operation.channel");
  b.Int(node, L"double", s.operationChannelDouble, d.operationChannelDouble);
  b.Int(node, L"middle", s.operationChannelMiddle, d.operationChannelMiddle);
  node = b.Node(L"operation.download");
  b.Int(node, L"double", s.operationDownloadDouble, d.operationDownloadDouble);
  b.Int(node, L"middle", s.operationDownloadMiddle, d.operationDownloadMiddle);
}

}  // namespace

// ReadTree leaves the tree empty for a damaged file, and the exchange still runs on it, so the
// values take their defaults.
void RecorderSettings::ReadProfileXml() {
  SettingsTree tree;
  ReadTree(kProfileFile, tree);
  // Built from the same environment, so defaults such as the download folder fit this machine.
  const RecorderSettings defaults(environment_);
  SettingsBinder binder(GetChildNode(&tree, L"root"), false, &textMutex_);
  ExchangeProfile(binder, *this, defaults);

  std::vector<std::wstring> history;
  // Read into a local first, so textMutex_ is held only for the move and not during file access.
  // If the read fails, the current history stays.
  if (CTextLineFile().ReadLines(PathOf(kSearchFile), history, true)) {
    std::lock_guard lock(textMutex_);
    searchHistory = std::move(history);
  }
}

bool RecorderSettings::SaveProfileXml() {
  SettingsTree tree;
  const RecorderSettings& defaults = *this;  // the writer ignores defaults
  SettingsBinder binder(PutChildNode(&tree, L"root"), true);
  ExchangeProfile(binder, *this, defaults);
  // Both files are written before the results are combined, so a failed profile does not keep the
  // search history from being saved.
  const bool profile = WriteXmlFile(tree, PathOf(kProfileFile));
  const bool history = CTextLineFile().WriteLines(PathOf(kSearchFile), searchHistory);
  return profile && history;
}

}  // namespace qvl::settings
