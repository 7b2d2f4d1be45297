/*
 * Checks how a web address is split, which addresses and headers the HTTP client agrees to send,
 * and how it reports replies. Tests that need a reply start a local server, script the answer for
 * a path, call Get and then read the body; the server's log shows what really went out. Get and
 * the read fail separately: a body that breaks off or grows too long still lets Get succeed, and
 * only ReadAll reports it.
 */
#include <gtest/gtest.h>

#include "board/engine/HttpClient.h"
#include "board/engine/Url.h"
#include "testing/http/RawHttpServer.h"
#include "testing/http/TestHttpServer.h"

namespace http_client_test {

// Widens byte by byte, which is right only for ASCII text such as the local server addresses; each
// byte of a longer UTF-8 character would become a character of its own.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST(Url, Splits) {
  const network::Url a(L"HTTP://Example.COM:8080/dir/file.cgi?x=1&y");
  EXPECT_TRUE(a.valid);
  EXPECT_EQ(a.scheme, L"http");
  EXPECT_EQ(a.host, L"example.com");
  EXPECT_EQ(a.port, L"8080");
  EXPECT_EQ(a.path, L"/dir/file.cgi");
  EXPECT_EQ(a.file, L"file.cgi");
  EXPECT_EQ(a.query, L"?x=1&y");
  EXPECT_EQ(a.pathQuery, L"/dir/file.cgi?x=1&y");

  // A bare host is refused and leaves host empty. A slash or a port after it is enough, as c and d
  // show; with only a port the path stays empty.
  const network::Url b(L"http://host");
  EXPECT_FALSE(b.valid);
  EXPECT_TRUE(b.host.empty());
  const network::Url c(L"http://host/");
  EXPECT_TRUE(c.valid);
  EXPECT_EQ(c.path, L"/");
  EXPECT_TRUE(c.file.empty() && c.query.empty());
  const network::Url d(L"http://host:81");
  EXPECT_TRUE(d.valid);
  EXPECT_TRUE(d.path.empty());
}

TEST(HttpClient, RequestUrlRefusesUnsafeAddresses) {
  // An empty result is the refusal, here for a blank in the path.
  EXPECT_EQ(network::HttpClient::RequestUrl(L"http://h.example/a b"), "");
  EXPECT_EQ(network::HttpClient::RequestUrl(L"http://h.example/a\r\nX: y"), "");
  EXPECT_EQ(network::HttpClient::RequestUrl(L"ftp://h.example/"), "");
  EXPECT_EQ(network::HttpClient::RequestUrl(L"file:///etc/passwd"), "");
  EXPECT_EQ(network::HttpClient::RequestUrl(L"http://user@h.example/"), "");
  EXPECT_EQ(network::HttpClient::RequestUrl(L"http://h.example:99999/"), "");
  // Scheme and host are lowered and the fragment is dropped, but port 80 stays written out.
  EXPECT_EQ(network::HttpClient::RequestUrl(L"HTTP://H.example:80/x?q#frag"), "http://h.example:80/x?q");
  EXPECT_EQ(network::HttpClient::RequestUrl(L"http://h.example/あ"), "http://h.example/%E3%81%82");
}

TEST(HttpClient, MatchHost) {
  EXPECT_TRUE(network::HttpClient::MatchHost(L"jbbs.shitaraba.net", L"shitaraba"));
  // An empty pattern matches no host, though an empty regular expression would be found in any
  // text.
  EXPECT_FALSE(network::HttpClient::MatchHost(L"x", L""));
  EXPECT_FALSE(network::HttpClient::MatchHost(L"x", L"("));
}

TEST(HttpClient, GetSendsHeadersAndReadsBody) {
  qvl::testing::TestHttpServer server;
  qvl::testing::ScriptedReply reply;
  reply.body = "hello";
  reply.headers = {{"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}};
  server.SetReply("/a", reply);
  network::HttpClient client;
  ASSERT_TRUE(client.Get(W(server.Url("/a")), L"Monazilla/1.00 (QVLPlayer/1.00)", {}, L"Accept-Encoding: gzip\r\nX-Test: 1", 5000));
  std::uint32_t code = 0;
  ASSERT_TRUE(client.QueryStatusCode(code));
  EXPECT_EQ(code, 200u);
  std::wstring lm;
  EXPECT_TRUE(client.QueryHeader(network::HttpClient::kQueryLastModified, lm));
  EXPECT_EQ(lm, L"Mon, 01 Jan 2024 00:00:00 GMT");
  std::string body;
  EXPECT_EQ(client.ReadAll(body), 1);
  EXPECT_EQ(body, "hello");
  const auto req = server.Log().Last();
  EXPECT_EQ(req.Header("User-Agent").value_or(""), "Monazilla/1.00 (QVLPlayer/1.00)");
  EXPECT_EQ(req.Header("X-Test").value_or(""), "1");
}

TEST(HttpClient, RefusesHeaderInjection) {
  qvl::testing::TestHttpServer server;
  network::HttpClient client;
  // A lone line feed is enough to refuse the call, not just a full CRLF.
  EXPECT_FALSE(client.Get(W(server.Url("/a")), L"ua", {}, L"Cookie: a\nInjected: 1", 5000));
  EXPECT_FALSE(client.Get(W(server.Url("/a")), L"ua\r\nX: 1", {}, 5000));
  EXPECT_EQ(server.Log().Count(), 0u);
}

TEST(HttpClient, ProxyChoice) {
  qvl::testing::RawHttpServer proxy(std::string("HTTP/1.0 200 OK\r\n\r\nvia proxy"));
  qvl::testing::TestHttpServer direct;
  qvl::testing::ScriptedReply reply;
  reply.body = "direct";
  direct.SetReply("/x", reply);
  network::ProxySettings p;
  p.readEnabled = true;
  p.readProxy = W(proxy.HostPort());
  const std::wstring url = W(direct.Url("/x"));
  network::HttpClient client;
  std::string body;
  ASSERT_TRUE(client.Get(url, L"ua", p, 5000));
  client.ReadAll(body);
  EXPECT_EQ(body, "via proxy");
  EXPECT_EQ(proxy.Log().Last().target, direct.Url("/x"));
  // The pattern need only be found within the host, so part of the address turns the proxy off.
  p.disabledHosts = L"127\\.0";
  body.clear();
  ASSERT_TRUE(client.Get(url, L"ua", p, 5000));
  client.ReadAll(body);
  EXPECT_EQ(body, "direct");
  p.disabledHosts.clear();
  p.enabledHosts = L"(";  // a broken pattern means no proxy
  body.clear();
  ASSERT_TRUE(client.Get(url, L"ua", p, 5000));
  client.ReadAll(body);
  EXPECT_EQ(body, "direct");
  // Still one request: neither later Get reached the proxy.
  EXPECT_EQ(proxy.Log().Count(), 1u);
}

TEST(HttpClient, ReceiveShortBodyLeavesBytes) {
  qvl::testing::TestHttpServer server;
  qvl::testing::ScriptedReply reply;
  reply.body = "abc";
  server.SetReply("/r", reply);
  network::HttpClient client;
  ASSERT_TRUE(client.Get(W(server.Url("/r")), L"ua", {}, 5000));
  char buf[8] = {};
  // The result is a status, not a length: 1, although three of eight bytes came.
  EXPECT_EQ(client.Receive(buf, 8), 1);
  EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(HttpClient, CutBodyIsAnErrorAndBodyIsCapped) {
  qvl::testing::TestHttpServer server;
  qvl::testing::ScriptedReply cut;
  cut.body = std::string(1000, 'x');
  cut.cutAfter = 10;
  server.SetReply("/cut", cut);
  qvl::testing::ScriptedReply big;
  big.body = std::string(5000, 'y');
  server.SetReply("/big", big);
  network::HttpClient client;
  std::string body;
  ASSERT_TRUE(client.Get(W(server.Url("/cut")), L"ua", {}, 5000));
  EXPECT_EQ(client.ReadAll(body), -1);
  // The cap of 1000 is below the 5000 bytes of the next reply, so reading it gives -1.
  client.SetMaxBody(1000);
  body.clear();
  ASSERT_TRUE(client.Get(W(server.Url("/big")), L"ua", {}, 5000));
  EXPECT_EQ(client.ReadAll(body), -1);
  EXPECT_FALSE(client.Get(L"http://127.0.0.1:1/", L"ua", {}, 2000));
}

}  // namespace
