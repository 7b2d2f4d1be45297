/*
 * Splits an address from left to right with one moving position: scheme, host, port, path, query.
 * An early return leaves valid false and the whole text in url.
 */
#include "board/engine/Url.h"

namespace network {
namespace {

std::wstring LowerAscii(std::wstring s) {
  for (auto& c : s) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return s;
}

}  // namespace

Url::Url(const std::wstring& text) : url(text) {
  const auto sep = text.find(L"://");
  if (sep == std::wstring::npos) return;
  const std::wstring schemeText = LowerAscii(text.substr(0, sep));
  std::size_t pos = sep + 3;
  const auto hostEnd = text.find_first_of(L":/", pos);
  // An address that ends right after its host, with neither ':' nor '/', stays invalid, and scheme
  // and host stay empty.
  if (hostEnd == std::wstring::npos) return;
  scheme = schemeText;
  host = LowerAscii(text.substr(pos, hostEnd - pos));
  pos = hostEnd;
  if (text[pos] == L':') {
    const auto slash = text.find(L'/', pos + 1);
    port = text.substr(pos + 1, slash == std::wstring::npos ? std::wstring::npos : slash - pos - 1);
    // Without a slash this is npos, which skips both path and query below.
    pos = slash;
  }
  if (pos != std::wstring::npos && text[pos] == L'/') {
    const auto q = text.find(L'?', pos);
    path = text.substr(pos, q == std::wstring::npos ? std::wstring::npos : q - pos);
    pos = q;
    const auto lastSlash = path.rfind(L'/');
    file = path.substr(lastSlash + 1);
  }
  if (pos != std::wstring::npos && pos < text.size() && text[pos] == L'?') query = text.substr(pos);
  pathQuery = path + query;
  valid = true;
}

}  // namespace network
