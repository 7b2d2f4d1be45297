#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The one meeting of our wide text (UTF-32) and file system paths, UTF-8 both ways. A path is
// never built from wide text or read back as wide text any other way: libstdc++ converts those
// through the "C" locale's codecvt whatever the global locale is, and throws on the first
// character beyond ASCII.
namespace qvl::file {

// The text's UTF-8 bytes as a path; a lone surrogate or a value above U+10FFFF becomes U+FFFD.
std::filesystem::path ToPath(std::wstring_view text);

// The path's bytes decoded from UTF-8; a byte that is not UTF-8 becomes U+FFFD, so the text can
// be shown but may name another file.
std::wstring FromPath(const std::filesystem::path& path);

// The path as wide text only when its bytes are valid UTF-8, so the text names the same file
// again through ToPath; nothing for a name that is not (a file made elsewhere in another
// encoding).
std::optional<std::wstring> FromPathExact(const std::filesystem::path& path);

}  // namespace qvl::file
