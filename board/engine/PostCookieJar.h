#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bbs {

// The cookies boards set in their post replies, kept per host for the program's run and sent
// back with the next post there, so a board that asks to confirm a cookie gets it. Nothing of
// it is ever written anywhere.
class PostCookieJar {
public:
  // Takes the Set-Cookie values of one reply from host: a cookie replaces the one of its name;
  // Max-Age=0 or an empty value removes it. A cookie whose name or value would not go back as
  // one plain header line is dropped, and so are NAME and MAIL, which the post itself sends.
  void Store(const std::wstring& host, const std::vector<std::string>& setCookies);
  // "name=value; name=value" for host, in the order the cookies were first set; empty when none.
  std::string CookieText(const std::wstring& host) const;

private:
  mutable std::mutex lock_;
  std::map<std::wstring, std::vector<std::pair<std::string, std::string>>> hosts_;
};

}  // namespace bbs
