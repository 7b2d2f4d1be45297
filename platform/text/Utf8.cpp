#include "platform/text/Utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvl::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one sequence at bytes[i] and returns the bytes consumed (at least 1). An invalid
// sequence consumes its maximal invalid subpart and gives U+FFFD with valid = false, as the
// Unicode "substitution of maximal subparts" practice says.
std::size_t DecodeOne(std::string_view bytes, std::size_t i, char32_t& cp, bool& valid) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  valid = true;
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    valid = false;
    cp = kReplacement;
    return 1;
  }
  std::size_t n = 1;
  for (std::size_t k = 0; k < need; ++k, ++n) {
    if (i + n >= bytes.size()) {
      valid = false;
      break;
    }
    const auto b = static_cast<unsigned char>(bytes[i + n]);
    if (k == 0 ? (b < lo || b > hi) : !IsContinuation(b)) {
      valid = false;
      break;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (!valid) cp = kReplacement;
  return n;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

// One pass into a buffer of bytes.size() characters (no sequence gives more characters than
// bytes): ASCII eight bytes at a time, well-formed sequences straight through, everything else
// through DecodeOne, so the substitutions are those of the byte-wise rules.
template <bool kStopAtZero>
std::size_t DecodeInto(std::string_view bytes, wchar_t* out, bool& allValid) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* p = begin;
  const unsigned char* const end = begin + bytes.size();
  wchar_t* d = out;
  allValid = true;
  while (p < end) {
    while (end - p >= 8) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      if ((v & kHighBits) != 0) break;
      if (kStopAtZero && ((v - kLowBits) & ~v & kHighBits) != 0) break;
      for (int k = 0; k < 8; ++k) d[k] = static_cast<wchar_t>(p[k]);
      p += 8;
      d += 8;
    }
    if (p == end) break;
    const unsigned b0 = *p;
    const std::ptrdiff_t left = end - p;
    if (b0 < 0x80) {
      if (kStopAtZero && b0 == 0) break;
      *d++ = static_cast<wchar_t>(b0);
      ++p;
      continue;
    }
    if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && left >= 3 && IsContinuation(p[1]) && IsContinuation(p[2])) {
      *d++ = static_cast<wchar_t>(((b0 & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu));
      p += 3;
      continue;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && left >= 2 && IsContinuation(p[1])) {
      *d++ = static_cast<wchar_t>(((b0 & 0x1F) << 6) | (p[1] & 0x3Fu));
      p += 2;
      continue;
    }
    char32_t cp;
    bool valid;
    const std::size_t used = DecodeOne(bytes, static_cast<std::size_t>(p - begin), cp, valid);
    allValid = allValid && valid;
    *d++ = static_cast<wchar_t>(cp);
    p += used;
  }
  return static_cast<std::size_t>(d - out);
}

bool Decode(std::string_view bytes, bool stopAtZero, std::wstring& out) {
  // resize, not reserve: the buffer is written through a pointer, then cut to what was written.
  out.clear();
  out.resize(bytes.size());
  bool allValid;
  const std::size_t n = stopAtZero ? DecodeInto<true>(bytes, out.data(), allValid)
                                   : DecodeInto<false>(bytes, out.data(), allValid);
  out.resize(n);
  return allValid;
}

bool IsScalar(wchar_t c) {
  const auto cp = static_cast<std::uint32_t>(c);
  return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

char32_t Sanitized(wchar_t c) { return IsScalar(c) ? static_cast<char32_t>(c) : kReplacement; }

}  // namespace

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  Decode(bytes, true, out);
  return out;
}

std::wstring FromUtf8Full(std::string_view bytes) {
  std::wstring out;
  Decode(bytes, false, out);
  return out;
}

bool FromUtf8Checked(std::string_view bytes, std::wstring& out) { return Decode(bytes, false, out); }

void FromUtf8Into(std::string_view bytes, std::wstring& out) { Decode(bytes, true, out); }

bool IsUnicodeScalarText(std::wstring_view text) {
  for (wchar_t c : text) {
    if (!IsScalar(c)) return false;
  }
  return true;
}

std::string ToUtf8(std::wstring_view text) {
  // Sized in a first pass, then written through a pointer: a page of a megabyte is converted at
  // start-up, and a push per byte took most of the time.
  std::size_t size = 0;
  for (wchar_t c : text) {
    const char32_t cp = Sanitized(c);
    size += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  }
  std::string out(size, '\0');
  char* d = out.data();
  for (wchar_t c : text) {
    const char32_t cp = Sanitized(c);
    if (cp < 0x80) {
      *d++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *d++ = static_cast<char>(0xC0 | (cp >> 6));
      *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *d++ = static_cast<char>(0xE0 | (cp >> 12));
      *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *d++ = static_cast<char>(0xF0 | (cp >> 18));
      *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  AppendUtf16(out, text);
  return out;
}

namespace {

// How many of the first characters are in the BMP and no surrogate, each written to d as its one
// unit: eight at a time, as far as they go (board posts are converted by the thousand).
std::size_t NarrowPlain(std::wstring_view text, char16_t* d) {
  std::size_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4);
  // A unit of its own: nothing above the low 16 bits (which also leaves out what is below 0) and
  // not D800 to DFFF.
  const __m128i high = _mm_set1_epi32(static_cast<int>(0xFFFF0000u)), zero = _mm_setzero_si128();
  const __m128i surrogateBits = _mm_set1_epi32(static_cast<int>(0xFFFFF800u)), surrogate = _mm_set1_epi32(0xD800);
  const __m128i bias32 = _mm_set1_epi32(0x8000), bias16 = _mm_set1_epi16(static_cast<short>(0x8000));
  const auto plain = [&](__m128i v) {
    return _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(v, surrogateBits), surrogate),
                            _mm_cmpeq_epi32(_mm_and_si128(v, high), zero));
  };
  // The signed pack, made unsigned by a bias: 0 to FFFF moved to -8000 to 7FFF and back.
  const auto pack = [&](__m128i a, __m128i b) {
    return _mm_add_epi16(_mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32)), bias16);
  };
  const auto load = [&](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)); };
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i a = load(i), b = load(i + 4), c = load(i + 8), e = load(i + 12);
    if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(plain(a), plain(b)), _mm_and_si128(plain(c), plain(e)))) != 0xFFFF)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), pack(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), pack(c, e));
  }
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i a = load(i), b = load(i + 4);
    if (_mm_movemask_epi8(_mm_and_si128(plain(a), plain(b))) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), pack(a, b));
  }
#endif
  (void)d;
  return i;
}

}  // namespace

void AppendUtf16(std::u16string& out, std::wstring_view text) {
  // What follows the plain start is written through a pointer as if every character were in the
  // BMP, in a loop without branches; text with characters beyond it is written again with their
  // surrogate pairs.
  std::size_t at = out.size();
  out.resize(at + text.size());
  const std::size_t plain = NarrowPlain(text, out.data() + at);
  at += plain;
  text.remove_prefix(plain);
  char16_t* d = out.data() + at;
  std::uint32_t any = 0;
  for (wchar_t c : text) {
    const auto cp = static_cast<std::uint32_t>(c);
    any |= cp;
    *d++ = static_cast<char16_t>(cp - 0xD800u < 0x800u ? kReplacement : cp);
  }
  if (any <= 0xFFFF) return;
  std::size_t pairs = 0;
  for (wchar_t c : text) pairs += static_cast<std::uint32_t>(c) - 0x10000u < 0x100000u;
  out.resize(at + text.size() + pairs);
  d = out.data() + at;
  for (wchar_t c : text) {
    const auto cp = static_cast<std::uint32_t>(c);
    if (cp - 0x10000u < 0x100000u) {
      *d++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      *d++ = static_cast<char16_t>(cp - 0xD800u < 0x800u || cp > 0xFFFFu ? kReplacement : cp);
    }
  }
}

std::wstring FromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(kReplacement));
    } else {
      out.push_back(static_cast<wchar_t>(u));
    }
  }
  return out;
}

}  // namespace qvl::text
