#pragma once

#include <string>
#include <string_view>

// The one UTF-8 / UTF-16 layer of the suite. Wide texts are UTF-32 (glibc wchar_t).
namespace qvl::text {

// Invalid sequences (overlongs, surrogates, values above U+10FFFF, truncated or stray bytes)
// become one U+FFFD per maximal invalid subpart. Decoding stops at the first zero byte, as the
// Windows conversions of a zero-terminated buffer do.
std::wstring FromUtf8(std::string_view bytes);

// As FromUtf8, into out, whose buffer is reused: a caller that decodes large bodies again and
// again keeps one string and so touches no fresh memory.
void FromUtf8Into(std::string_view bytes, std::wstring& out);

// As FromUtf8, but a zero byte is decoded as U+0000 and decoding goes on.
std::wstring FromUtf8Full(std::string_view bytes);

// Strict form: decodes the whole input (zero bytes kept) into out and returns false when any
// sequence was invalid (out then holds the substituted text).
bool FromUtf8Checked(std::string_view bytes, std::wstring& out);

// Lone surrogates and values above U+10FFFF become U+FFFD.
std::string ToUtf8(std::wstring_view text);

// True when every character is a Unicode scalar value (no surrogate, nothing above U+10FFFF).
bool IsUnicodeScalarText(std::wstring_view text);

// For ICU and Qt boundaries. Invalid code points (and lone surrogates) become U+FFFD.
std::u16string ToUtf16(std::wstring_view text);
// As ToUtf16, appended to out (a text built from pieces is converted piece by piece).
void AppendUtf16(std::u16string& out, std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);

}  // namespace qvl::text
