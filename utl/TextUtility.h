#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace utl {

// Upper bound of a gunzipped body, so a small hostile body cannot exhaust memory.
inline constexpr std::size_t kMaxGunzipBytes = 64u << 20;

// 0-9 a-z A-Z * - . _
bool IsUrlUnreserved(unsigned char byte);
// Every other byte becomes "%XX" (upper-case hex); a space becomes %20.
std::string UrlEncode(std::string_view bytes);

// UTF-8 of the text up to its first NUL.
std::string ToNarrow(std::wstring_view text);
// The UTF-8 bytes up to their first NUL, as wide text (malformed sequences become U+FFFD).
std::wstring ToWide(std::string_view bytes);

// Clears out and gunzips in into it. False on a format error, a cut stream or more than
// maxOut bytes; out is then empty.
bool GzipDecompress(std::string& out, std::string_view in, std::size_t maxOut = kMaxGunzipBytes);

// Calls each once per piece of the text, split at line breaks (CR LF, LF, CR, FF, VT, NEL, LS,
// PS) and at the end: "a\r\nb" gives a and b, "a\r\n" gives a and "", "" gives "". With trim, the
// white space around each break and at both ends goes with the separator, so blank lines vanish.
// An exception from each ends the split and goes no further.
void SplitLines(const std::wstring& text, bool trim, const std::function<void(const std::wstring&)>& each);

// The half-width form of the text into out; false, out unchanged, for an empty text.
bool ToHalfWidth(const std::wstring& text, std::wstring& out);

}  // namespace utl
