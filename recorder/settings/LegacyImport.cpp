// The one-time import of the older recorder's Quorvel.ini, Filter.ini, Visual.ini and Search.txt.

#include "recorder/settings/LegacyImport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/SettingsRecords.h"
#include "recorder/settings/TextLineFile.h"

namespace qvl::settings {
namespace {

using S = RecorderSettings;

// Block fills int arrays, LOGFONTW and WINDOWPLACEMENT by copying the decoded bytes straight into
// memory, with no byte swapping. On a big-endian machine Bit would test the wrong flags and each
// colour or limit would come out reversed.
static_assert(std::endian::native == std::endian::little, "struct blocks hold little-endian Windows layouts");

// Counts beyond these are damage, not settings: no dialog of the older recorder made so many, and
// a count taken as it stands would keep the program busy filling defaults for a long time.
constexpr int kMaxListItems = 1000;
constexpr int kMaxTemplates = 100;
// Serves both the list's own column formats and the columns of one template. The limit stays below
// 100, so the two-digit numbers of Num2 cover each column.
constexpr int kMaxColumns = 64;
constexpr int kMaxLines = 16;

// A negative count gives 0 and the loop over it does not run; 5000 with a limit of 1000 reads
// items 0 to 999. Callers that fill in defaults test the raw count instead, so -3 gives the
// defaults and no items from the file.
int Count(int stored, int most) { return std::clamp(stored, 0, most); }

// Item numbers in key and section names: %d and %02d of the older files.
std::wstring Num(int i) { return std::to_wstring(i); }
// Pads to at least two digits and never cuts: 7 gives "07", 12 gives "12", 123 stays "123". Key
// lookups depend on this exact spelling, so Num and Num2 are not interchangeable.
std::wstring Num2(int i) {
  std::wstring text = std::to_wstring(i);
  if (text.size() < 2) text.insert(0, 1, L'0');
  return text;
}

// One section of an INI file with the typed reads of the import. Flags come out as 0 or 1, as
// the XML files keep them.
struct IniKeys {
  // Borrowed, not owned: the CIniFile must outlive this object. Nothing is cached here, so each
  // read looks the key up in what the file holds at that moment, also after a second Open.
  const CIniFile* ini;
  std::wstring section;

  // The result of GetInt can be ignored because `value` starts as `def` and `def` is passed along
  // as well.
  int Int(const std::wstring& key, int def) const {
    int value = def;
    ini->GetInt(section.c_str(), key.c_str(), value, def);
    return value;
  }
  // Any nonzero number counts as set, so a stored -1 becomes 1. The default goes through the same
  // test.
  BOOL Flag(const std::wstring& key, BOOL def) const { return Int(key, def) != 0 ? 1 : 0; }
  // Colours are stored as plain decimal integers and pass through int with their bits unchanged:
  // 16777215 is 0xFFFFFF, white. COLORREF keeps red in the lowest byte, so 0xFF0000 is blue.
  COLORREF Colour(const std::wstring& key, COLORREF def) const {
    return static_cast<COLORREF>(Int(key, static_cast<int>(def)));
  }
  std::wstring Text(const std::wstring& key, const wchar_t* def) const {
    std::wstring value;
    ini->GetString(section.c_str(), key.c_str(), value, def);
    return value;
  }
  // The number of values is not checked here. Callers that need a fixed count test it themselves:
  // Triple and ReadColumnTable want three, the main tabs want two.
  std::vector<int> List(const std::wstring& key, const wchar_t* def) const {
    std::vector<int> values;
    ini->GetIntList(section.c_str(), key.c_str(), values, def);
    return values;
  }
  // A block of exactly `size` bytes with a correct checksum; false leaves `out` as it was.
  bool Block(const std::wstring& key, void* out, std::size_t size) const {
    return ini->GetStruct(section.c_str(), key.c_str(), out, size) == 1;
  }
  // Little-endian 32-bit values of a block; all 0 when it is missing or bad.
  template <std::size_t N>
  std::array<std::int32_t, N> Values(const std::wstring& key) const {
    // N is part of the stored format, since the block must be exactly 4 * N bytes long. Values<3>
    // accepts only 12 bytes; a 4-byte block under the same key gives three zeros, not one value
    // and two zeros.
    std::array<std::int32_t, N> values{};
    if (!Block(key, values.data(), sizeof(values))) values.fill(0);
    return values;
  }
};

// The cast makes the shift well defined for negative values too, which occur whenever the top bit
// is set. `bit` must lie in 0 to 31. For the value 5, bits 0 and 2 are true and bit 1 is false.
bool Bit(std::int32_t value, int bit) { return (static_cast<std::uint32_t>(value) >> bit) & 1u; }

// Three numbers; any other count gives `fallback`.
std::array<int, 3> Triple(const std::vector<int>& values, const std::array<int, 3>& fallback) {
  // A short or long list is replaced as a whole, never merged: "4,2" with the fallback -1,-1,-1
  // gives -1,-1,-1.
  if (values.size() != 3) return fallback;
  return {values[0], values[1], values[2]};
}

// Takes the stored font whole or not at all. `read` has no initial value, so it may be used only
// after Block has succeeded; that is why the fallback path returns early.
void ReadFont(const IniKeys& keys, const wchar_t* key, FontSetting& font, const LOGFONTW& fallback) {
  LOGFONTW read;
  if (!keys.Block(key, &read, sizeof(read))) {
    font.font = fallback;
    return;
  }
  // The face name as the XML file will hold it: cut at its end, nothing stray behind it.
  SetFaceName(read, FaceName(read));
  font.font = read;
}

// The caller has already chosen the section, which lets the same code read ColumnFormat%02d and
// Template%02dFormat%02d. If that section is missing, the result is a disabled column of width 50
// without any lines.
ColumnFormat ReadColumn(const IniKeys& keys) {
  ColumnFormat column;
  column.enable = keys.Flag(L"bCheck", 0);
  column.title = keys.Text(L"wsTitle", L"");
  column.hint = keys.Text(L"wsHint", L"");
  column.width = keys.Int(L"nWidth", 50);
  column.stretch = keys.Flag(L"bStretch", 0);
  for (int k = 0; k < 3; ++k) {
    // These key numbers have no leading zero, as in nSortTarget0 to nSortTarget2, unlike the line
    // numbers further down.
    column.sortKeys.target[k] = keys.Int(L"nSortTarget" + Num(k), -1);
    column.sortKeys.greater[k] = keys.Int(L"nSortGreater" + Num(k), 0);
    column.sortKeys.toggle[k] = keys.Int(L"nSortToggle" + Num(k), 1);
  }
  const int lines = Count(keys.Int(L"Line_nCount", 0), kMaxLines);
  for (int j = 0; j < lines; ++j) {
    const std::wstring prefix = L"Line" + Num2(j);
    LineFormat line;
    line.enable = keys.Flag(prefix + L"_bCheck", 0);
    // The pointers lead into the local `line`, so the loop below fills `line` itself. That has to
    // be finished before AddLine receives it.
    const std::pair<const wchar_t*, LinePart*> parts[] = {
        {L"L", &line.left}, {L"C", &line.center}, {L"R", &line.right}};
    for (auto [letter, part] : parts) {
      const std::wstring name = prefix + letter;
      part->format = keys.Text(name + L"_wsText", L"");
      part->small = keys.Flag(name + L"_bSmall", 0);
      part->bold = keys.Flag(name + L"_bBold", 0);
      part->link = keys.Flag(name + L"_bLink", 0);
      part->enableText = keys.Flag(name + L"_bColor", 0);
      part->text = keys.Colour(name + L"_clColor", 0);
    }
    column.AddLine(line);
  }
  return column;
}

// Visual.ini's keys of the download and the filter list columns, by kind.
constexpr std::array<const wchar_t*, 20> kDownloadColumnKeys = {
    L"Name",           L"Status",  L"Retry",      L"StartTime",  L"EndTime",
    L"FilePath",       L"Type",    L"SampleTime", L"SampleSize", L"BitrateCurrent",
    L"BitrateAverage", L"Bitrate", L"BitrateYP",  L"Detail",     L"ListenerRelay",
    L"DeliverTime",    L"YP",      L"Filter",     L"ID",         L"TIP"};
// The position in the array is the column kind, so the order must match that of FilterDefaults.
// Moving a name would give its stored width and caption to another column.
constexpr std::array<const wchar_t*, 15> kFilterColumnKeys = {
    L"Check",  L"Name",   L"Search", L"AndSearch", L"NotSearch", L"Common", L"Favorite",   L"Download",
    L"Ignore", L"Notify", L"Alarm",  L"Bitrate",   L"Listener",  L"Relay",  L"DeliverTime"};

// Kinds below `alwaysShown` are shown whatever the file says; kinds without a key keep defaults.
void ReadColumnTable(const IniKeys& keys, std::span<const wchar_t* const> names,
                     std::span<const ColumnSettingTable::Default> kinds, int alwaysShown, ColumnSettingTable& table) {
  // Each kind starts from its built-in default and is added exactly once in kind order, so the
  // table is complete even when the file has no keys at all. `names` may be shorter than `kinds`.
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    const ColumnSettingTable::Default& d = kinds[kind];
    ColumnSetting column{d.shown ? 1 : 0, d.caption, static_cast<int>(kind), d.align, d.width};
    if (kind < names.size()) {
      const std::vector<int> values = keys.List(std::wstring(L"vn") + names[kind], L"");
      // The three numbers are shown, alignment and width: "1,2,80" gives a shown column with
      // alignment 2 and width 80. With any other count the whole default stays, and a caption
      // stored under the "ws" key is not read either.
      if (values.size() == 3) {
        column.enable = values[0] != 0 ? 1 : 0;
        column.name = keys.Text(std::wstring(L"ws") + names[kind], d.caption);
        column.align = values[1];
        column.width = values[2];
      }
    }
    // Must come after the file's values, because it overrides a stored 0. The stored caption,
    // alignment and width still apply.
    if (static_cast<int>(kind) < alwaysShown) column.enable = 1;
    table.Add(column.enable != 0, column.name, column.kind, column.align, column.width);
  }
}

}  // namespace

// Reads template `index` from its own section, such as Template03, and its columns from
// Template03Format00 onward. A missing, zero or negative nCount gives the simple one-line layout,
// while the check mark and name still come from the file. `index` is not checked: a section that
// does not exist yields a template made of defaults.
void ImportIniTemplate(int index, const CIniFile& visual, TemplateItem& out) {
  const IniKeys keys{&visual, L"Template" + Num2(index)};
  out.check = keys.Flag(L"bCheck", 0);
  out.name = keys.Text(L"wsName", L"テンプレート");
  const int columns = keys.Int(L"nCount", 0);
  if (columns <= 0) {
    MakeTemplateOneLineSimple(out.columns);
    return;
  }
  // Add appends, so columns that `out` already carries have to go first.
  out.columns.Assign(ColumnFormatList());
  for (int c = 0; c < Count(columns, kMaxColumns); ++c)
    out.columns.Add(ReadColumn(IniKeys{&visual, L"Template" + Num2(index) + L"Format" + Num2(c)}));
}

// Fills this object from the older files in a fixed order: find each file's version and encoding,
// then read the profile, the filters, the rest of the profile and last the display settings.
// Filters and display settings come from their XML files instead where those exist. Yellow pages,
// blocks, players, tools and filters are added to whatever their lists already hold, whereas tabs,
// columns, templates and the sort menu are emptied first.
void RecorderSettings::ImportIniSettings() {
  // With an error code, exists() does not throw; a failed check returns false and so counts as "no
  // XML file", which selects the import.
  std::error_code ec;
  // A stored XML file is never replaced by the older file's values: it is read as usual.
  const bool importFilters = !std::filesystem::exists(PathOf(kFilterFile), ec);
  const bool importVisual = !std::filesystem::exists(PathOf(kVisualFile), ec);

  CIniFile profile, filter, visual;
  // The encoding depends on a version number inside the file, so each file is first opened as
  // UTF-8 just to find it. The results need no check: a file that could not be read has no
  // sections, its version becomes kCurrentVersion and its settings become the defaults.
  profile.Open(PathOf(kLegacyProfileFile), true);
  filter.Open(PathOf(kLegacyFilterFile), true);
  visual.Open(PathOf(kLegacyVisualFile), true);

  auto keys = [](const CIniFile& ini, const wchar_t* section) { return IniKeys{&ini, section}; };
  // Text members are set through SetText by member pointer, not assigned directly. A new text
  // setting should take the same route.
  auto setText = [this](std::wstring S::*member, const std::wstring& value) { SetText(member, value); };

  // Versions below 50 wrote ANSI text (CP932).
  profileVersion = keys(profile, L"Version").Int(L"nProfileVer", kCurrentVersion);
  const bool ansiProfile = profileVersion < 50;
  if (ansiProfile) profile.Open(PathOf(kLegacyProfileFile), false);
  std::vector<std::wstring> history;
  // Search.txt carries no version of its own and follows the encoding of the profile. The lines go
  // into a local vector first, so textMutex_ is held only for the move and not during file access;
  // when reading fails, searchHistory stays as it was.
  if (CTextLineFile().ReadLines(PathOf(kSearchFile), history, !ansiProfile)) {
    std::lock_guard lock(textMutex_);
    searchHistory = std::move(history);
  }
  // Each file has its own version, so an ANSI filter file may sit beside a UTF-8 profile. The
  // number from the first read is kept after reopening, and the later version checks rely on it.
  filterVersion = keys(filter, L"Version").Int(L"nFilterVer", kCurrentVersion);
  if (filterVersion < 50) filter.Open(PathOf(kLegacyFilterFile), false);
  visualVersion = keys(visual, L"Version").Int(L"nVisualVer", kCurrentVersion);
  if (visualVersion < 50) visual.Open(PathOf(kLegacyVisualFile), false);

  // ---- Quorvel.ini ----
  IniKeys k = keys(profile, L"Version");
  boot = k.Int(L"nBootCount", 0);
  // The count stops at INT_MAX, because adding one there would overflow a signed int. A missing
  // key gives 0 and so a count of 1.
  if (boot != INT_MAX) ++boot;
  extra = k.Int(L"nINIVer", 0);

  k = keys(profile, L"Tab");
  tabMainLast = k.Int(L"nLastMainTab", 1);
  tabMainDrag = k.Flag(L"bMainTabDrag", 1);
  tabMainOrder = k.List(L"vnMainTabOrder", L"0,1,2,3,4,5,6,7");
  tabConfigLast = k.Int(L"nLastConfigTab", 0);

  k = keys(profile, L"ShutDown");
  shutdownFinalizeEnable = k.Flag(L"bShutDownByLocalTime", 0);
  shutdownInactiveEnable = k.Flag(L"bShutDownByDownloadTime", 0);
  shutdownInactiveExecute = std::max(k.Int(L"nShutDownByDownloadTime", 300), 1);
  // Clamped as the profile reader clamps it, so the value survives its first save and read.
  shutdownInactiveExpire = std::max(k.Int(L"nShutDownByWaitDownloadTime", 5), 1);
  shutdownWaitEnable = k.Flag(L"bShutDownWait", 1);
  shutdownWaitTime = std::max(k.Int(L"nShutDownWait", 5), 1);
  shutdownOperationType = k.Int(L"nShutDownType", 0);

  WINDOWPLACEMENT placement;
  // The block goes into a local first, so windowPlacement is written only from a complete one. A
  // missing block, a wrong size or a bad checksum leads to the default placement for the desktop.
  if (keys(profile, L"Window").Block(L"stWindow", &placement, sizeof(placement))) {
    windowPlacement = placement;
  } else {
    DefaultWindowPlacement(windowPlacement, environment_.desktop);
  }
  // Applies to the stored and the default placement alike, so a minimized or maximized state in
  // the file is not carried over.
  windowPlacement.showCmd = SW_RESTORE;

  // The raw count decides about the defaults: missing, zero or negative adds the built-in pages
  // and the loop does nothing. A counted page whose section is missing is still added, with the
  // name "YP" and the other defaults below.
  const int ypCount = keys(profile, L"YellowPage").Int(L"nCount", 0);
  if (ypCount <= 0) AddDefaultYellowPages(yellowPages);
  for (int i = 0; i < Count(ypCount, kMaxListItems); ++i) {
    const IniKeys yp{&profile, L"YellowPage" + Num(i)};
    yellowPages.Add(yp.Text(L"wsName", L"YP"), yp.Text(L"wsURL", L"http://"), yp.Text(L"wsNameSpace", L""),
                    yp.Flag(L"bCheck", 0), yp.Flag(L"bTab", 0), yp.Flag(L"bNoAllList", 0), yp.Colour(L"crTextColor", 0),
                    yp.Colour(L"crBGColor", RGB(255, 255, 255)), yp.Flag(L"bTextColor", 0), yp.Flag(L"bBGColor", 0));
  }

  k = keys(profile, L"Network");
  networkBaseSelectUserAgent = k.Int(L"nUserAgent", 0);
  setText(&S::networkBaseUserAgent, k.Text(L"wsUserAgent", L""));
  networkGlobalEnableProxy = k.Flag(L"bUseProxy", 0);
  setText(&S::networkGlobalProxy, k.Text(L"wsProxy", L"localhost:8080"));
  networkBaseTimeout = k.Int(L"iTimeout", 10000);
  networkGlobalGzip = k.Flag(L"bGzip", 1);
  setText(&S::networkBaseHost, k.Text(L"wsHost", L"localhost:7144"));
  networkLocalTimeout = k.Int(L"nRelayTimeout", 1000);

  k = keys(profile, L"Download");
  const bool before54 = profileVersion < 54;
  // A second settings object, made only to obtain the default folder and file name for this
  // environment. Its construction must not lead back into this method, or the import would never
  // end.
  const RecorderSettings defaults(environment_);
  setText(&S::downloadBasePath, k.Text(L"wsDownloadPath", defaults.downloadBasePath.c_str()));
  downloadBaseSubFolder = k.Flag(L"bDownloadSubFolder", 1);
  std::wstring fileName = k.Text(L"wsFormatFileName", L"");
  // A missing name and one stored as empty are treated alike: both take the default.
  setText(&S::downloadFormatFilename, fileName.empty() ? defaults.downloadFormatFilename : fileName);
  // For profiles before version 54 the two format keys are not consulted; the values are fixed at
  // 1 and 0.
  downloadFormatUnderbar = before54 ? 1 : k.Flag(L"bFormatUnderbar", 0);
  downloadFormatFullwidth = before54 ? 0 : k.Flag(L"bFormatFullchar", 1);
  downloadLimitDownloadEnable = k.Flag(L"bDownloadMax", 1);
  downloadLimitDownloadMax = k.Int(L"nDownloadMax", 10);
  // In these older profiles exactly 16 is taken as "no limit": the limit is switched off and the
  // number becomes 10. From version 54 on, a stored 16 is an ordinary limit and bDownloadMax alone
  // decides whether it applies.
  if (before54 && downloadLimitDownloadMax == 16) {
    downloadLimitDownloadEnable = 0;
    downloadLimitDownloadMax = 10;
  }
  downloadLimitDownloadMax = std::max(downloadLimitDownloadMax, 0);
  downloadLimitRetryMax = std::max(k.Int(L"nRetryMax", 10), 0);
  downloadLimitRetryInterval = std::max(k.Int(L"nRetryInterval", 10), 0);
  downloadLimitRetryEnableForeach = k.Flag(L"bRetryStopForeach", 0);
  downloadLimitRetryForeach = std::max(k.Int(L"nRetryStopForeach", 5), 1);
  downloadLimitRetryStop = k.Flag(L"bRetryStop", 1);
  downloadDivideEnableDuration = k.Flag(L"bMaxDuration", 0);
  downloadDivideDuration = std::max(k.Int(L"nMaxDuration", 60), 1);
  downloadDivideEnableByteCount = k.Flag(L"bMaxByteCount", 0);
  downloadDivideByteCount = std::max(k.Int(L"nMaxByteCount", 4000), 1);

  // Only these flags are passed on; any other bit in the stored word is dropped. If dwBlock is
  // missing or damaged, the entry is still added with its name and host but with no flag set.
  constexpr std::uint32_t kBlockBits = BlockList::kEnable | BlockList::kIgnoreCase | BlockList::kIgnoreWidth |
                                       BlockList::kDownload | BlockList::kAutoDownload | BlockList::kPlayer |
                                       BlockList::kAutoPlayer;
  const int blockCount = keys(profile, L"Block").Int(L"nCount", 0);
  for (int i = 0; i < Count(blockCount, kMaxListItems); ++i) {
    const IniKeys block{&profile, L"Block" + Num(i)};
    const auto bits = static_cast<std::uint32_t>(block.Values<1>(L"dwBlock")[0]);
    blockList.Add(bits & kBlockBits, block.Text(L"wsName", L""), block.Text(L"wsHost", L""));
  }

  k = keys(profile, L"PeerCast");
  setText(&S::peercastBasePath, k.Text(L"wsPeerCastPath", L""));
  peercastBaseClose = k.Flag(L"bPeerCastClose", 0);
  // No key is read for these two; the import sets both to 0.
  peercastInfoRefresh = 0;
  peercastInfoDelete = 0;

  k = keys(profile, L"Player");
  const int playerCount = k.Int(L"nCount", 0);
  if (playerCount <= 0) AddDefaultPlayers(players);  // wsPlayerPath of these files is not used
  for (int i = 0; i < Count(playerCount, kMaxListItems); ++i) {
    const IniKeys player{&profile, L"Player" + Num(i)};
    // Worked through: "$0" with its quotes has size 4 and its next quote at 3, the last position,
    // so it becomes $0. The pair "$x" "$0" has size 9 and its next quote at 3, not 8, so it stays.
    // The size test keeps a lone quote, which is both first and last character, from passing.
    std::wstring arguments = player.Text(L"wsArg", L"");
    // Before version 36 the program quoted the argument itself. Only one quoted word loses its
    // quotes: stripping the outer ones of "$x" "$0" would join two arguments into one.
    if (profileVersion < 36 && arguments.size() >= 2 && arguments.front() == L'"' && arguments.back() == L'"' &&
        arguments.find(L'"', 1) == arguments.size() - 1)
      arguments = arguments.substr(1, arguments.size() - 2);
    players.Add(player.Flag(L"bCheck", 0), player.Flag(L"bBrowser", 0), player.Flag(L"bConnect", 0),
                player.Flag(L"bVerify", 1), player.Text(L"wsType", L""), player.Text(L"wsPath", L""), arguments);
  }
  playerAutoMax = k.Int(L"nPlayerCount", 5);
  // Out of range and missing differ: 11 or -1 becomes 1, while a missing key gives 5. 0 is
  // accepted.
  if (playerAutoMax < 0 || playerAutoMax > 10) playerAutoMax = 1;

  const int toolCount = keys(profile, L"Tool").Int(L"nCount", 0);
  for (int i = 0; i < Count(toolCount, kMaxListItems); ++i) {
    const IniKeys tool{&profile, L"Tool" + Num(i)};
    tools.Add(tool.Flag(L"bCheck", 0), tool.Flag(L"bBrowser", 0), tool.Flag(L"bConnect", 0), tool.Text(L"wsName", L""),
              tool.Text(L"wsPath", L""), tool.Text(L"wsArg", L""));
  }

  k = keys(profile, L"Browser");
  browserBaseDefault = k.Flag(L"bDefaultBrowser", 1);
  setText(&S::browserBasePath, k.Text(L"wsBrowserPath", L""));
  setText(&S::browserOtherPath, k.Text(L"ws2chBrowserPath", L""));
  setText(&S::browserOtherUrl, k.Text(L"ws2chBrowserRegex", L".*"));

  k = keys(profile, L"Refresh");
  refreshAutoStart = k.Flag(L"bAutoRefreshAtStart", 0);
  refreshAutoInterval = k.Int(L"nAutoRefreshMinute", 10);
  // Replaced, not clamped: 45 minutes becomes 10, not 30. The drop count below is clamped instead,
  // so 5000 becomes 999.
  if (refreshAutoInterval < 1 || refreshAutoInterval > 30) refreshAutoInterval = 10;
  refreshFirstNew = k.Flag(L"bFirstRefreshNew", 0);
  refreshDropDelete = std::clamp(k.Int(L"nDropCount", 5), 1, 999);
  refreshDropDrop = k.Int(L"nDropLimit", 0);

  k = keys(profile, L"Reserve");
  observeBaseEnable = k.Flag(L"bReserveCheck", 0);
  observeBaseBegin = k.Int(L"nReserveFirst", 0);
  observeBaseEnd = k.Int(L"nReserveLast", 1439);
  observeBaseAlways = k.Flag(L"bReserveTimeCheck", 0);

  // ---- Filter.ini ----
  if (!importFilters) ReadFilterXml();
  // When the filters came from the XML file the count is forced to 0, so that the loop does not
  // add the older file's filters to them.
  const int filterCount = importFilters ? keys(filter, L"Filter").Int(L"nCount", 0) : 0;
  for (int i = 0; i < Count(filterCount, kMaxListItems); ++i) {
    const IniKeys f{&filter, L"Filter" + Num(i)};
    std::array<std::int32_t, 24> v{};
    if (!f.Block(L"stValues", v.data(), sizeof(v))) continue;  // a filter without its values is lost
    // These two add flags that files of earlier versions lack. Bit 29 becomes `sort` and bit 30
    // `exclusive` below: version 3 gets both, version 51 only `exclusive`. This has to happen
    // before the bits are read.
    if (filterVersion < 5) v[0] |= 1 << 29;
    if (filterVersion < 52) v[0] |= 1 << 30;
    constexpr std::int32_t kSubSearchBits = 0xFFFF;  // enable and the fifteen fields
    CReserveList::CItem item;
    item.enable = Bit(v[0], 0);
    item.favorite = Bit(v[0], 1);
    item.download = Bit(v[0], 2);
    item.ignore = Bit(v[0], 3);
    item.name = f.Text(L"wsName", L"フィルタ");
    item.search = f.Text(L"wsSearch", L"");
    // The order is the stored format: entry n belongs to bit 4 + n of v[0], from channelName at
    // bit 4 to tip at bit 18. Inserting or moving an entry would shift the meaning of the flags in
    // existing files.
    bool CReserveList::CItem::*const fields[] = {&CReserveList::CItem::channelName,
                                                 &CReserveList::CItem::genre,
                                                 &CReserveList::CItem::detail,
                                                 &CReserveList::CItem::comment,
                                                 &CReserveList::CItem::artist,
                                                 &CReserveList::CItem::title,
                                                 &CReserveList::CItem::album,
                                                 &CReserveList::CItem::ypName,
                                                 &CReserveList::CItem::ypUrl,
                                                 &CReserveList::CItem::contactUrl,
                                                 &CReserveList::CItem::trackContactUrl,
                                                 &CReserveList::CItem::type,
                                                 &CReserveList::CItem::status,
                                                 &CReserveList::CItem::id,
                                                 &CReserveList::CItem::tip};
    for (int n = 0; n < 15; ++n) item.*fields[n] = Bit(v[0], 4 + n);
    item.icase = Bit(v[0], 19);
    item.width = Bit(v[0], 20);
    // A missing block gives 0, so neither the sub-search nor its fields are enabled. The mask
    // drops everything above bit 15.
    item.andFlags = f.Values<1>(L"dwAndSearch")[0] & kSubSearchBits;
    item.andSearch = f.Text(L"wsAndSearch", L"");
    item.notFlags = f.Values<1>(L"dwNotSearch")[0] & kSubSearchBits;
    item.notSearch = f.Text(L"wsNotSearch", L"");
    item.noTab = Bit(v[0], 21);
    item.noAll = Bit(v[0], 28);
    item.exclusive = Bit(v[0], 30);
    item.player = Bit(v[0], 22);
    // Each colour takes two slots, a switch and then the value: 1 and 2 for the text, 3 and 4 for
    // the background.
    item.enableText = v[1] != 0;
    item.text = static_cast<COLORREF>(v[2]);
    item.enableBg = v[3] != 0;
    item.bg = static_cast<COLORREF>(v[4]);
    item.sort = Bit(v[0], 29);
    item.execute = Bit(v[0], 23);
    item.observe = Bit(v[0], 24);
    item.hide = Bit(v[0], 25);
    item.notify = Bit(v[0], 26);
    item.enableAlarm = Bit(v[0], 27);
    item.alarm = f.Text(L"wsAlarm", L"");
    // Values 5 to 7 held run-time state that the filter list no longer keeps.
    auto range = [&](int at, bool& enableMin, std::int32_t& min, bool& enableMax, std::int32_t& max) {
      enableMin = v[at] != 0;
      min = v[at + 1];
      enableMax = v[at + 2] != 0;
      max = v[at + 3];
    };
    // Each range uses four slots: minimum switch, minimum, maximum switch, maximum. Time takes 8
    // to 11, bitrate 12 to 15, listeners 16 to 19 and relays 20 to 23, which is the last slot of
    // the 24.
    range(8, item.timeEnableMin, item.timeMin, item.timeEnableMax, item.timeMax);
    range(12, item.bitrateEnableMin, item.bitrateMin, item.bitrateEnableMax, item.bitrateMax);
    range(16, item.listenerEnableMin, item.listenerMin, item.listenerEnableMax, item.listenerMax);
    range(20, item.relayEnableMin, item.relayMin, item.relayEnableMax, item.relayMax);
    filters.AddItem(item);
  }

  // ---- Quorvel.ini again ----
  std::array<std::uint8_t, 19> searchFlags{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  // The result is not needed: a block that is missing, damaged or not exactly 19 bytes long leaves
  // the defaults above in place.
  keys(profile, L"Search").Block(L"stSearch", searchFlags.data(), searchFlags.size());
  const auto searchFields = SearchOptionFields();
  // Byte n belongs to the nth field of SearchOptionFields, so that order is tied to the stored
  // block. Both lengths bound the loop; fields beyond the nineteenth keep their value.
  for (std::size_t n = 0; n < searchFields.size() && n < searchFlags.size(); ++n)
    search.*searchFields[n].member = searchFlags[n] != 0;

  k = keys(profile, L"List");
  listSortLastTarget = k.Int(L"nLastSortTarget", 0);
  listSortLastGreater = k.Flag(L"bLastSortGreater", 0);
  // Here all three sort keys sit in one 12-byte block under a single key, not in numbered integers
  // as in ReadColumn. A missing block gives targets of 0, not -1.
  const auto targets = k.Values<3>(L"nSortTarget");
  const auto greater = k.Values<3>(L"bSortGreater");
  std::copy(targets.begin(), targets.end(), listSortTarget.begin());
  std::copy(greater.begin(), greater.end(), listSortGreater.begin());
  // An order list and its width list belong together; the defaults have 7 entries each for
  // channels, 18 for downloads and 17 for filters. Change them in pairs.
  listChannelOrder = k.List(L"vnChannelOrder", L"0,1,2,3,4,5,6");
  listChannelWidth = k.List(L"vnChannelWidth", L"100,300,60,40,40,40,30");
  listDownloadOrder = k.List(L"vnDownloadOrder", L"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17");
  listDownloadWidth = k.List(L"vnDownloadWidth", L"100,150,50,50,50,200,50,60,80,50,50,50,50,200,60,50,250,120");
  listFilterOrder = k.List(L"vnFilterOrder", L"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
  listFilterWidth = k.List(L"vnFilterWidth", L"30,100,200,100,100,50,100,100,50,50,100,100,100,100,100,100,100");

  k = keys(profile, L"Notify");
  notifyBaseNew = k.Flag(L"bNotifyNew", 0);
  notifyBaseFavorite = k.Flag(L"bNotifyFavorite", 1);
  notifyBaseSuccess = k.Flag(L"bNotifyYPSuccess", 1);
  notifyBaseFail = k.Flag(L"bNotifyYPFail", 1);
  notifyAlarmEnable = k.Flag(L"bNotifyNewAlarm", 0);
  setText(&S::notifyAlarmPath, k.Text(L"wsNotifyNewAlarm", L""));
  notifyYpSuccess = k.Flag(L"bNotifySuccessContinue", 1);
  notifyYpFail = k.Flag(L"bNotifyFailContinue", 1);
  notifyBalloonEnable = k.Flag(L"bNotifyTimeout", 0);
  notifyBalloonTimeout = k.Int(L"nNotifyTimeout", 10000);

  k = keys(profile, L"Operation");
  operationChannelDouble = k.Int(L"nDBLClickChannel", 0);
  operationDownloadDouble = k.Int(L"nDBLClickDownload", 1);
  operationChannelMiddle = k.Int(L"nMDLClickChannel", 0);
  operationDownloadMiddle = k.Int(L"nMDLClickDownload", 0);

  // Leaves the method early, so every setting from the profile that does not concern the display
  // has to be read above this point. Otherwise an existing visual XML file would cause it to be
  // skipped.
  if (!importVisual) {
    ReadVisualXml();
    return;
  }

  // ---- Visual.ini ----
  k = keys(visual, L"MainTab");
  // Indexed by tab kind, in step with the entries of MainTabTable::Defaults. Kind 0 reads the keys
  // vnNew and wsNew.
  static constexpr const wchar_t* kTabNames[] = {L"New",    L"Channel", L"Favorite", L"Play",  L"End",
                                                 L"Ignore", L"Search",  L"Download", L"Filter"};
  const MainTabTable tabDefaults = MainTabTable::Defaults();
  mainTabs.Clear();
  for (int kind = 0; kind < 9; ++kind) {
    const std::wstring& caption = tabDefaults.Entries()[kind].name;
    // A missing key counts as "1,1", so the tab is shown and its stored caption is still used. A
    // list of another length also shows the tab, but with the default caption.
    const std::vector<int> values = k.List(std::wstring(L"vn") + kTabNames[kind], L"1,1");
    if (values.size() == 2) {
      mainTabs.Add(values[0] != 0, k.Text(std::wstring(L"ws") + kTabNames[kind], caption.c_str()), kind,
                   values[1] != 0 ? 1 : 0);
    } else {
      mainTabs.Add(true, caption, kind, 1);
    }
  }

  downloadColumns.Clear();
  k = keys(visual, L"Download");
  // The 2 keeps the first two kinds, Name and Status, shown even if the file hides them.
  ReadColumnTable(k, kDownloadColumnKeys, ColumnSettingTable::DownloadDefaults(), 2, downloadColumns);
  downloadStretch = k.Flag(L"bStretch", 1);
  filterColumns.Clear();
  k = keys(visual, L"Filter");
  // Here the first three kinds, Check, Name and Search, cannot be hidden by the file.
  ReadColumnTable(k, kFilterColumnKeys, ColumnSettingTable::FilterDefaults(), 3, filterColumns);
  filterStretch = k.Flag(L"bStretch", 1);

  const LOGFONTW& dialogFont = environment_.dialogFont;
  k = keys(visual, L"Visual");
  dialogMain = k.Int(L"nLastVisualTab", 0);
  dialogList = k.Int(L"nLastVisualChannelTab", 0);
  dialogFormat = k.Int(L"nLastVisualFormatTab", 0);
  ReadFont(k, L"lfMainTab", fontMain, dialogFont);
  ReadFont(k, L"lfChannelTab", fontChannel, dialogFont);
  ReadFont(k, L"lfFilterTab", fontFavorite, dialogFont);
  // The list font has moved over time: lfList above version 35, lfChannelFont for versions 1 to
  // 35, and the profile's Visual section for version 0 or below. A missing nVisualVer counts as
  // kCurrentVersion, not as 0.
  if (visualVersion > 35)
    ReadFont(k, L"lfList", fontList, dialogFont);
  else if (visualVersion > 0)
    ReadFont(k, L"lfChannelFont", fontList, dialogFont);
  else
    ReadFont(keys(profile, L"Visual"), L"lfChannelFont", fontList, dialogFont);
  ReadFont(k, L"lfColumn", fontHeader, dialogFont);

  // The oldest files kept these in the profile, without the display-file-only ones.
  const bool displayFile = visualVersion > 0;
  // `look` may point to the profile while `k` stays on Visual.ini. Settings that the oldest
  // profiles also held must be read through `look`.
  const IniKeys look = displayFile ? k : keys(profile, L"Visual");
  menuSubtabChannel = look.Flag(L"bViewChannelSubTab", 1);
  menuSubtabFavorite = look.Flag(L"bViewFavoriteSubTab", 1);
  menuMultilineMain = look.Flag(L"bViewMainTabMultiLine", 0);
  menuMultilineChannel = look.Flag(L"bViewChannelTabMultiLine", 0);
  menuMultilineFavorite = look.Flag(L"bViewFavoriteTabMultiLine", 0);
  // For the oldest files this member is left as it was, not set to the default given here.
  if (displayFile) menuShowHeader = look.Flag(L"bViewColumnHeader", 0);
  menuShowTool = look.Flag(L"bViewToolbar", displayFile ? 1 : 0);
  if (displayFile) {
    menuShowMenu = look.Flag(L"bViewMenubar", 0);
    menuWindowSnap = look.Flag(L"bViewWindowSnap", 1);
    infoChannel = look.Flag(L"bViewInfoBar", 0);
    infoDownload = look.Flag(L"bViewDownloadInfoBar", 0);
  }
  listLineSpace = look.Int(L"nChannelLineSpace", 4);
  listLineBetween = look.Int(L"nChannelLineBetween", 2);
  listLinkEnable = look.Flag(L"bChannelLinkColor", 1);
  listLinkColor = look.Colour(L"clChannelLinkColor", 0xFF0000);
  listLinkUnder = look.Flag(L"bChannelLinkUnderline", 0);
  listGradientEnable = look.Flag(L"bChannelGradient", 1);
  listGradientBorder = look.Int(L"nGradientBorder", 50);
  listGridHEnable = look.Flag(L"bChannelGridLineH", 1);
  listGridHType = look.Int(L"nChannelGridLineH", 0);
  listGridHColor = look.Colour(L"clChannelGridLineH", 0xC8C8C8);
  listGridVEnable = look.Flag(L"bChannelGridLineV", 1);
  listGridVType = look.Int(L"nChannelGridLineV", 2);
  listGridVColor = look.Colour(L"clChannelGridLineV", 0xC8C8C8);
  listSelectAlpha = look.Flag(L"bChannelAlphaSelect", 1);
  listSelectFocus = look.Flag(L"bChannelDrawFocus", 1);
  listSelectEnableText = look.Flag(L"bChannelSelectText", 0);
  // The system highlight colours from the environment serve only as defaults; a colour stored in
  // the file wins, whether or not its switch is on.
  listSelectText = look.Colour(L"clChannelSelectText", environment_.highlightText);
  listSelectEnableBg = look.Flag(L"bChannelSelectBG", 0);
  listSelectBg = look.Colour(L"clChannelSelectBG", environment_.highlight);
  listDefaultText = look.Colour(L"clChannelDefaultText", 0);
  listDefaultBg = look.Colour(L"clChannelDefaultBG", 0xFFFFFF);
  // With red in the lowest byte, these defaults are a light red for waiting, a light yellow for
  // connecting and a light blue for running.
  listDownloadWait = look.Colour(L"clDownloadBGColorWait", 0xBFBFFF);
  listDownloadConnect = look.Colour(L"clDownloadBGColorConnect", 0x7FFFFF);
  listDownloadRun = look.Colour(L"clDownloadBGColorRun", 0xFFBFBF);

  // From here on the keys come from Visual.ini again, whatever its version; there is no fallback
  // to the profile.
  menuWindowTop = k.Flag(L"bViewTopMost", 0);
  infoLine = k.Int(L"nInfoBarLine", 4);
  setText(&S::infoFormat, k.Text(L"wsInfoBarFormat", L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}"));
  infoEnableText = k.Flag(L"bInfoBarText", 0);
  infoText = k.Colour(L"clInfoBarText", 0);
  infoEnableBg = k.Flag(L"bInfoBarBG", 0);
  infoBg = k.Colour(L"clInfoBarBG", 0xFFFFFF);
  ReadFont(k, L"lfInfoBar", fontInfo, dialogFont);
  setText(&S::statusFormat, k.Text(L"wsStatusBarFormat", L"$3"));
  statusTime = k.Int(L"nStatusBarTime", 30);
  statusInterval = k.Int(L"nStatusBarInterval", 35);
  ReadFont(k, L"lfStatusBar", fontStatus, dialogFont);
  tasktrayEnable = k.Flag(L"bTaskTray", 0);
  tasktrayMinimize = k.Flag(L"bTaskTrayMinimize", 0);
  tasktrayClose = k.Flag(L"bTaskTrayClose", 0);
  tasktrayStart = k.Flag(L"bTaskTrayStart", 0);

  // Emptied first because both the simple default layout and the stored columns are built into
  // this same list.
  columnFormat.Assign(ColumnFormatList());
  const int formatCount = keys(visual, L"ColumnFormat").Int(L"nCount", 0);
  if (formatCount <= 0) MakeTemplateOneLineSimple(columnFormat);
  for (int i = 0; i < Count(formatCount, kMaxColumns); ++i)
    columnFormat.Add(ReadColumn(IniKeys{&visual, L"ColumnFormat" + Num2(i)}));

  templates.Clear();
  const int templateCount = keys(visual, L"Template").Int(L"nCount", 0);
  if (templateCount < 1) AddDefaultTemplates(templates);
  for (int i = 0; i < Count(templateCount, kMaxTemplates); ++i) {
    // A fresh item on each pass, so nothing of the previous template can carry over into one with
    // missing keys.
    TemplateItem item;
    ImportIniTemplate(i, visual, item);
    templates.Add(item);
  }

  k = keys(visual, L"MenuSort");
  sortEnable = k.Flag(L"bMenuSort", 1);
  sortIndex = k.Int(L"nMenuSortIndex", 0);
  sortToggle = k.Flag(L"bMenuSortToggle", 0);
  sortMenu.Clear();
  const int sortCount = k.Int(L"nCount", 0);
  if (sortCount < 1) AddDefaultSortMenu(sortMenu);
  // All entries share the one MenuSort section and are told apart by two-digit numbers, as in
  // wsName00 and nTarget00.
  for (int i = 0; i < Count(sortCount, kMaxListItems); ++i) {
    MenuSortItem item;
    item.check = k.Flag(L"bCheck" + Num2(i), 0);
    item.name = k.Text(L"wsName" + Num2(i), L"ソート");
    // Sort keys are stored as text here, such as "3,-1,-1". Each of the three lists falls back on
    // its own, so a damaged nTarget does not discard a good bGreater or bToggle.
    item.targets = Triple(k.List(L"nTarget" + Num2(i), L"-1,-1,-1"), {-1, -1, -1});
    item.descending = Triple(k.List(L"bGreater" + Num2(i), L"0,0,0"), {0, 0, 0});
    item.toggle = Triple(k.List(L"bToggle" + Num2(i), L"1,1,1"), {1, 1, 1});
    sortMenu.Add(item);
  }
}

}  // namespace qvl::settings
