#pragma once

// Records that several settings files store the same way.

#include <array>
#include <cstdint>

#include "platform/types/WinTypes.h"
#include "recorder/settings/SettingsXml.h"

namespace qvl::settings {

// Reads the fifteen font attributes at `path` below `node`. Any missing or bad one (a byte field of
// 256 or more included) replaces the whole font with `fallback` at 9 points.
void ReadLogFontNode(const SettingsTree* node, const std::wstring& path, LOGFONTW& font, int& pointSize,
                     const LOGFONTW& fallback);
void WriteLogFontNode(SettingsTree* node, const std::wstring& path, const LOGFONTW& font, int pointSize);

// Face names are UTF-16 in the structure; these convert at the boundary.
std::wstring FaceName(const LOGFONTW& font);
void SetFaceName(LOGFONTW& font, const std::wstring& name);  // keeps at most 31 characters

constexpr int kSearchFieldCount = 15;
using SearchFieldFlags = std::array<std::int32_t, kSearchFieldCount>;

// A filter's `base`, `and` or `not` element. `enable` may be null where the caller does not read it.
void ReadSearchNode(const SettingsTree* node, const wchar_t* name, std::int32_t* enable, std::wstring& search,
                    std::wstring& source, SearchFieldFlags& flags);
int PackSearchFlags(std::int32_t enable, const SearchFieldFlags& flags);

struct RangeRecord {
  std::int32_t minEnabled = 0;
  std::int32_t min = 0;
  std::int32_t maxEnabled = 0;
  std::int32_t max = 0;
  friend bool operator==(const RangeRecord&, const RangeRecord&) = default;
};

void ReadRangeNode(const SettingsTree* node, const wchar_t* name, RangeRecord& range);

// A 640 x 480 window centred on `desktop`, or at 0,0 when the desktop is smaller than that.
void DefaultWindowPlacement(WINDOWPLACEMENT& placement, const RECT& desktop);

}  // namespace qvl::settings
