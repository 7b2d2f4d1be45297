/*
 * Moves fonts, search blocks and number ranges between the settings tree and plain structures, and
 * computes a starting window position. The readers differ in how they fail: a font is taken whole
 * or replaced whole, because its attributes are read as required ones that throw, while search
 * blocks and ranges fall back value by value. A missing element needs no check in those two, since
 * the lookups accept a null node and yield the defaults. The font writer and reader must agree on
 * attribute names, and face names pass through FaceName and SetFaceName on the way.
 */
#include "recorder/settings/SettingsRecords.h"

#include <stdexcept>

#include "platform/text/Utf8.h"

namespace qvl::settings {

// Stops at the terminator or after LF_FACESIZE units, so an array filled to its end without a
// terminator is not overrun.
std::wstring FaceName(const LOGFONTW& font) {
  std::u16string name;
  for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) name.push_back(font.lfFaceName[i]);
  return qvl::text::FromUtf16(name);
}

void SetFaceName(LOGFONTW& font, const std::wstring& name) {
  std::u16string units = qvl::text::ToUtf16(name);
  // Clearing the whole array first supplies the terminator and removes the tail of a longer
  // earlier name; the copy below never reaches the last unit.
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  std::size_t n = std::min<std::size_t>(units.size(), LF_FACESIZE - 1);
  // Never leave half of a surrogate pair at the cut.
  if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
  std::copy_n(units.begin(), n, font.lfFaceName);
}

// Fields are stored as they are read, so a failure halfway leaves a mix of old and new values
// until the handler overwrites them. For that reason `fallback` must not refer to the same object
// as `font`.
void ReadLogFontNode(const SettingsTree* node, const std::wstring& path, LOGFONTW& font, int& pointSize,
                     const LOGFONTW& fallback) {
  try {
    const SettingsTree* element = GetChildNode(node, path);
    if (!element) throw std::runtime_error("no font element");
    std::wstring face;
    GetRequiredAttribute(element, L"lfFaceName", face);
    SetFaceName(font, face);
    GetRequiredAttribute(element, L"lfHeight", font.lfHeight);
    GetRequiredAttribute(element, L"lfWidth", font.lfWidth);
    GetRequiredAttribute(element, L"lfEscapement", font.lfEscapement);
    GetRequiredAttribute(element, L"lfOrientation", font.lfOrientation);
    GetRequiredAttribute(element, L"lfWeight", font.lfWeight);
    GetRequiredAttribute(element, L"lfItalic", font.lfItalic);
    GetRequiredAttribute(element, L"lfUnderline", font.lfUnderline);
    GetRequiredAttribute(element, L"lfStrikeOut", font.lfStrikeOut);
    GetRequiredAttribute(element, L"lfCharSet", font.lfCharSet);
    GetRequiredAttribute(element, L"lfOutPrecision", font.lfOutPrecision);
    GetRequiredAttribute(element, L"lfClipPrecision", font.lfClipPrecision);
    GetRequiredAttribute(element, L"lfQuality", font.lfQuality);
    GetRequiredAttribute(element, L"lfPitchAndFamily", font.lfPitchAndFamily);
    std::int32_t point = 0;
    GetRequiredAttribute(element, L"lfPoint", point);
    pointSize = point;
  } catch (const std::exception&) {
    font = fallback;
    pointSize = 9;
  }
}

// Every attribute written here is required by ReadLogFontNode; dropping or renaming one on this
// side alone makes the reader discard the whole font.
void WriteLogFontNode(SettingsTree* node, const std::wstring& path, const LOGFONTW& font, int pointSize) {
  SettingsTree* element = PutChildNode(node, path);
  PutAttribute(element, L"lfFaceName", FaceName(font));
  PutAttribute(element, L"lfHeight", font.lfHeight);
  PutAttribute(element, L"lfWidth", font.lfWidth);
  PutAttribute(element, L"lfEscapement", font.lfEscapement);
  PutAttribute(element, L"lfOrientation", font.lfOrientation);
  PutAttribute(element, L"lfWeight", font.lfWeight);
  PutAttribute(element, L"lfItalic", font.lfItalic);
  PutAttribute(element, L"lfUnderline", font.lfUnderline);
  PutAttribute(element, L"lfStrikeOut", font.lfStrikeOut);
  PutAttribute(element, L"lfCharSet", font.lfCharSet);
  PutAttribute(element, L"lfOutPrecision", font.lfOutPrecision);
  PutAttribute(element, L"lfClipPrecision", font.lfClipPrecision);
  PutAttribute(element, L"lfQuality", font.lfQuality);
  PutAttribute(element, L"lfPitchAndFamily", font.lfPitchAndFamily);
  PutAttribute(element, L"lfPoint", static_cast<std::int32_t>(pointSize));
}

// `search` and `source` keep the caller's values when their elements are absent, whereas `enable`
// and all fifteen flags are always assigned.
void ReadSearchNode(const SettingsTree* node, const wchar_t* name, std::int32_t* enable, std::wstring& search,
                    std::wstring& source, SearchFieldFlags& flags) {
  const SettingsTree* element = GetChildNode(node, name);
  if (enable) GetAttrFlag(element, L"enable", *enable, false);
  if (const SettingsTree* text = GetChildNode(element, L"search")) search = text->data();
  if (const SettingsTree* text = GetChildNode(element, L"source")) source = text->data();
  static constexpr const wchar_t* kNormal[] = {L"channelName", L"genre", L"detail", L"comment",
                                               L"artist",      L"title", L"album"};
  static constexpr const wchar_t* kExtra[] = {L"ypName", L"ypUrl",  L"contactUrl", L"trackContactUrl",
                                              L"type",   L"status", L"id",         L"tip"};
  const SettingsTree* normal = GetChildNode(element, L"normal");
  // Without a stored value just the first field, channelName, is switched on.
  for (int i = 0; i < 7; ++i) GetAttrFlag(normal, kNormal[i], flags[i], i == 0);
  const SettingsTree* extra = GetChildNode(element, L"extra");
  // The extra fields follow the seven normal ones, so ypName is flag 7 and tip is flag 14.
  for (int i = 0; i < 8; ++i) GetAttrFlag(extra, kExtra[i], flags[7 + i], false);
}

// Bit 0 holds `enable` and bit i + 1 holds field i. Enabled with fields 0 and 7 set gives 1 + 2 +
// 256 = 259.
int PackSearchFlags(std::int32_t enable, const SearchFieldFlags& flags) {
  int packed = enable ? 1 : 0;
  for (int i = 0; i < kSearchFieldCount; ++i) {
    if (flags[i]) packed |= 1 << (i + 1);
  }
  return packed;
}

void ReadRangeNode(const SettingsTree* node, const wchar_t* name, RangeRecord& range) {
  const SettingsTree* element = GetChildNode(node, name);
  GetAttrFlag(element, L"enableMin", range.minEnabled, false);
  GetAttribute(element, L"min", range.min, 0);
  GetAttrFlag(element, L"enableMax", range.maxEnabled, false);
  GetAttribute(element, L"max", range.max, 0);
}

// For a 1920 x 1080 desktop the halves are 960 and 540, giving left 640, top 300, right 1280 and
// bottom 780.
void DefaultWindowPlacement(WINDOWPLACEMENT& placement, const RECT& desktop) {
  placement = WINDOWPLACEMENT{};
  placement.length = 44;
  placement.showCmd = 0;
  LONG halfWidth = (desktop.right - desktop.left) / 2;
  LONG halfHeight = (desktop.bottom - desktop.top) / 2;
  if (halfWidth >= 320 && halfHeight >= 240) {
    placement.rcNormalPosition = {halfWidth - 320, halfHeight - 240, halfWidth + 320, halfHeight + 240};
  } else {
    placement.rcNormalPosition = {0, 0, 640, 480};
  }
}

}  // namespace qvl::settings
