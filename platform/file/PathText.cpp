/*
 * Hands path bytes to the UTF-8 converters through native(), which on Linux is the stored byte
 * string, so nothing is converted on the way.
 */
#include "platform/file/PathText.h"

#include "platform/text/Utf8.h"

namespace qvl::file {

std::filesystem::path ToPath(std::wstring_view text) { return std::filesystem::path(text::ToUtf8(text)); }

std::wstring FromPath(const std::filesystem::path& path) { return text::FromUtf8Full(path.native()); }

std::optional<std::wstring> FromPathExact(const std::filesystem::path& path) {
  std::wstring text;
  if (!text::FromUtf8Checked(path.native(), text)) return std::nullopt;
  return text;
}

}  // namespace qvl::file
