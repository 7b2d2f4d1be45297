/*
 * Rebuilds a few Windows types from fixed-width integers, without needing the Windows headers.
 * Every member starts at zero except the placement's length. Points, sizes, rectangles and
 * placements compare member by member, fonts by their raw bytes. Members must not be reordered,
 * resized or added, since stored blocks would then be read wrongly.
 */
#pragma once

// Value types that the settings files and the legacy INI blocks store with their Windows layout.
// The layouts are byte-exact (32-bit LONG, UTF-16 face names) because INI struct blocks hold raw bytes.

#include <cstdint>
#include <cstring>

namespace qvl {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;

// 0x00BBGGRR, as Windows stores colours.
using COLORREF = DWORD;

// Red goes into the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. Arguments above 255 lose
// their upper bits on conversion to BYTE.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct POINT {
  LONG x = 0;
  LONG y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  // Negative when right is less than left, as the edges are not put in order.
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  friend bool operator==(const RECT&, const RECT&) = default;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char16_t lfFaceName[LF_FACESIZE] = {};
  // Compares all 92 bytes, including those of lfFaceName after its terminator, so equal names with
  // different leftovers there make unequal fonts. The members leave no padding: 5 * 4 + 8 + 32 * 2
  // = 92.
  friend bool operator==(const LOGFONTW& a, const LOGFONTW& b) {
    return std::memcmp(&a, &b, sizeof(LOGFONTW)) == 0;
  }
};

constexpr UINT SW_HIDE = 0;
constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOWMINIMIZED = 2;
constexpr UINT SW_SHOWMAXIMIZED = 3;
constexpr UINT SW_SHOW = 5;
constexpr UINT SW_MINIMIZE = 6;
constexpr UINT SW_RESTORE = 9;

struct WINDOWPLACEMENT {
  // The structure's own size, 44, which Windows expects in this member; it takes part in the
  // comparison too.
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  // Takes one of the SW_ values above; the default 0 is SW_HIDE, not SW_SHOWNORMAL.
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
  friend bool operator==(const WINDOWPLACEMENT&, const WINDOWPLACEMENT&) = default;
};

// A change of size fails at compile time; for the placement the sum is 3 * 4 + 2 * 8 + 16 = 44.
static_assert(sizeof(POINT) == 8);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(WINDOWPLACEMENT) == 44);

}  // namespace qvl
