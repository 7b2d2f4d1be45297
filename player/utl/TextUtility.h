#pragma once

#include <cstddef>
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

}  // namespace utl
