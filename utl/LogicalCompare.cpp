/*
 * Walks both texts side by side, taking a run of digits as one unit where both have one.
 */
#include "utl/LogicalCompare.h"

#include <cwctype>

namespace utl {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

int CompareLogical(std::wstring_view a, std::wstring_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // The last digit is kept, so "000" still equals "0". Comparing lengths and then digits needs
      // no conversion, so long numbers cannot overflow.
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == L'0') ++si;
      while (sj + 1 < ej && b[sj] == L'0') ++sj;
      // Same value when the significant digits agree; a longer run of them is larger.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (; si < ei; ++si, ++sj)
        if (a[si] != b[sj]) return a[si] < b[sj] ? -1 : 1;
      // Equal values such as "007" and "7" leave the decision to the text after them.
      i = ei;
      j = ej;
      continue;
    }
    const auto ca = std::towlower(static_cast<wint_t>(a[i]));
    const auto cb = std::towlower(static_cast<wint_t>(b[j]));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace utl
