/*
 * Holds one process-wide copy of the screen metrics behind a mutex and derives font heights and
 * window rectangles from it. Callers get a copy, so results already computed do not follow a later
 * change.
 */
#include "common/xml/ScreenMetrics.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "common/xml/FaceName.h"

namespace sl {
namespace {

std::mutex metricsLock;
ScreenMetrics metrics;

constexpr qvl::BYTE kShiftJisCharset = 128;

}  // namespace

void SetScreenMetrics(const ScreenMetrics& value) {
  std::lock_guard lock(metricsLock);
  metrics = value;
}

ScreenMetrics GetScreenMetrics() {
  std::lock_guard lock(metricsLock);
  return metrics;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is taken in 64 bits, since two ints can overflow 32.
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t quotient = product / c;
  const std::int64_t remainder = product % c;
  // 1 * 3 / 2 leaves remainder 1, and twice that reaches the divisor, so 1 becomes 2; -1 * 3 / 2
  // gives -2.
  if (std::llabs(remainder) * 2 >= std::llabs(static_cast<std::int64_t>(c)))
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(quotient);
}

qvl::LOGFONTW MakeLogFont(const wchar_t* face, int point, int weight) {
  qvl::LOGFONTW font;
  // 12 points at 96 dpi give -16.
  font.lfHeight = -MulDiv(point, GetScreenMetrics().dpiY, 72);
  font.lfWeight = weight;
  font.lfCharSet = kShiftJisCharset;
  SetFaceName(font, face);
  return font;
}

qvl::RECT DefaultWindowRect(int kWidth, int kHeight) {
  const qvl::RECT desktop = GetScreenMetrics().desktop;
  if (desktop.Width() < kWidth || desktop.Height() < kHeight) return {0, 0, kWidth, kHeight};
  // A 480 by 360 window on a 1920 by 1080 desktop at the origin lands at 720, 360.
  const int left = desktop.left + (desktop.Width() - kWidth) / 2;
  const int top = desktop.top + (desktop.Height() - kHeight) / 2;
  return {left, top, left + kWidth, top + kHeight};
}

}  // namespace sl
