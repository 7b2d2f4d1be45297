/*
 * Replaces full-width characters by half-width ones, using two tables built at compile time and a
 * few range rules. The public functions share one path: FirstFolded looks for the first character
 * that changes, and if there is one, FoldFrom copies the text before it as it stands and sends the
 * rest through FoldOne. FoldOne reports how many characters it wrote, and 0 tells the caller to
 * keep the original. Text with nothing to fold therefore costs one scan and no
 * character-by-character rebuild.
 */
#include "platform/text/WidthFold.h"

#include <array>
#include <cstdint>

namespace qvl::text {
namespace {

constexpr char16_t kVoiced = 0xFF9E;
constexpr char16_t kSemiVoiced = 0xFF9F;

struct Fold2 {
  char16_t first = 0;  // 0: not folded
  char16_t second = 0;
};

// U+3000..U+30FF.
constexpr std::array<Fold2, 256> BuildCjkTable() {
  std::array<Fold2, 256> t{};
  // c must lie in U+3000..U+30FF. The table is built in a constant expression, so an index outside
  // it fails to compile.
  auto set = [&t](char32_t c, char16_t a, char16_t b = 0) { t[c - 0x3000] = Fold2{a, b}; };
  set(0x3000, 0x0020);
  set(0x3001, 0xFF64);
  set(0x3002, 0xFF61);
  set(0x300C, 0xFF62);
  set(0x300D, 0xFF63);
  set(0x3099, kVoiced);
  set(0x309A, kSemiVoiced);
  set(0x309B, kVoiced);
  set(0x309C, kSemiVoiced);
  set(0x30FB, 0xFF65);
  set(0x30FC, 0xFF70);
  // Small and plain vowels alternate: ァ ア ィ イ ゥ ウ ェ エ ォ オ.
  const char16_t vowels[] = {0xFF67, 0xFF71, 0xFF68, 0xFF72, 0xFF69,
                             0xFF73, 0xFF6A, 0xFF74, 0xFF6B, 0xFF75};
  for (int i = 0; i < 10; ++i) set(0x30A1 + i, vowels[i]);
  // カ..ト with a voiced form after each (ッ sits between チ and ツ).
  const char32_t voicedRow[] = {0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9,
                                0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8};
  const char16_t voicedHalf[] = {0xFF76, 0xFF77, 0xFF78, 0xFF79, 0xFF7A, 0xFF7B, 0xFF7C, 0xFF7D,
                                 0xFF7E, 0xFF7F, 0xFF80, 0xFF81, 0xFF82, 0xFF83, 0xFF84};
  // The voiced form is the next code point: U+30AB becomes FF76 alone, U+30AC becomes FF76 FF9E.
  for (int i = 0; i < 15; ++i) {
    set(voicedRow[i], voicedHalf[i]);
    set(voicedRow[i] + 1, voicedHalf[i], kVoiced);
  }
  set(0x30C3, 0xFF6F);  // ッ
  for (int i = 0; i < 5; ++i) set(0x30CA + i, static_cast<char16_t>(0xFF85 + i));  // ナ..ノ
  for (int i = 0; i < 5; ++i) {                                                   // ハ..ホ
    // Three code points per kana: plain, voiced, semi-voiced. For i = 1, base is U+30D2 and half
    // FF8B, so U+30D4 becomes FF8B FF9F.
    const char32_t base = 0x30CF + 3 * i;
    const auto half = static_cast<char16_t>(0xFF8A + i);
    set(base, half);
    set(base + 1, half, kVoiced);
    set(base + 2, half, kSemiVoiced);
  }
  for (int i = 0; i < 5; ++i) set(0x30DE + i, static_cast<char16_t>(0xFF8F + i));  // マ..モ
  set(0x30E3, 0xFF6C);
  set(0x30E4, 0xFF94);
  set(0x30E5, 0xFF6D);
  set(0x30E6, 0xFF95);
  set(0x30E7, 0xFF6E);
  set(0x30E8, 0xFF96);
  for (int i = 0; i < 5; ++i) set(0x30E9 + i, static_cast<char16_t>(0xFF97 + i));  // ラ..ロ
  set(0x30EF, 0xFF9C);
  set(0x30F2, 0xFF66);
  set(0x30F3, 0xFF9D);
  set(0x30F4, 0xFF73, kVoiced);
  set(0x30F7, 0xFF9C, kVoiced);
  set(0x30FA, 0xFF66, kVoiced);
  return t;
}

// Hangul compatibility jamo U+3130..U+318F -> half-width jamo.
constexpr std::array<char16_t, 96> BuildHangulTable() {
  std::array<char16_t, 96> t{};
  auto range = [&t](char32_t from, char32_t to, char16_t half) {
    for (char32_t c = from; c <= to; ++c) t[c - 0x3130] = static_cast<char16_t>(half + (c - from));
  };
  // The half-width vowels have gaps between their groups, so one offset can't serve: U+3154 ends
  // the second range at FFC7, and U+3155 goes on at FFCA.
  range(0x3131, 0x314E, 0xFFA1);
  range(0x314F, 0x3154, 0xFFC2);
  range(0x3155, 0x315A, 0xFFCA);
  range(0x315B, 0x3160, 0xFFD2);
  range(0x3161, 0x3163, 0xFFDA);
  t[0x3164 - 0x3130] = 0xFFA0;
  return t;
}

constexpr std::array<Fold2, 256> kCjk = BuildCjkTable();
constexpr std::array<char16_t, 96> kHangul = BuildHangulTable();
// Indexed by c - 0xFFE0, so the order matters: U+FFE5 takes entry 5, the backslash.
constexpr char16_t kSigns[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x005C, 0x20A9};  // FFE0..

// Writes the fold of c into out; returns the number of characters (0: c stays).
inline int FoldOne(std::uint32_t c, wchar_t* out) {
  // Nothing below U+2018 folds, so ASCII and Latin text leaves after one comparison.
  if (c < 0x2018) return 0;
  if (c >= 0xFF01 && c <= 0xFF5E) {
    // For example U+FF21 - 0xFEE0 = 0x41, the letter A.
    out[0] = static_cast<wchar_t>(c - 0xFEE0);
    return 1;
  }
  if (c >= 0x3000 && c <= 0x30FF) {
    const Fold2& f = kCjk[c - 0x3000];
    if (f.first == 0) return 0;
    out[0] = f.first;
    if (f.second == 0) return 1;
    out[1] = f.second;
    return 2;
  }
  if (c >= 0x3130 && c <= 0x318F) {
    if (kHangul[c - 0x3130] == 0) return 0;
    out[0] = kHangul[c - 0x3130];
    return 1;
  }
  if (c >= 0xFFE0 && c <= 0xFFE6) {
    out[0] = kSigns[c - 0xFFE0];
    return 1;
  }
  switch (c) {
    case 0x2018: out[0] = L'`'; return 1;
    case 0x2019: out[0] = L'\''; return 1;
    case 0x201C:
    case 0x201D: out[0] = L'"'; return 1;
    default: return 0;
  }
}

// Index of the first character that folds, or npos.
std::size_t FirstFolded(std::wstring_view text) {
  wchar_t scratch[2];
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (FoldOne(static_cast<std::uint32_t>(text[i]), scratch) != 0) return i;
  }
  return std::wstring_view::npos;
}

// Appends to out, so callers pass it empty, and text must not point into out, which may
// reallocate. The 8 spare characters are only a first guess: each voiced kana adds one, and append
// grows further if needed.
void FoldFrom(std::wstring_view text, std::size_t start, std::wstring& out) {
  out.reserve(text.size() + 8);
  out.append(text.substr(0, start));
  wchar_t folded[2];
  for (std::size_t i = start; i < text.size(); ++i) {
    const int n = FoldOne(static_cast<std::uint32_t>(text[i]), folded);
    if (n == 0) {
      out.push_back(text[i]);
    } else {
      out.append(folded, static_cast<std::size_t>(n));
    }
  }
}

}  // namespace

std::wstring FoldToHalfWidth(std::wstring_view text) {
  const std::size_t start = FirstFolded(text);
  if (start == std::wstring_view::npos) return std::wstring(text);
  std::wstring out;
  FoldFrom(text, start, out);
  return out;
}

std::size_t FoldToHalfWidthInPlace(std::wstring& text) {
  const std::size_t start = FirstFolded(text);
  if (start == std::wstring_view::npos) return 0;
  // Built in a second string because the fold can be longer than its source and would overwrite
  // characters not yet read.
  std::wstring out;
  FoldFrom(text, start, out);
  text.swap(out);
  // Never 0 here: at least one character folded, and a fold writes one or two.
  return text.size();
}

bool FoldToHalfWidthInto(std::wstring_view text, std::wstring& out) {
  const std::size_t start = FirstFolded(text);
  if (start == std::wstring_view::npos) return false;
  // Cleared only once something is known to fold, which keeps the promise that out is untouched on
  // false.
  out.clear();
  FoldFrom(text, start, out);
  return true;
}

}  // namespace qvl::text
