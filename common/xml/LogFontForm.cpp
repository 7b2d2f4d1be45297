/*
 * Stores a LOGFONT as attributes of one element and restores it only when the set is complete. The
 * height is saved both in points and in device units; on reading, the points win, so the font
 * keeps its physical size when the screen resolution changes. Reading works on a copy that
 * replaces the caller's font at the very end.
 */
#include "common/xml/LogFontForm.h"

#include <cstdint>
#include <string>

#include "common/xml/FaceName.h"
#include "common/xml/ScreenMetrics.h"

namespace sl {
namespace {

// Reads as a full integer and checks the range before narrowing; a plain cast would turn 256 into
// 0. `out` changes only on success.
bool ReadByte(const XmlParser& element, const wchar_t* key, qvl::BYTE& out) {
  std::int32_t value = 0;
  if (!element.GetAttributeInt(key, value) || value < 0 || value > 255) return false;
  out = static_cast<qvl::BYTE>(value);
  return true;
}

}  // namespace

void WriteLogFont(const XmlParser& element, const qvl::LOGFONTW& font) {
  // The sign is kept: a height of -16 at 96 dpi is stored as -12, and reading turns it back into
  // -16.
  element.PutAttributeInt(L"point", MulDiv(font.lfHeight, 72, GetScreenMetrics().dpiY));
  element.PutAttributeInt(L"lfHeight", font.lfHeight);
  element.PutAttributeInt(L"lfWidth", font.lfWidth);
  element.PutAttributeInt(L"lfEscapement", font.lfEscapement);
  element.PutAttributeInt(L"lfOrientation", font.lfOrientation);
  element.PutAttributeInt(L"lfWeight", font.lfWeight);
  element.PutAttributeInt(L"lfItalic", font.lfItalic);
  element.PutAttributeInt(L"lfUnderline", font.lfUnderline);
  element.PutAttributeInt(L"lfStrikeOut", font.lfStrikeOut);
  element.PutAttributeInt(L"lfCharSet", font.lfCharSet);
  element.PutAttributeInt(L"lfOutPrecision", font.lfOutPrecision);
  element.PutAttributeInt(L"lfClipPrecision", font.lfClipPrecision);
  element.PutAttributeInt(L"lfQuality", font.lfQuality);
  element.PutAttributeInt(L"lfPitchAndFamily", font.lfPitchAndFamily);
  element.PutAttribute(L"lfFaceName", GetFaceName(font));
}

bool ReadLogFont(const XmlParser& element, qvl::LOGFONTW& font) {
  qvl::LOGFONTW read = font;
  std::int32_t point = 0;
  bool ok = true;
  // A stored -12 gives -16 at 96 dpi but -24 at 144 dpi. Only when `point` is missing or malformed
  // does `lfHeight` become required.
  if (element.GetAttributeInt(L"point", point))
    read.lfHeight = MulDiv(point, GetScreenMetrics().dpiY, 72);
  else
    ok = element.GetAttributeInt(L"lfHeight", read.lfHeight);
  std::wstring face;
  // The chain stops at the first field that fails, leaving `read` partly filled; that is harmless
  // because it is then dropped.
  ok = ok && element.GetAttributeInt(L"lfWidth", read.lfWidth) &&
       element.GetAttributeInt(L"lfEscapement", read.lfEscapement) &&
       element.GetAttributeInt(L"lfOrientation", read.lfOrientation) &&
       element.GetAttributeInt(L"lfWeight", read.lfWeight) && ReadByte(element, L"lfItalic", read.lfItalic) &&
       ReadByte(element, L"lfUnderline", read.lfUnderline) && ReadByte(element, L"lfStrikeOut", read.lfStrikeOut) &&
       ReadByte(element, L"lfCharSet", read.lfCharSet) &&
       ReadByte(element, L"lfOutPrecision", read.lfOutPrecision) &&
       ReadByte(element, L"lfClipPrecision", read.lfClipPrecision) &&
       ReadByte(element, L"lfQuality", read.lfQuality) &&
       ReadByte(element, L"lfPitchAndFamily", read.lfPitchAndFamily) && element.GetAttribute(L"lfFaceName", face);
  if (!ok) return false;
  SetFaceName(read, face);
  font = read;
  return true;
}

}  // namespace sl
