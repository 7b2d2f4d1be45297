/*
 * Runs Url::Parse over tables of texts and checks the parts of those it accepts and the refusal of
 * the rest.
 */
#include "platform/http/Url.h"

#include <gtest/gtest.h>

namespace qvl::http {
namespace url_test {

// Scheme and host come out in lower case, while path keeps its case and query but loses the
// fragment. A missing port follows the scheme (80 or 443), a missing path becomes "/", and an IPv6
// host sheds its brackets.
TEST(Url, SplitsHttpAndHttpsUrls) {
  const struct {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"http://yp.example.com/index.txt", "http", "yp.example.com", 80, "/index.txt"},
      {"http://localhost:7144", "http", "localhost", 7144, "/"},
      {"https://jbbs.example.net/bbs/read.cgi/game/1/?x=1#frag", "https", "jbbs.example.net", 443,
       "/bbs/read.cgi/game/1/?x=1"},
      {"HTTP://Host.Example:8080/a?b=c", "http", "host.example", 8080, "/a?b=c"},
      {"http://[::1]:7145/admin", "http", "::1", 7145, "/admin"},
  };
  for (const auto& c : cases) {
    const auto url = Url::Parse(c.text);
    // Stops the test here, since the checks below dereference the result.
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
  }
}

TEST(Url, RefusesOtherSchemesAndNonsense) {
  for (const char* text : {"ftp://example.com/", "file:///etc/passwd", "mms://host/x", "", "index.txt",
                           "http://", "http://host/a\r\nX-Injected: 1"}) {
    EXPECT_FALSE(Url::Parse(text)) << text;
  }
}

}  // namespace
}  // namespace qvl::http
