#include "platform/text/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/text/Utf8.h"

namespace qvl::text {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

const char* IcuName(int codePage) {
  switch (codePage) {
    case kCodePageShiftJis:
      return "windows-31j";
    case kCodePageEucJp:
      return "EUC-JP";
    default:
      return nullptr;
  }
}

// ucnv instances are not thread safe: each thread keeps its own.
UConverter* ConverterFor(int codePage) {
  thread_local std::map<int, ConverterPtr> converters;
  auto it = converters.find(codePage);
  if (it != converters.end()) return it->second.get();
  const char* name = IcuName(codePage);
  if (name == nullptr) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  return converters.emplace(codePage, std::move(converter)).first->second.get();
}

// Writes U+FFFD for each invalid byte sequence (ICU's own substitute may be U+001A).
void ToUnicodeReplace(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  static const UChar kReplacement[] = {0xFFFD};
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, kReplacement, 1, 0, err);
}

// Runs one ICU conversion step until the whole source is consumed, growing the target.
template <typename Target, typename Source, typename Step>
bool ConvertAll(std::basic_string<Target>& buffer, const Source* source, const Source* sourceEnd,
                Step step) {
  std::size_t written = 0;
  UErrorCode status;
  for (;;) {
    Target* target = buffer.data() + written;
    status = U_ZERO_ERROR;
    step(&target, buffer.data() + buffer.size(), &source, sourceEnd, &status);
    written = static_cast<std::size_t>(target - buffer.data());
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(written);
  return U_SUCCESS(status);
}

// Every one- and two-byte sequence of a code page that ICU maps to one character, read from ICU
// once, so a text of such sequences is decoded straight to wide text in one pass. Anything else
// (an invalid or unmapped sequence, a three-byte one) is left to ICU, which then decodes the
// whole text as before.
class DecodeTable {
 public:
  static constexpr char32_t kNone = 0xFFFFFFFF;
  // In single_: the byte leads a pair.
  static constexpr char32_t kLead = 0xFFFFFFFE;

  explicit DecodeTable(const char* icuName) : pairs_(256 * 256, kNone) {
    single_.fill(kNone);
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(icuName, &status));
    if (U_FAILURE(status)) return;
    for (int b = 0; b < 256; ++b) {
      const char one[] = {static_cast<char>(b)};
      bool truncated = false;
      single_[b] = DecodeOne(converter.get(), one, 1, &truncated);
      if (single_[b] != kNone || !truncated) continue;
      single_[b] = kLead;
      for (int t = 0; t < 256; ++t) {
        const char two[] = {static_cast<char>(b), static_cast<char>(t)};
        pairs_[b * 256 + t] = DecodeOne(converter.get(), two, 2, nullptr);
      }
    }
    printableAsIs_ = true;
    for (char32_t b = 0x20; b < 0x7F; ++b) printableAsIs_ = printableAsIs_ && single_[b] == b;
  }

  // False (out unchanged) at the first sequence the table does not hold.
  bool Decode(std::string_view bytes, std::wstring& out) const {
    // Never more characters than bytes: reserved, not filled, so only the pages written are
    // touched; the characters go through a small buffer that stays in the cache. Written after
    // what out holds, which a failure keeps and a success drops, so an empty out's room is used
    // again (one buffer for a text decoded line by line, staying in the cache).
    const std::size_t had = out.size();
    out.reserve(had + bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    const char32_t* const single = single_.data();
    const char32_t* const pairs = pairs_.data();
    const bool printableAsIs = printableAsIs_;
    std::array<wchar_t, kChunk> chunk;
    while (p != end) {
      // Never more characters than bytes: a chunk's worth of bytes at a time.
      const auto* const stop = end - p > static_cast<std::ptrdiff_t>(kChunk) ? p + kChunk : end;
      wchar_t* w = chunk.data();
      // Eight bytes or more left of the chunk's: a pair's second byte and a run of eight are
      // there to read, and room for eight characters to write.
      const auto* const roomy = stop - p >= 8 ? stop - 7 : p;
      while (p < roomy) {
        const unsigned b = *p;
        char32_t c = single[b];
        if (c == kLead) {
          c = pairs[b << 8 | p[1]];
          if (c == kNone) {
            out.resize(had);
            return false;
          }
          p += 2;
        } else if (b - 0x20 < 0x5F && printableAsIs) {
          // A dat line's separators, dates, IDs, tags and anchors are runs of printable ASCII:
          // the run in the next eight bytes at once (all eight written, as many kept; there is
          // room, never more characters than bytes).
          std::uint64_t eight;
          std::memcpy(&eight, p, 8);
          const auto run = PrintableRun(eight);
          Widen8(p, w);
          p += run;
          w += run;
          continue;
        } else if (c != kNone) {
          ++p;
        } else {
          out.resize(had);
          return false;
        }
        *w++ = static_cast<wchar_t>(c);
      }
      while (p < stop) {
        const unsigned b = *p;
        char32_t c = single[b];
        if (c < kLead) {
          ++p;
        } else if (c == kLead && p + 1 != end && (c = pairs[b << 8 | p[1]]) != kNone) {
          p += 2;
        } else {
          out.resize(had);
          return false;
        }
        *w++ = static_cast<wchar_t>(c);
      }
      out.append(chunk.data(), static_cast<std::size_t>(w - chunk.data()));
    }
    out.erase(0, had);
    return true;
  }

 private:
  // Characters decoded between two appends.
  static constexpr std::size_t kChunk = 1024;

  // How many of the eight bytes (in memory order) from the first are 20 to 7E. The borrows of the
  // tests below can mark bytes after the first that fails, never one before it.
  static std::size_t PrintableRun(std::uint64_t eight) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    static_assert(std::endian::native == std::endian::little);
    const std::uint64_t control = (eight - kOnes * 0x20) & ~eight & kHigh;
    const std::uint64_t del = eight ^ (kOnes * 0x7F);
    const std::uint64_t deleted = (del - kOnes) & ~del & kHigh;
    const std::uint64_t stops = (eight & kHigh) | control | deleted;
    return stops == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stops)) / 8;
  }

  // Eight ASCII bytes as their characters.
  static void Widen8(const unsigned char* from, wchar_t* to) {
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i units = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(units, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(units, zero));
#else
    for (int k = 0; k < 8; ++k) to[k] = static_cast<wchar_t>(from[k]);
#endif
  }

  // The one character ICU makes of exactly these bytes, or kNone; *truncated tells a lead byte.
  static char32_t DecodeOne(UConverter* converter, const char* bytes, int count, bool* truncated) {
    ucnv_reset(converter);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    UChar units[4];
    UChar* target = units;
    const char* source = bytes;
    ucnv_toUnicode(converter, &target, units + 4, &source, bytes + count, nullptr, true, &status);
    if (truncated) *truncated = status == U_TRUNCATED_CHAR_FOUND;
    if (U_FAILURE(status) || source != bytes + count) return kNone;
    const auto length = target - units;
    if (length == 1 && (units[0] < 0xD800 || units[0] > 0xDFFF)) return units[0];
    if (length == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 &&
        units[1] <= 0xDFFF)
      return 0x10000 + ((char32_t{units[0]} - 0xD800) << 10) + (units[1] - 0xDC00);
    return kNone;
  }

  std::array<char32_t, 256> single_;  // a character, kLead or kNone
  std::vector<char32_t> pairs_;
  bool printableAsIs_ = false;  // every byte from 20 to 7E is its own character
};

const DecodeTable* TableFor(int codePage) {
  switch (codePage) {
    case kCodePageShiftJis: {
      static const DecodeTable table(IcuName(kCodePageShiftJis));
      return &table;
    }
    case kCodePageEucJp: {
      static const DecodeTable table(IcuName(kCodePageEucJp));
      return &table;
    }
    default:
      return nullptr;
  }
}

}  // namespace

bool DecodeCodePage(int codePage, std::string_view bytes, std::wstring& out, bool stopOnError) {
  if (codePage == kCodePageUtf8) {
    std::wstring decoded;
    const bool valid = FromUtf8Checked(bytes, decoded);
    if (!valid && stopOnError) return false;
    out = std::move(decoded);
    return true;
  }
  if (const DecodeTable* table = TableFor(codePage); table && table->Decode(bytes, out)) return true;
  return DecodeCodePageWithIcu(codePage, bytes, out, stopOnError);
}

bool DecodeCodePageWithIcu(int codePage, std::string_view bytes, std::wstring& out,
                           bool stopOnError) {
  UConverter* converter = ConverterFor(codePage);
  if (converter == nullptr) return false;
  ucnv_reset(converter);
  UErrorCode status = U_ZERO_ERROR;
  if (stopOnError) {
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  } else {
    ucnv_setToUCallBack(converter, ToUnicodeReplace, nullptr, nullptr, nullptr, &status);
  }
  if (U_FAILURE(status)) return false;

  std::u16string units(bytes.size() + 16, u'\0');
  static_assert(sizeof(char16_t) == sizeof(UChar));
  const bool converted = ConvertAll(
      units, bytes.data(), bytes.data() + bytes.size(),
      [converter](char16_t** target, char16_t* targetEnd, const char** source,
                  const char* sourceEnd, UErrorCode* err) {
        auto* t = reinterpret_cast<UChar*>(*target);
        ucnv_toUnicode(converter, &t, reinterpret_cast<UChar*>(targetEnd), source, sourceEnd,
                       nullptr, true, err);
        *target = reinterpret_cast<char16_t*>(t);
      });
  if (!converted) return false;
  out = FromUtf16(units);
  return true;
}

bool EncodeCodePage(int codePage, std::wstring_view text, std::string& out, bool stopOnError) {
  // A lone surrogate or a value beyond Unicode cannot be written in any code page.
  if (stopOnError && !IsUnicodeScalarText(text)) return false;
  if (codePage == kCodePageUtf8) {
    out = ToUtf8(text);
    return true;
  }
  UConverter* converter = ConverterFor(codePage);
  if (converter == nullptr) return false;
  ucnv_reset(converter);
  UErrorCode status = U_ZERO_ERROR;
  if (stopOnError) {
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
  } else {
    ucnv_setSubstChars(converter, "?", 1, &status);
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                          &status);
  }
  if (U_FAILURE(status)) return false;

  const std::u16string units = ToUtf16(text);
  std::string bytes(units.size() * 2 + 16, '\0');
  const bool converted = ConvertAll(
      bytes, units.data(), units.data() + units.size(),
      [converter](char** target, char* targetEnd, const char16_t** source,
                  const char16_t* sourceEnd, UErrorCode* err) {
        auto* s = reinterpret_cast<const UChar*>(*source);
        ucnv_fromUnicode(converter, target, targetEnd, &s, reinterpret_cast<const UChar*>(sourceEnd),
                         nullptr, true, err);
        *source = reinterpret_cast<const char16_t*>(s);
      });
  if (!converted) return false;
  out = std::move(bytes);
  return true;
}

}  // namespace qvl::text
