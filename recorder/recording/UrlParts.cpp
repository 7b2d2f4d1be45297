#include "recorder/recording/UrlParts.h"

#include <cwctype>

namespace qvl::recording {

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
std::wstring Lower(std::wstring text) {
  for (auto& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

}  // namespace

void CUrlParts::Parse(const std::wstring& whole) {
  Clear();
  url = whole;
  const auto schemeEnd = whole.find(L"://");
  // Without "://" only the url field is filled, and the empty scheme tells callers that parsing
  // failed.
  if (schemeEnd == std::wstring::npos) return;
  scheme = Lower(whole.substr(0, schemeEnd));
  std::size_t position = schemeEnd + 3;
  std::size_t hostEnd = whole.find_first_of(L":/", position);
  if (hostEnd == std::wstring::npos) hostEnd = whole.size();
  host = Lower(whole.substr(position, hostEnd - position));
  position = hostEnd;
  if (position < whole.size() && whole[position] == L':') {
    std::size_t portEnd = whole.find(L'/', position + 1);
    if (portEnd == std::wstring::npos) portEnd = whole.size();
    port = whole.substr(position + 1, portEnd - position - 1);
    position = portEnd;
  }
  if (position < whole.size() && whole[position] == L'/') {
    std::size_t pathEnd = whole.find(L'?', position);
    if (pathEnd == std::wstring::npos) pathEnd = whole.size();
    path = whole.substr(position, pathEnd - position);
    position = pathEnd;
  }
  if (position < whole.size() && whole[position] == L'?') query = whole.substr(position);
  fileName = path.substr(path.rfind(L'/') == std::wstring::npos ? 0 : path.rfind(L'/') + 1);
  target = path + query;
}

}  // namespace qvl::recording
