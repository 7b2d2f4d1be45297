/*
 * Splits URL text into parts by loading it into a libcurl URL handle and reading each part back
 * through Part. Unique pointers own the handle and the strings libcurl allocates, so early returns
 * free them. Text that does not parse, or is not http or https, gives nullopt.
 */
#include "platform/http/Url.h"

#include <curl/curl.h>

#include <memory>

namespace qvl::http {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct PartDeleter {
  void operator()(char* p) const { curl_free(p); }
};

std::optional<std::string> Part(CURLU* u, CURLUPart what, unsigned flags) {
  char* raw = nullptr;
  if (curl_url_get(u, what, &raw, flags) != CURLUE_OK) {
    return std::nullopt;
  }
  std::unique_ptr<char, PartDeleter> owned(raw);
  return std::string(raw);
}

}  // namespace

std::optional<Url> Url::Parse(std::string_view text) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  // The text goes on as a C string, so an embedded NUL would silently cut it. The explicit 3 keeps
  // the leading NUL in the search set.
  if (!u || text.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) {
    return std::nullopt;
  }
  if (curl_url_set(u.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  Url url;
  auto scheme = Part(u.get(), CURLUPART_SCHEME, 0);
  auto host = Part(u.get(), CURLUPART_HOST, 0);
  // With this flag an https URL that names no port yields 443 instead of an error.
  auto port = Part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = Part(u.get(), CURLUPART_PATH, 0);
  if (!scheme || !host || !port || !path || (*scheme != "http" && *scheme != "https")) {
    return std::nullopt;
  }
  url.scheme = *scheme;
  url.host = *host;
  if (url.host.size() >= 2 && url.host.front() == '[' && url.host.back() == ']') {
    url.host = url.host.substr(1, url.host.size() - 2);
  }
  for (char& c : url.host) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  url.port = std::stoi(*port);
  url.path = path->empty() ? "/" : *path;
  if (auto query = Part(u.get(), CURLUPART_QUERY, 0)) {
    url.path += "?" + *query;
  }
  return url;
}

}  // namespace qvl::http
