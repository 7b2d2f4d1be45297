#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qvl::file {

// The local file a file: address names, as a file manager hands it over (Exec=... %U):
// "file:///path", "file://localhost/path" or "file:/path", the %XX escapes decoded byte for byte
// and the path ending at a query or fragment. Nothing for any other address, another host, a
// relative path, a bad escape or an escaped NUL.
std::optional<std::filesystem::path> FileUriPath(std::string_view uri);

}  // namespace qvl::file
