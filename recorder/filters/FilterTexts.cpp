/*
 * Turns the values of one filter into the texts a user sees, and channel names into search
 * patterns. FilterCellText first decides whether a column applies to the filter, answering "-"
 * when it does not, and leaves the wording to the small helpers above it, where "×" stands for a
 * setting that applies but is off. The two channel name functions share EscapedNames. The
 * functions work on values passed in and take no lock, so the caller supplies a filter that does
 * not change meanwhile.
 */
#include "recorder/filters/FilterTexts.h"

#include <boost/regex.hpp>

#include <boost/format.hpp>

#include "recorder/channels/TextUtilities.h"
#include "recorder/filters/FilterField.h"

namespace {

bool HasAction(const CReserveList::CItem& f) { return f.favorite || f.download || f.ignore; }

std::wstring RangeText(bool enableMin, int min, bool enableMax, int max) {
  // Both bounds are shown as inclusive, as the filter pass tests them: 100 and 500 give
  // "100≦x≦500".
  if (enableMin && enableMax) return std::to_wstring(min) + L"≦x≦" + std::to_wstring(max);
  if (enableMin) return std::to_wstring(min) + L"≦x";
  if (enableMax) return L"x≦" + std::to_wstring(max);
  return L"×";
}

std::wstring ClockText(int minutes) {
  // Hours wrap after a day: 1500 minutes are 25 hours and show as "01:00".
  return (boost::wformat(L"%02d:%02d") % ((minutes / 60) % 24) % (minutes % 60)).str();
}

std::wstring TimeRangeText(const CReserveList::CItem& f) {
  if (f.timeEnableMin && f.timeEnableMax) return ClockText(f.timeMin) + L"≦x≦" + ClockText(f.timeMax);
  if (f.timeEnableMin) return ClockText(f.timeMin) + L"≦x";
  if (f.timeEnableMax) return L"x≦" + ClockText(f.timeMax);
  return L"×";
}

void AppendPart(std::wstring& text, const std::wstring& part) {
  // Skipping an empty part keeps a stray "/" out of the text, so callers can pass optional parts
  // unchecked.
  if (part.empty()) return;
  if (!text.empty()) text += L'/';
  text += part;
}

std::wstring FavoriteText(const CReserveList::CItem& f) {
  std::wstring text;
  if (!f.noTab) text = f.exclusive ? L"排他" : L"混在";
  if (!f.noAll) AppendPart(text, L"すべて");
  // This has to come before the player part: with noTab, noAll and player all set the text is
  // "非表示/再生", while a later test would find "再生" and drop the hint that the channel is hidden.
  if (text.empty()) text = L"非表示";
  if (f.player) AppendPart(text, L"再生");
  return text;
}

std::wstring PlayText(const CReserveList::CItem& f) {
  std::wstring text;
  // Of two opposite conditions that are both set, the text names the positive one.
  AppendPart(text, f.requirePlay ? L"再生" : f.requireNotPlay ? L"非再生" : L"");
  AppendPart(text, f.requireListener ? L"リスナーあり" : f.requireNotListener ? L"リスナーなし" : L"");
  AppendPart(text, f.requireRelay ? L"リレーあり" : f.requireNotRelay ? L"リレーなし" : L"");
  return text.empty() ? L"×" : text;
}

// The file name of a .wav path without folder and extension. Paths here use "/", stored
// Windows paths "\": either separates the folder.
std::wstring AlarmName(const std::wstring& path) {
  // A folder separator is required before the name: "C:\sounds\bell.wav" gives "bell", while a
  // bare "bell.wav" does not match and ends as "×".
  static const boost::wregex pattern(L"[\\\\/]([^\\\\/]+?)\\.[wW][aA][vV]$");
  boost::wsmatch match;
  // Boost can throw when a search becomes too complex; the cell then shows "×".
  try {
    if (boost::regex_search(path, match, pattern)) return match[1].str();
  } catch (const std::exception&) {
  }
  return L"×";
}

}  // namespace

std::wstring FilterCellText(const CReserveList::CItem& f, int kind) {
  const bool action = HasAction(f);
  // Ignore wins over the other actions, as in WriteResults, which switches notification off for an
  // ignore filter.
  const bool notifying = !f.ignore && (f.favorite || f.download);
  switch (kind) {
    case kFilterColumnName:
      return f.name;
    case kFilterColumnSearch:
      return f.search;
    case kFilterColumnAndSearch:
      // Bit 0 alone decides here, so a stored expression stays out of sight while its test is off.
      return (f.andFlags & CReserveList::kSubSearchEnable) ? f.andSearch : L"<無効>";
    case kFilterColumnNotSearch:
      return (f.notFlags & CReserveList::kSubSearchEnable) ? f.notSearch : L"<無効>";
    case kFilterColumnCommon:
      return !action ? L"-" : f.sort ? L"ソート" : L"×";
    case kFilterColumnFavorite:
      return (f.favorite && !f.ignore) ? FavoriteText(f) : L"-";
    case kFilterColumnDownload:
      if (!f.download || f.ignore) return L"-";
      return f.execute && f.observe ? L"開始/監視" : f.execute ? L"開始" : f.observe ? L"監視" : L"追加";
    case kFilterColumnIgnore:
      return !f.ignore ? L"-" : f.hide ? L"非表示" : L"表示";
    case kFilterColumnNotify:
      return !notifying ? L"-" : f.notify ? L"○" : L"×";
    case kFilterColumnAlarm:
      if (!notifying) return L"-";
      // The alarm depends on notify: with notify off the cell is "×" even if a sound is set.
      return f.notify && f.enableAlarm ? AlarmName(f.alarm) : L"×";
    case kFilterColumnBitrate:
      return action ? RangeText(f.bitrateEnableMin, f.bitrateMin, f.bitrateEnableMax, f.bitrateMax) : L"-";
    case kFilterColumnListener:
      return action ? RangeText(f.listenerEnableMin, f.listenerMin, f.listenerEnableMax, f.listenerMax) : L"-";
    case kFilterColumnRelay:
      return action ? RangeText(f.relayEnableMin, f.relayMin, f.relayEnableMax, f.relayMax) : L"-";
    case kFilterColumnDeliverTime:
      return action ? TimeRangeText(f) : L"-";
    case kFilterColumnNew:
      return !action ? L"-" : f.requireNew ? L"新着" : f.requireNotNew ? L"非新着" : L"×";
    case kFilterColumnPlay:
      return action ? PlayText(f) : L"-";
    default:
      return {};
  }
}

std::wstring FilterSelectionText(int selectedCount, const CReserveList::CItem& first) {
  // The filter passed as first is read only when exactly one is selected.
  if (selectedCount <= 0) return {};
  if (selectedCount > 1) return std::to_wstring(selectedCount) + L" フィルタを選択";
  if (!HasAction(first)) return L"無効なフィルタ";
  // Parallel to BaseSearchFieldFlags by position: a new or reordered search field needs the same
  // change here, or the loop below names the wrong field.
  static const wchar_t* const kFieldNames[] = {L"ﾁｬﾝﾈﾙ名", L"ｼﾞｬﾝﾙ",   L"詳細",   L"ｺﾒﾝﾄ",          L"ｱｰﾃｨｽﾄ",
                                               L"ﾀｲﾄﾙ",    L"ｱﾙﾊﾞﾑ",   L"YP名",   L"YPURL",         L"ｺﾝﾀｸﾄURL",
                                               L"ﾄﾗｯｸｺﾝﾀｸﾄURL", L"ﾀｲﾌﾟ", L"ｽﾃｰﾀｽ", L"ID",           L"TIP"};
  std::wstring fields;
  const auto flags = BaseSearchFieldFlags();
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (first.*flags[i]) AppendPart(fields, kFieldNames[i]);
  std::wstring options;
  if (first.icase) AppendPart(options, L"大小文字を区別しない");
  if (first.width) AppendPart(options, L"全半角を区別しない");
  return L"[検索対象] " + (fields.empty() ? L"なし" : fields) + L" [オプション] " + (options.empty() ? L"なし" : options);
}

CReserveList::CItem NewFilterDefaults(const std::wstring& name, const std::wstring& pattern) {
  CReserveList::CItem f;  // the stored defaults, then what differs for a new filter
  f.enable = true;
  f.favorite = true;
  f.name = name;
  f.search = pattern;
  // Value 2 has bit 0 clear and bit 1 set: the test is off, with the first search field already
  // selected for when it is switched on.
  f.andFlags = 2;
  f.notFlags = 2;
  return f;
}

namespace {

// Both outputs may be null. The count is added to, so the caller starts it at 0, and the pointer
// refers into names and ends at the last non-empty one. For "abc", "" and "xyz" the pattern is
// "abc|xyz" and the count 2.
std::wstring EscapedNames(const std::vector<std::wstring>& names, int* taken, const std::wstring** only) {
  std::wstring pattern;
  for (const std::wstring& name : names) {
    if (name.empty()) continue;
    std::wstring escaped = name;
    EscapeRegexMetachars(escaped);
    if (!pattern.empty()) pattern += L'|';
    pattern += escaped;
    if (taken) ++*taken;
    if (only) *only = &name;
  }
  return pattern;
}

}  // namespace

ChannelNameFilter FilterFromChannelNames(const std::vector<std::wstring>& names) {
  int taken = 0;
  const std::wstring* only = nullptr;
  ChannelNameFilter result;
  result.pattern = EscapedNames(names, &taken, &only);
  // Duplicates count separately, so the same name given twice leaves the filter unnamed.
  if (taken == 1) result.name = *only;
  return result;
}

std::wstring AppendChannelNamesToPattern(const std::wstring& search, const std::vector<std::wstring>& names) {
  const std::wstring added = EscapedNames(names, nullptr, nullptr);
  // No name: an empty alternative would match every channel.
  if (added.empty()) return search;
  // "|" binds weakest in a regex, so the old pattern keeps its matches and the names become
  // further alternatives.
  return search.empty() ? added : search + L'|' + added;
}
