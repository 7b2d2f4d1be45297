/*
 * Runs CHttpGetClient against HTTP servers started inside the tests and checks both ends of the
 * exchange. A test scripts a reply for a path, calls Get, then compares the client's body, status
 * and gzip marks with the script, and the server's log with the request it expected. Replies have
 * to be set before the Get that asks for them. The rule behind many cases is that a failed GET
 * leaves the body as it was, while the status and gzip marks may already describe the failed
 * response. The proxy tests add a second server with a fixed answer, so the body tells who
 * replied.
 */
#include "recorder/channels/HttpGetClient.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/text/Utf8.h"
#include "testing/http/GzipData.h"
#include "testing/http/RawHttpServer.h"
#include "testing/http/TestHttpServer.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

namespace {

using qvl::testing::GzipData;
using qvl::testing::RawHttpServer;
using qvl::testing::ScriptedReply;
using qvl::testing::TestHttpServer;
using qvl::testing::YpIndex;
using qvl::testing::YpServer;
using qvl::text::FromUtf8;

// The servers and their scripts work in UTF-8 bytes and the client in wide strings, so URLs and
// expected bodies pass through here.
std::wstring W(const std::string& s) { return FromUtf8(s); }

const std::wstring kAgent = L"Quorvel/1.0";

class HttpGetClientTest : public ::testing::Test {
protected:
  std::wstring Url(const std::string& path) { return W(server.Url(path)); }
  TestHttpServer server;
};

TEST_F(HttpGetClientTest, SendsThePathTheUrlNames) {
  server.SetReply("/index.txt", {.body = "ok"});
  server.SetReply("/", {.body = "root"});
  const std::string base = server.Url("");
  const struct {
    std::string url;
    std::string target;
  } cases[] = {
      {base + "/index.txt", "/index.txt"},
      {base, "/"},
      {base + "/index.txt#top", "/index.txt"},
      {base + "/index.txt?host=a b", "/index.txt?host=a"},
      {"YP: " + base + "/index.txt?x=1 (main)", "/index.txt?x=1"},
      {base + "/%E4%BA%88?n=予定地", "/%E4%BA%88?n=%E4%BA%88%E5%AE%9A%E5%9C%B0"},
  };
  for (const auto& c : cases) {
    CHttpGetClient client(kAgent, 2000);
    // No reply is scripted for the last path, so the check rests on the logged request and not on
    // what Get returns.
    client.Get(W(c.url));
    EXPECT_EQ(server.Log().Last().target, c.target) << c.url;
  }
  const auto logged = server.Log().Last();
  EXPECT_EQ(logged.Header("User-Agent"), "Quorvel/1.0");
  EXPECT_EQ(logged.Header("Host"), server.HostPort());
}

// A refused URL fails before anything is sent, so the log still counts one request. It also leaves
// the body and status of the earlier response in place: after a false result, status 200 may
// belong to an older GET.
TEST_F(HttpGetClientTest, RefusesUrlsWithoutAnHttpAddress) {
  server.SetReply("/index.txt", {.body = "first"});
  CHttpGetClient client(kAgent, 2000);
  ASSERT_TRUE(client.Get(Url("/index.txt")));
  const std::string port = std::to_string(server.Port());
  for (const std::string& url : std::vector<std::string>{"https://127.0.0.1:" + port + "/index.txt",
                                                         "ftp://127.0.0.1/x", "index.txt", ""}) {
    EXPECT_FALSE(client.Get(W(url))) << url;
    EXPECT_EQ(client.body, L"first");
    EXPECT_EQ(client.GetStatusCode(), 200) << "the earlier response stays readable";
  }
  EXPECT_EQ(server.Log().Count(), 1u);
}

// The cut is at the last colon, so "a:b:8080" gives host "a:b". With nothing after the colon,
// "host:" stays whole and gets port 80, while in "host:0" the port is cut off and the zero
// replaced by 80. Ports above 65535 are refused, even when the digits overflow a 64-bit number.
TEST(HttpGetClientHostPort, SplitsAtTheLastPort) {
  const struct {
    const wchar_t* hostPart;
    const wchar_t* host;
    int port;
  } cases[] = {
      {L"yp.example.com", L"yp.example.com", 80},
      {L"localhost:7144", L"localhost", 7144},
      {L"127.0.0.1:7145", L"127.0.0.1", 7145},
      {L"[::1]:7144", L"[::1]", 7144},
      {L"host:", L"host:", 80},
      {L"host:0", L"host", 80},
      {L"a:b:8080", L"a:b", 8080},
  };
  for (const auto& c : cases) {
    std::wstring host;
    // Starts at a value no case expects, so a split that succeeds without writing the port is
    // noticed.
    int port = -1;
    ASSERT_TRUE(CHttpGetClient::SplitHostPort(c.hostPart, host, port)) << c.hostPart;
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port) << c.hostPart;
  }
  std::wstring host;
  int port = 0;
  EXPECT_FALSE(CHttpGetClient::SplitHostPort(L"host:65536", host, port));
  EXPECT_FALSE(CHttpGetClient::SplitHostPort(L"host:99999999999999999999", host, port));
}

// Get succeeds for the 200 here but not for 404 or 304, so a caller that gets false has to read
// the status to tell "not modified" from an error. The body still holds "old" from the first GET,
// while status and text already belong to the newest response.
TEST_F(HttpGetClientTest, ErrorStatusesKeepTheBodyAndShowTheStatus) {
  server.SetReply("/index.txt", {.body = "old"});
  server.SetReply("/missing", {.status = 404, .body = "not here"});
  server.SetReply("/same", {.status = 304});
  CHttpGetClient client(kAgent, 2000);
  EXPECT_EQ(client.GetStatusCode(), 0);
  EXPECT_EQ(client.GetStatusText(), L"");
  ASSERT_TRUE(client.Get(Url("/index.txt")));
  EXPECT_EQ(client.GetStatusText(), L"OK");
  for (const auto& [path, status, text] : {std::tuple{"/missing", 404, L"Not Found"},
                                           std::tuple{"/same", 304, L"Not Modified"}}) {
    EXPECT_FALSE(client.Get(Url(path)));
    EXPECT_EQ(client.body, L"old");
    EXPECT_EQ(client.GetStatusCode(), status);
    EXPECT_EQ(client.GetStatusText(), text);
  }
}

// The text is taken from the status line as sent, with the part in parentheses, and not looked up
// from the number 503. The raw server is used because it sends exactly these bytes.
TEST_F(HttpGetClientTest, StatusTextAsTheServerWroteIt) {
  RawHttpServer raw("HTTP/1.0 503 Service Unavailable (YP maintenance)\r\n\r\n");
  CHttpGetClient client(kAgent, 2000);
  EXPECT_FALSE(client.Get(W(raw.Url("/index.txt"))));
  EXPECT_EQ(client.GetStatusCode(), 503);
  EXPECT_EQ(client.GetStatusText(), L"Service Unavailable (YP maintenance)");
}

// The last constructor argument turns gzip on: the request then carries Accept-Encoding, and a
// Content-Encoding that names gzip or x-gzip is unpacked, whatever its letter case and also inside
// a list.
TEST_F(HttpGetClientTest, GzipIsAskedForAndDecodedInAnyLetterCase) {
  const std::string text = YpIndex::Join(YpIndex::RealLines(), YpIndex::LineEnd::CrLf);
  for (const char* encoding : {"gzip", "x-gzip", "GZIP", "Gzip, identity"}) {
    server.SetReply("/index.txt", {.body = text, .gzip = true, .contentEncoding = encoding});
    CHttpGetClient client(kAgent, L"", 2000, true);
    ASSERT_TRUE(client.Get(Url("/index.txt"))) << encoding;
    EXPECT_EQ(client.body, W(text)) << encoding;
    EXPECT_TRUE(client.wasGzip);
    // This is the size of the packed bytes received, not the length of the decoded body.
    EXPECT_EQ(client.compressedSize, static_cast<std::int32_t>(GzipData(text).size()));
    EXPECT_EQ(server.Log().Last().Header("Accept-Encoding"), "gzip");
  }
}

// Covers the two mismatches. A client that asked for gzip takes a plain reply as it is and sets no
// marks. A client that didn't ask still succeeds on a packed reply, but its body is then the
// packed bytes read as text.
TEST_F(HttpGetClientTest, PlainBodiesPassWhetherOrNotGzipIsSet) {
  server.SetReply("/index.txt", {.body = "plain 予定地"});
  CHttpGetClient gzipClient(kAgent, L"", 2000, true);
  ASSERT_TRUE(gzipClient.Get(Url("/index.txt")));
  EXPECT_EQ(gzipClient.body, L"plain 予定地");
  EXPECT_FALSE(gzipClient.wasGzip);
  EXPECT_EQ(gzipClient.compressedSize, 0);

  server.SetReply("/gz", {.body = "packed", .gzip = true});
  CHttpGetClient plainClient(kAgent, 2000);
  ASSERT_TRUE(plainClient.Get(Url("/gz")));
  EXPECT_FALSE(server.Log().Last().Header("Accept-Encoding"));
  EXPECT_FALSE(plainClient.wasGzip) << "without gzip a gzip-encoded body is not decompressed";
  EXPECT_NE(plainClient.body, L"packed");
}

// A plain response doesn't clear the gzip marks, so after several GETs they may describe an older
// response than the body does. Reset clears them.
TEST_F(HttpGetClientTest, WasGzipOutlivesLaterPlainResponses) {
  server.SetReply("/gz", {.body = "packed", .gzip = true});
  server.SetReply("/plain", {.body = "plain"});
  CHttpGetClient client(kAgent, L"", 2000, true);
  ASSERT_TRUE(client.Get(Url("/gz")));
  const auto size = client.compressedSize;
  ASSERT_TRUE(client.Get(Url("/plain")));
  EXPECT_TRUE(client.wasGzip);
  EXPECT_EQ(client.compressedSize, size);
}

// Reset drops the body, status and gzip marks but not the body's memory: the 5 characters of
// "plain" land in the buffer grown for 100000, and the equal capacity shows it.
TEST_F(HttpGetClientTest, ResetClientAnswersAsANewOneAndKeepsItsBuffer) {
  server.SetReply("/gz", {.body = std::string(100000, 'x'), .gzip = true});
  server.SetReply("/plain", {.body = "plain"});
  CHttpGetClient client(kAgent, L"", 2000, true);
  ASSERT_TRUE(client.Get(Url("/gz")));
  const std::size_t capacity = client.body.capacity();
  client.Reset();
  EXPECT_EQ(client.GetStatusCode(), 0);
  EXPECT_TRUE(client.body.empty());
  ASSERT_TRUE(client.Get(Url("/plain")));
  EXPECT_FALSE(client.wasGzip);
  EXPECT_EQ(client.compressedSize, 0);
  EXPECT_EQ(client.body, L"plain");
  EXPECT_EQ(client.body.capacity(), capacity);
  // Without this second Reset, the refused URL below would leave status 200 from "/plain"
  // readable.
  client.Reset();
  EXPECT_FALSE(client.Get(L"index.txt"));
  EXPECT_EQ(client.GetStatusCode(), 0) << "a refused URL reports no earlier response";
}

// A new client starts with the buffers an ended one left, and still answers as a new one: no
// body, no response, no gzip marks; clients on several threads at once each read their own.
TEST_F(HttpGetClientTest, NewClientsAnswerAsNewWhateverTheLastOneRead) {
  server.SetReply("/gz", {.body = std::string(300000, 'x'), .gzip = true});
  {
    // The inner block ends this client before the next is built; otherwise its buffers would still
    // be in use and the new client couldn't start with them.
    CHttpGetClient client(kAgent, L"", 2000, true);
    ASSERT_TRUE(client.Get(Url("/gz")));
    EXPECT_EQ(client.body.size(), 300000u);
  }
  CHttpGetClient fresh(kAgent, L"", 2000, true);
  EXPECT_TRUE(fresh.body.empty());
  EXPECT_FALSE(fresh.wasGzip);
  EXPECT_EQ(fresh.compressedSize, 0);
  EXPECT_EQ(fresh.GetStatusCode(), 0);
  EXPECT_FALSE(fresh.Get(Url("/missing")));
  EXPECT_TRUE(fresh.body.empty()) << "a failed GET leaves a new client's body empty";

  // Letter and length differ per path, so text mixed in from another thread's buffer can't compare
  // equal. The character code adds to the length and picks the encoding: 'a' is 97, so 200097
  // characters sent plain; 'b' is 98, so 200098 sent as gzip.
  for (char c : std::string("abcd")) server.SetReply(std::string("/") + c, {.body = std::string(200000 + c, c), .gzip = c % 2 == 0});
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (char c : std::string("abcd")) {
    // The letter is captured by copy because the loop variable changes while the threads run. The
    // rest is captured by reference and outlives them, as they are joined below.
    threads.emplace_back([&, c] {
      for (int i = 0; i < 5; ++i) {
        CHttpGetClient client(kAgent, L"", 5000, true);
        if (client.Get(Url(std::string("/") + c)) && client.body == std::wstring(200000 + c, c)) ++good;
      }
    });
  }
  for (auto& t : threads) t.join();
  // Four threads with five GETs each.
  EXPECT_EQ(good, 20);
}

// The length 9 is spelled out because a string built from the bare literal would end at its zero
// byte. A byte that isn't valid UTF-8 becomes U+FFFD and doesn't fail the GET.
TEST_F(HttpGetClientTest, BodyIsDecodedUpToTheFirstZeroByte) {
  const struct {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"", L""},
      {"予定地<>", L"予定地<>"},
      {std::string("head\0tail", 9), L"head"},
      {"bad \xff byte", L"bad \xfffd byte"},
  };
  for (const auto& c : cases) {
    server.SetReply("/body", {.body = c.bytes});
    CHttpGetClient client(kAgent, 2000);
    // Shows that a successful GET replaces the body even when the new one is empty.
    client.body = L"before";
    ASSERT_TRUE(client.Get(Url("/body")));
    EXPECT_EQ(client.body, c.text);
  }
}

// Status 200 alone doesn't mean the body is usable: in these cases the head arrives well and the
// body fails afterwards. The old body has to survive that, and wasGzip is set even if unpacking
// fails.
TEST_F(HttpGetClientTest, CutAndUndecodableBodiesFail) {
  const std::string text = YpIndex::GeneratedBody(50000);
  const std::string packed = GzipData(text);
  std::string badCrc = packed;
  // A gzip stream ends with a 4-byte checksum and a 4-byte length, so this flips one bit in the
  // checksum. The data still unpacks, and only the comparison at the end can fail.
  badCrc[badCrc.size() - 6] ^= 1;
  const struct {
    const char* what;
    ScriptedReply reply;
    bool gzip;
  } cases[] = {
      {"short of content-length", {.body = text, .cutAfter = 20000}, false},
      {"cut chunked body", {.body = text, .chunked = true, .cutAfter = 20000}, false},
      {"not gzip at all", {.headers = {{"Content-Encoding", "gzip"}}, .body = "plain text"}, true},
      {"cut gzip stream", {.headers = {{"Content-Encoding", "gzip"}}, .body = packed.substr(0, packed.size() / 2)}, true},
      {"gzip checksum wrong", {.headers = {{"Content-Encoding", "gzip"}}, .body = badCrc}, true},
  };
  for (const auto& c : cases) {
    server.SetReply("/index.txt", c.reply);
    CHttpGetClient client(kAgent, L"", 2000, true);
    client.body = L"kept";
    EXPECT_FALSE(client.Get(Url("/index.txt"))) << c.what;
    EXPECT_TRUE(client.body == L"kept") << c.what;
    EXPECT_EQ(client.GetStatusCode(), 200) << c.what;
    EXPECT_EQ(client.wasGzip, c.gzip) << c.what;
  }
}

// The limit counts unpacked bytes: "/bomb" is small on the wire but unpacks to one byte too many.
// Exactly the limit passes, on the same client that has just failed twice.
TEST_F(HttpGetClientTest, BodiesOverTheLimitFail) {
  const std::size_t limit = CHttpGetClient::kMaxBodyBytes;
  server.SetReply("/big", {.body = std::string(limit + 1, 'x')});
  server.SetReply("/bomb", {.body = std::string(limit + 1, 'x'), .gzip = true});
  server.SetReply("/fits", {.body = std::string(limit, 'x'), .gzip = true});
  CHttpGetClient client(kAgent, L"", 5000, true);
  EXPECT_FALSE(client.Get(Url("/big")));
  EXPECT_FALSE(client.Get(Url("/bomb")));
  EXPECT_TRUE(client.wasGzip);
  EXPECT_TRUE(client.Get(Url("/fits")));
  EXPECT_EQ(client.body.size(), limit);
}

// One server stalls before its reply, the other after 1000 of 5000 bytes. In both cases Get gives
// up after 300 ms, and the part that did arrive isn't handed over.
TEST_F(HttpGetClientTest, StalledServersFailAtTheTimeout) {
  server.SetReply("/head", {.body = "x", .stallBeforeMs = -1});
  server.SetReply("/body", {.body = std::string(5000, 'x'), .stallAfter = 1000});
  for (const char* path : {"/head", "/body"}) {
    CHttpGetClient client(kAgent, 300);
    EXPECT_FALSE(client.Get(Url(path))) << path;
    EXPECT_EQ(client.body, L"");
  }
}

// Header names match in any letter case. There is nothing to query before the first response or
// after Close, which also sets the status back to 0.
TEST_F(HttpGetClientTest, QueryHeaderReadsTheLastResponse) {
  server.SetReply("/index.txt", {.headers = {{"Server", "PeerCast/0.1218"}}, .body = "x"});
  CHttpGetClient client(kAgent, 2000);
  std::wstring value = L"untouched";
  EXPECT_FALSE(client.QueryHeader(L"Server", value));
  ASSERT_TRUE(client.Get(Url("/index.txt")));
  ASSERT_TRUE(client.QueryHeader(L"server", value));
  EXPECT_EQ(value, L"PeerCast/0.1218");
  EXPECT_FALSE(client.QueryHeader(L"X-Missing", value));
  client.Close();
  EXPECT_FALSE(client.QueryHeader(L"Server", value));
  EXPECT_EQ(client.GetStatusCode(), 0);
}

// Line ends come through as sent, CR LF or LF alone, so whoever parses the body has to accept
// both.
TEST(HttpGetClientYp, ReadsRealYpBodiesWithEitherLineEnd) {
  YpServer yp;
  std::vector<std::string> lines = YpIndex::RealLines();
  lines.push_back(YpIndex::NoticeLine("YP◆お知らせ", "稼働中"));
  for (auto end : {YpIndex::LineEnd::CrLf, YpIndex::LineEnd::Lf}) {
    const std::string text = YpIndex::Join(lines, end);
    yp.SetBody(text);
    CHttpGetClient client(kAgent, L"", 2000, true);
    ASSERT_TRUE(client.Get(W(yp.Url())));
    EXPECT_EQ(client.body, W(text));
    EXPECT_TRUE(client.wasGzip);
  }
}

// The raw server gives the same answer to any request, so "proxied" or "direct" in the body shows
// which way the GET went.
class HttpGetClientProxyTest : public ::testing::Test {
protected:
  RawHttpServer proxyServer{"HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied"};
  TestHttpServer direct;
};

// A host with a dot goes through the proxy, at the default port and at 7180 alike, and the request
// then names the full URL instead of the path. "localhost" has no dot and is reached directly, so
// the proxy's count stays at 2.
TEST_F(HttpGetClientProxyTest, ProxyOnlyForDottedHostsAtPort80ByDefault) {
  direct.SetReply("/7144", {.body = "direct"});
  CHttpGetClient client(kAgent, W(proxyServer.HostPort()), 2000, false);
  ASSERT_TRUE(client.Get(L"http://yp.example.com/index.txt"));
  EXPECT_EQ(client.body, L"proxied");
  ASSERT_EQ(proxyServer.Log().Count(), 1u);
  EXPECT_EQ(proxyServer.Log().Last().target, "http://yp.example.com/index.txt");
  EXPECT_EQ(proxyServer.Log().Last().Header("Host"), "yp.example.com");

  ASSERT_TRUE(client.Get(L"http://yp.example.com:7180/index.txt"));
  EXPECT_EQ(proxyServer.Log().Last().target, "http://yp.example.com:7180/index.txt");

  ASSERT_TRUE(client.Get(W("http://localhost:" + std::to_string(direct.Port()) + "/7144")));
  EXPECT_EQ(client.body, L"direct");
  EXPECT_EQ(proxyServer.Log().Count(), 2u);
}

TEST_F(HttpGetClientProxyTest, ProxyFromTheEnvironmentIsIgnored) {
  direct.SetReply("/index.txt", {.body = "direct"});
  const std::string proxyUrl = "http://" + proxyServer.HostPort();
  // Set before the client is built, so it would show whether they are read in the constructor or
  // in Get.
  setenv("http_proxy", proxyUrl.c_str(), 1);
  setenv("ALL_PROXY", proxyUrl.c_str(), 1);
  CHttpGetClient client(kAgent, 2000);
  // The result is stored and the variables removed before the checks, because the environment
  // belongs to the whole process and later tests would see it.
  const bool ok = client.Get(W(direct.Url("/index.txt")));
  unsetenv("http_proxy");
  unsetenv("ALL_PROXY");
  EXPECT_TRUE(ok);
  EXPECT_EQ(client.body, L"direct");
  EXPECT_EQ(proxyServer.Log().Count(), 0u);
}

}  // namespace
