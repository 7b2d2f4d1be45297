/*
 * Keeps a small list of name and value pairs per host: Store reads Set-Cookie values into it, and
 * CookieText joins a host's pairs into one line for the next request. One mutex guards the map for
 * the whole of either call, so a reader never sees a reply's cookies half stored.
 */
#include "board/engine/PostCookieJar.h"

#include <algorithm>
#include <string_view>

namespace bbs {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

// The token of a cookie name, and cookie octets for its value (a quoted value keeps its quotes).
bool IsNameChar(char c) {
  // Bytes outside ASCII fail the bounds whether char is signed or not, being negative or above
  // 0x7F.
  return c > 0x20 && c < 0x7F && std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}
bool IsValueChar(char c) { return c > 0x20 && c < 0x7F && c != ';' && c != ',' && c != '\\'; }

}  // namespace

void PostCookieJar::Store(const std::wstring& host, const std::vector<std::string>& setCookies) {
  std::lock_guard guard(lock_);
  for (const std::string& header : setCookies) {
    std::string_view rest(header);
    const std::size_t end = rest.find(';');
    const std::string_view pair = Trim(rest.substr(0, end));
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = Trim(pair.substr(0, eq));
    // Only the first '=' splits, so "a=b=c" gives the name a and the value b=c.
    const std::string_view value = Trim(pair.substr(eq + 1));
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar) ||
        !std::all_of(value.begin(), value.end(), IsValueChar) || EqualsNoCase(name, "NAME") ||
        EqualsNoCase(name, "MAIL"))
      continue;
    bool expired = value.empty();
    // Positions count from the start of rest, which is cut anew each turn; with no ';' left,
    // substr takes the remainder and the loop ends after it.
    for (std::size_t at = end; at != std::string_view::npos;) {
      rest = rest.substr(at + 1);
      at = rest.find(';');
      const std::string_view attribute = Trim(rest.substr(0, at));
      const std::size_t aeq = attribute.find('=');
      if (aeq != std::string_view::npos && EqualsNoCase(Trim(attribute.substr(0, aeq)), "Max-Age")) {
        const std::string_view age = Trim(attribute.substr(aeq + 1));
        // Once set, expired stays set, so a later positive Max-Age does not bring the cookie back.
        expired = expired || age == "0" || (!age.empty() && age.front() == '-');
      }
    }
    auto& cookies = hosts_[host];
    const auto it = std::find_if(cookies.begin(), cookies.end(), [&](const auto& c) { return c.first == name; });
    if (expired) {
      if (it != cookies.end()) cookies.erase(it);
    } else if (it != cookies.end()) {
      // Overwritten in place, which keeps the cookie's position in CookieText's order.
      it->second = std::string(value);
    } else {
      cookies.emplace_back(std::string(name), std::string(value));
    }
  }
}

std::string PostCookieJar::CookieText(const std::wstring& host) const {
  std::lock_guard guard(lock_);
  std::string text;
  const auto it = hosts_.find(host);
  if (it == hosts_.end()) return text;
  for (const auto& [name, value] : it->second) {
    if (!text.empty()) text += "; ";
    text += name + "=" + value;
  }
  return text;
}

}  // namespace bbs
