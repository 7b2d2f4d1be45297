#pragma once

#include <string>
#include <string_view>

// Windows code pages through ICU.
//  932   Windows-31J (ICU "windows-31j" = ibm-943_P15A-2003): 5C/7E are \ and ~, 8160 is U+FF5E,
//        817C U+FF0D, 8161 U+2225, NEC row 13 and both IBM extension sets, as Windows maps them.
//        ("ibm-943_P130-1999" is the JIS mapping: 8160 -> U+301C, 5C -> U+00A5; not used.)
//  51932 EUC-JP as Windows writes it (ICU "EUC-JP" = euc-jp-2007): ～ － ∥ round-trip as
//        U+FF5E U+FF0D U+2225, NEC row 13 (① = ADA1, ㈱ = ADEA) and the NEC-selected IBM
//        extensions (髙 = FCE2). The ibm-33722 tables write 3-byte JIS X 0212 for ㈱ and 髙,
//        which Windows does not. Decoding also accepts 8F-prefixed JIS X 0212, which Windows
//        would reject; encoding never writes it.
//  65001 UTF-8 (platform/text/Utf8.h).
namespace qvl::text {

inline constexpr int kCodePageShiftJis = 932;
inline constexpr int kCodePageEucJp = 51932;
inline constexpr int kCodePageUtf8 = 65001;

// A zero byte never cuts the text. With stopOnError any invalid or unmappable input gives false;
// otherwise invalid bytes become U+FFFD (decode) / "?" (encode) and the result is true.
// An unknown code page gives false. A 932 or 51932 text is decoded in the room of an empty out,
// so one buffer serves a text decoded piece by piece. Thread-safe (converters are kept per thread).
bool DecodeCodePage(int codePage, std::string_view bytes, std::wstring& out,
                    bool stopOnError = false);
// The same decoding done by ICU alone. DecodeCodePage reads 932 and 51932 texts through a table
// taken from ICU and hands ICU only what the table does not hold; this is what it is checked
// against.
bool DecodeCodePageWithIcu(int codePage, std::string_view bytes, std::wstring& out,
                           bool stopOnError = false);
bool EncodeCodePage(int codePage, std::wstring_view text, std::string& out,
                    bool stopOnError = false);

}  // namespace qvl::text
