/*
 * Runs HttpRequest against local servers and checks what its caller sees of an exchange, from
 * framing and failures to redirects, proxies and TLS. The usual path is to script a reply, Send,
 * pull the body with Read or ReadAll, and then compare the error kind or the server's log of what
 * reached it. TestHttpServer plays scripted replies by path, while RawHttpServer sends fixed
 * bytes, either to control the exact head or to act as the proxy. Inactivity time-outs are short
 * where a stall must end the request and long where something else must.
 */
#include "platform/http/HttpRequest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "testing/http/GzipData.h"
#include "testing/http/RawHttpServer.h"
#include "testing/http/SelfSignedCert.h"
#include "testing/http/TestHttpServer.h"

namespace qvl::http {
namespace {

using testing::RawHttpServer;
using testing::ScriptedReply;
using testing::TestHttpServer;

// Letters step by 7 through the alphabet, with one extra step every 251 bytes so that the 26-byte
// cycle does not simply repeat: byte 251 is 'q' where the plain cycle would give 'p'. Lost or
// repeated blocks therefore tend to show up in a comparison. A byte depends only on its index, so
// Pattern(3000) equals the first 3000 bytes of Pattern(5000).
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

// The proxy and the CA file stay empty here; tests that need them change the returned session
// through MutableOptions.
HttpSession Session(int inactivityMs = 5000) {
  HttpSession::Options o;
  o.userAgent = "QvlTest/1.0";
  o.connectTimeoutMs = 5000;
  o.inactivityTimeoutMs = inactivityMs;
  return HttpSession(o);
}

class HttpRequestTest : public ::testing::Test {
protected:
  TestHttpServer server;
};

TEST_F(HttpRequestTest, GetReadsStatusHeadersAndBody) {
  ScriptedReply reply;
  reply.body = "hello";
  reply.headers = {{"X-Twice", "one"}, {"Server", "PeerCast/0.1218"}};
  server.SetReply("/index.txt", reply);
  // The reply is scripted for the path alone, and the query must still reach the server, as the
  // logged target shows further down.
  HttpRequest request(Session(), "GET", server.Url("/index.txt?host=1"));
  ASSERT_TRUE(request.AddHeader("X-Custom", "v"));
  ASSERT_TRUE(request.Send()) << request.Error();
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.ReasonPhrase(), "OK");
  EXPECT_EQ(request.HttpVersion(), "HTTP/1.1");
  EXPECT_EQ(request.Header("server"), "PeerCast/0.1218");
  EXPECT_EQ(request.Header("CONTENT-LENGTH"), "5");
  EXPECT_EQ(request.ContentLength(), 5u);
  EXPECT_FALSE(request.Header("X-Missing"));
  EXPECT_NE(request.RawHead().find("X-Twice: one\r\n"), std::string::npos);
  std::string body;
  ASSERT_TRUE(request.ReadAll(body, 100));
  EXPECT_EQ(body, "hello");
  EXPECT_TRUE(request.AtEnd());
  EXPECT_FALSE(request.Failed());

  const auto logged = server.Log().Last();
  EXPECT_EQ(logged.method, "GET");
  EXPECT_EQ(logged.target, "/index.txt?host=1");
  EXPECT_EQ(logged.Header("User-Agent"), "QvlTest/1.0");
  EXPECT_EQ(logged.Header("X-Custom"), "v");
  // No automatic decoding: the caller asks for gzip itself.
  EXPECT_FALSE(logged.Header("Accept-Encoding"));
}

// The end of a body is signalled by a length, by a last chunk or by the connection closing, and
// ReadAll must accept each as clean. The limit of 1 << 20 bytes is well above the 300000 sent, so
// it plays no part. The drip case sends 4000 bytes in steps of 1000, which makes the reader wait
// between pieces.
TEST_F(HttpRequestTest, EveryCleanFramingGivesTheWholeBody) {
  const std::string payload = Pattern(300000);
  const struct {
    const char* what;
    ScriptedReply reply;
  } cases[] = {
      {"content-length", {.body = payload}},
      {"chunked", {.body = payload, .chunked = true}},
      {"close-delimited", {.body = payload, .noLength = true}},
      {"slow drip", {.body = payload.substr(0, 4000), .dripBytes = 1000, .dripIntervalMs = 5}},
      {"empty", {.body = ""}},
  };
  for (const auto& c : cases) {
    server.SetReply("/body", c.reply);
    HttpRequest request(Session(), "GET", server.Url("/body"));
    ASSERT_TRUE(request.Send()) << c.what << ": " << request.Error();
    std::string body;
    EXPECT_TRUE(request.ReadAll(body, 1 << 20)) << c.what << ": " << request.Error();
    EXPECT_EQ(body, c.reply.body) << c.what;
  }
}

// Here the framing promises more than arrives. The head is complete, so Send succeeds and the
// failure only shows while the body is read; a caller that checks Send alone would take half a
// body for a whole one.
TEST_F(HttpRequestTest, CutBodiesAreErrorsNotEnds) {
  const std::string payload = Pattern(200000);
  const struct {
    const char* what;
    ScriptedReply reply;
  } cases[] = {
      {"short of content-length", {.body = payload, .cutAfter = 100000}},
      {"short of content-length, tiny", {.body = payload, .cutAfter = 1}},
      {"chunked without the last chunk", {.body = payload, .chunked = true, .cutAfter = 100000}},
  };
  for (const auto& c : cases) {
    server.SetReply("/cut", c.reply);
    HttpRequest request(Session(), "GET", server.Url("/cut"));
    ASSERT_TRUE(request.Send()) << c.what;
    std::string body;
    EXPECT_FALSE(request.ReadAll(body, 1 << 20)) << c.what;
    EXPECT_EQ(request.ErrorKind(), HttpError::Transfer) << c.what;
    EXPECT_FALSE(request.Error().empty());
    EXPECT_FALSE(request.AtEnd());
    EXPECT_EQ(request.StatusCode(), 200) << "the status stays readable";
  }
}

TEST_F(HttpRequestTest, BytesBeforeAFailureAreStillDelivered) {
  server.SetReply("/cut", {.body = Pattern(5000), .cutAfter = 3000});
  HttpRequest request(Session(), "GET", server.Url("/cut"));
  ASSERT_TRUE(request.Send());
  std::string got;
  // The buffer is smaller than the 3000 bytes that arrive, so it takes at least three reads to get
  // them. The loop ends on 0, which means a failure as well as an end, hence the check of Failed()
  // after it.
  char buf[1024];
  while (std::size_t n = request.Read(buf, sizeof buf)) got.append(buf, n);
  EXPECT_EQ(got, Pattern(5000).substr(0, 3000));
  EXPECT_TRUE(request.Failed());
}

TEST_F(HttpRequestTest, GzipBodiesArePassedThroughUntouched) {
  server.SetReply("/gz", {.body = "text to pack", .gzip = true});
  HttpRequest request(Session(), "GET", server.Url("/gz"));
  request.AddHeader("Accept-Encoding", "gzip");
  ASSERT_TRUE(request.Send());
  std::string body;
  ASSERT_TRUE(request.ReadAll(body, 1000));
  EXPECT_EQ(request.Header("Content-Encoding"), "gzip");
  // Compared with the packed bytes, not the text: a body decoded on the way would fail here even
  // though its content was right.
  EXPECT_EQ(body, testing::GzipData("text to pack"));
  EXPECT_EQ(server.Log().Last().Header("Accept-Encoding"), "gzip");
}

TEST_F(HttpRequestTest, ErrorStatusesAndConditionalRequests) {
  server.SetReply("/index.txt", {.body = "fresh", .lastModified = "Sun, 06 Nov 1994 08:49:37 GMT"});
  {
    HttpRequest request(Session(), "GET", server.Url("/index.txt"));
    // The date equals the reply's lastModified, so the resource counts as unchanged and the server
    // answers 304 without a body. ReadAll must treat that as a clean, empty end.
    request.AddHeader("If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT");
    ASSERT_TRUE(request.Send());
    EXPECT_EQ(request.StatusCode(), 304);
    EXPECT_EQ(request.ReasonPhrase(), "Not Modified");
    std::string body;
    EXPECT_TRUE(request.ReadAll(body, 10));
    EXPECT_EQ(body, "");
  }
  HttpRequest missing(Session(), "GET", server.Url("/nothing-here"));
  // Send reports whether a response head arrived, not whether the status is a success, so a 404
  // returns true and callers must look at StatusCode.
  ASSERT_TRUE(missing.Send());
  EXPECT_EQ(missing.StatusCode(), 404);
  EXPECT_EQ(missing.ReasonPhrase(), "Not Found");
}

TEST_F(HttpRequestTest, ReasonPhraseAndHttp10AsTheServerWroteThem) {
  // With neither a length nor chunking, the close of the connection is the only end mark, so it
  // has to count as clean. The unusual phrase shows that the text comes from the status line and
  // not from a table of standard phrases.
  RawHttpServer raw("HTTP/1.0 503 Server Too Busy Today\r\nServer: PeerCast/0.1218\r\n\r\nno length here");
  HttpRequest request(Session(), "GET", raw.Url("/stream/ABC"));
  ASSERT_TRUE(request.Send()) << request.Error();
  EXPECT_EQ(request.HttpVersion(), "HTTP/1.0");
  EXPECT_EQ(request.StatusCode(), 503);
  EXPECT_EQ(request.ReasonPhrase(), "Server Too Busy Today");
  std::string body;
  EXPECT_TRUE(request.ReadAll(body, 100)) << "a clean end without a length is a success";
  EXPECT_EQ(body, "no length here");
}

TEST_F(HttpRequestTest, PostSendsBodyAndContentType) {
  server.SetReply("/test/bbs.cgi", {.body = "done"});
  HttpRequest request(Session(), "POST", server.Url("/test/bbs.cgi"));
  // The body is already percent-encoded and must arrive byte for byte; encoding it again would
  // turn %82 into %2582.
  request.SetBody("bbs=a&key=1&MESSAGE=%82%A0", "application/x-www-form-urlencoded");
  ASSERT_TRUE(request.Send());
  EXPECT_EQ(request.StatusCode(), 200);
  const auto logged = server.Log().Last();
  EXPECT_EQ(logged.method, "POST");
  EXPECT_EQ(logged.body, "bbs=a&key=1&MESSAGE=%82%A0");
  EXPECT_EQ(logged.Header("Content-Type"), "application/x-www-form-urlencoded");
  // An Expect header would have the client hold the body back until the server answers 100
  // Continue.
  EXPECT_FALSE(logged.Header("Expect"));
}

TEST_F(HttpRequestTest, RefusesUnsafeHeadersAndUrls) {
  // The cases cover line breaks in the value, a space, a colon or nothing at all in the name, and
  // a NUL. The NUL case passes its length of 3 because a plain C string would stop at "v", which
  // is a valid value.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"X-A", "v\r\nX-Injected: 1"}, {"X-A", "v\nw"}, {"X A", "v"}, {"", "v"}, {"X:A", "v"},
           {"X-A", std::string("v\0w", 3)}}) {
    HttpRequest request(Session(), "GET", server.Url("/"));
    EXPECT_FALSE(request.AddHeader(name, value)) << name;
    // A refused header is not just skipped: it makes the whole request fail, even if the caller
    // ignored AddHeader's result.
    EXPECT_FALSE(request.Send());
    EXPECT_EQ(request.ErrorKind(), HttpError::BadRequest);
  }
  for (const char* url : {"ftp://127.0.0.1/", "file:///etc/passwd", "index.txt", ""}) {
    HttpRequest request(Session(), "GET", url);
    EXPECT_FALSE(request.Send()) << url;
    EXPECT_EQ(request.ErrorKind(), HttpError::BadRequest) << url;
  }
  // Nothing in the log means that the refusals came before any request was sent.
  EXPECT_EQ(server.Log().Count(), 0u);
}

TEST_F(HttpRequestTest, RedirectsAreFollowedWithinLimits) {
  server.SetReply("/old", {.status = 301, .redirectTo = "/new"});
  server.SetReply("/new", {.body = "moved"});
  server.SetReply("/loop", {.redirectTo = "/loop"});
  server.SetReply("/ftp", {.redirectTo = "ftp://127.0.0.1/x"});

  HttpRequest moved(Session(), "GET", server.Url("/old"));
  ASSERT_TRUE(moved.Send());
  EXPECT_EQ(moved.StatusCode(), 200);
  // The redirect target was relative, so this also checks that it was resolved against the first
  // URL.
  EXPECT_EQ(moved.EffectiveUrl(), server.Url("/new"));
  EXPECT_EQ(moved.RawHead().find("301"), std::string::npos) << "only the final head is kept";
  std::string body;
  EXPECT_TRUE(moved.ReadAll(body, 100));
  EXPECT_EQ(body, "moved");

  HttpRequest loop(Session(), "GET", server.Url("/loop"));
  EXPECT_FALSE(loop.Send());
  EXPECT_EQ(loop.ErrorKind(), HttpError::Redirect);
  // One original request plus the default maxRedirects of 10 makes 11; the redirect after that is
  // not followed.
  EXPECT_EQ(server.Log().CountPath("/loop"), 11u);

  HttpRequest ftp(Session(), "GET", server.Url("/ftp"));
  EXPECT_FALSE(ftp.Send());
  // Only the failure is fixed here, not its kind.
  EXPECT_NE(ftp.ErrorKind(), HttpError::None);
}

// The inactivity limit applies in both phases. A server silent before the head fails Send itself,
// while one that stops after 5000 of 10000 bytes lets Send succeed and fails ReadAll, with the
// received bytes still counted.
TEST_F(HttpRequestTest, StalledServersGiveUpAtTheInactivityTimeout) {
  server.SetReply("/stall-head", {.body = "x", .stallBeforeMs = -1});
  server.SetReply("/stall-body", {.body = Pattern(10000), .stallAfter = 5000});
  HttpRequest head(Session(300), "GET", server.Url("/stall-head"));
  EXPECT_FALSE(head.Send());
  EXPECT_EQ(head.ErrorKind(), HttpError::Timeout);

  HttpRequest body(Session(300), "GET", server.Url("/stall-body"));
  ASSERT_TRUE(body.Send());
  std::string got;
  EXPECT_FALSE(body.ReadAll(got, 1 << 20));
  EXPECT_EQ(body.ErrorKind(), HttpError::Timeout);
  EXPECT_EQ(body.BodyBytesReceived(), 5000u);
}

// Zero must switch the limit off and not expire at once: the 3000 bytes come in steps of 1000 with
// 20 ms between them, so the reader does have to wait.
TEST_F(HttpRequestTest, ZeroInactivityTimeoutMeansNoLimit) {
  server.SetReply("/slow", {.body = Pattern(3000), .dripBytes = 1000, .dripIntervalMs = 20});
  HttpRequest request(Session(0), "GET", server.Url("/slow"));
  ASSERT_TRUE(request.Send()) << request.Error();
  std::string body;
  EXPECT_TRUE(request.ReadAll(body, 10000)) << request.Error();
  EXPECT_EQ(body, Pattern(3000));
}

TEST_F(HttpRequestTest, CancelFromAnotherThreadEndsABlockedRead) {
  server.SetReply("/stream", {.body = Pattern(10000), .stallAfter = 100});
  // A minute of allowed silence is far longer than the 50 ms before Cancel, so the time-out cannot
  // be what ends the second Read.
  HttpRequest request(Session(60000), "GET", server.Url("/stream"));
  ASSERT_TRUE(request.Send());
  char buf[4096];
  EXPECT_EQ(request.Read(buf, sizeof buf), 100u);
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    request.Cancel();
  });
  // This has to stay an EXPECT: a failing ASSERT would return before the join, and destroying a
  // joinable std::thread terminates the program.
  EXPECT_EQ(request.Read(buf, sizeof buf), 0u);
  canceller.join();
  EXPECT_EQ(request.ErrorKind(), HttpError::Cancelled);
}

TEST_F(HttpRequestTest, ALongBodyIsHeldInABoundedBuffer) {
  const std::string payload = Pattern(4 << 20);
  server.SetReply("/big", {.body = payload});
  auto session = Session();
  session.MutableOptions().bufferLimit = 64 * 1024;
  HttpRequest request(session, "GET", server.Url("/big"));
  ASSERT_TRUE(request.Send());
  // Nothing is read during these rounds, so without pausing the buffer could grow towards the full
  // 4 MiB. The bound is the 65536-byte limit plus 16384 bytes of slack, 81920 in all.
  for (int i = 0; i < 50; ++i) {
    request.WaitForData(2);
    EXPECT_LE(request.DataAvailable(), 64u * 1024 + 16 * 1024);
  }
  std::string body;
  ASSERT_TRUE(request.ReadAll(body, payload.size()));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 4 MiB strings.
  EXPECT_TRUE(body == payload);
  std::string tooSmall;
  HttpRequest again(Session(), "GET", server.Url("/big"));
  ASSERT_TRUE(again.Send());
  // ReadAll's limit is inclusive: the exact size passed above, and one byte less fails.
  EXPECT_FALSE(again.ReadAll(tooSmall, payload.size() - 1));
  EXPECT_EQ(again.ErrorKind(), HttpError::TooLarge);
}

TEST(HttpRequestConnect, RefusedConnectionIsAConnectError) {
  int port = 0;
  {
    // The server lives only in this block, to obtain a port that nothing listens on once it is
    // gone.
    RawHttpServer gone("");
    port = gone.Port();
  }
  HttpRequest request(Session(), "GET", "http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_FALSE(request.Send());
  EXPECT_EQ(request.ErrorKind(), HttpError::Connect);
  EXPECT_FALSE(request.Error().empty());
}

class HttpProxyTest : public ::testing::Test {
protected:
  RawHttpServer proxy{"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\nproxied!"};
  TestHttpServer direct;
};

TEST_F(HttpProxyTest, ProxyOnlyForDottedHostNames) {
  direct.SetReply("/index.txt", {.body = "direct"});
  auto session = Session();
  session.MutableOptions().proxy = proxy.HostPort();

  // Names under .invalid are reserved and do not resolve, so success here means that the proxy was
  // handed the name unresolved. A proxy request carries the whole URL as its target, which the log
  // check relies on.
  HttpRequest viaProxy(session, "GET", "http://yp.example.invalid/index.txt");
  ASSERT_TRUE(viaProxy.Send()) << viaProxy.Error();
  std::string body;
  ASSERT_TRUE(viaProxy.ReadAll(body, 100));
  EXPECT_EQ(body, "proxied!");
  ASSERT_EQ(proxy.Log().Count(), 1u);
  EXPECT_EQ(proxy.Log().Last().target, "http://yp.example.invalid/index.txt");

  HttpRequest local(session, "GET", "http://localhost:" + std::to_string(direct.Port()) + "/index.txt");
  ASSERT_TRUE(local.Send()) << local.Error();
  ASSERT_TRUE(local.ReadAll(body, 100));
  EXPECT_EQ(body, "direct");
  EXPECT_EQ(proxy.Log().Count(), 1u);
}

// libcurl by itself takes a proxy from these variables, but a session without one must mean a
// direct connection whatever the environment says.
TEST_F(HttpProxyTest, ProxyFromTheEnvironmentIsIgnored) {
  direct.SetReply("/index.txt", {.body = "direct"});
  const std::string proxyUrl = "http://" + proxy.HostPort();
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
    setenv(name, proxyUrl.c_str(), 1);
  }
  setenv("NO_PROXY", "", 1);
  HttpRequest request(Session(), "GET", direct.Url("/index.txt"));
  // Results are kept in variables and asserted only after the cleanup, since an ASSERT that
  // returned early would leave the proxy variables set for later tests in the process.
  const bool sent = request.Send();
  std::string body;
  const bool read = sent && request.ReadAll(body, 100);
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy", "NO_PROXY"}) {
    unsetenv(name);
  }
  ASSERT_TRUE(read) << request.Error();
  EXPECT_EQ(body, "direct");
  EXPECT_EQ(proxy.Log().Count(), 0u);
}

}  // namespace
}  // namespace qvl::http

namespace qvl::http {
namespace {

class HttpsTest : public ::testing::Test {
protected:
  // A self-signed certificate is its own issuer, so naming it as the CA bundle is enough for the
  // handshake to verify.
  HttpSession TrustingSession() {
    auto session = Session();
    session.MutableOptions().caFile = cert.CertFile().string();
    return session;
  }
  // Members are initialised in declaration order, so cert must stay above secure, which is built
  // from it.
  testing::SelfSignedCert cert;
  TestHttpServer secure{cert};
  TestHttpServer plain;
};

TEST_F(HttpsTest, HttpsWorksAndNeverRedirectsToHttp) {
  secure.SetReply("/index.txt", {.body = "secret"});
  secure.SetReply("/up", {.redirectTo = secure.Url("/index.txt")});
  secure.SetReply("/down", {.redirectTo = plain.Url("/index.txt")});
  plain.SetReply("/index.txt", {.body = "in the clear"});
  plain.SetReply("/up", {.redirectTo = secure.Url("/down")});

  HttpRequest direct(TrustingSession(), "GET", secure.Url("/up"));
  ASSERT_TRUE(direct.Send()) << direct.Error();
  std::string body;
  ASSERT_TRUE(direct.ReadAll(body, 100));
  EXPECT_EQ(body, "secret");

  // The first URL goes straight from https to http. The second starts on http, moves up to https
  // and is then sent back down, so the rule has to hold for each hop and not just for the scheme
  // of the first URL.
  for (const std::string& url : {secure.Url("/down"), plain.Url("/up")}) {
    HttpRequest down(TrustingSession(), "GET", url);
    EXPECT_FALSE(down.Send()) << url;
    EXPECT_EQ(down.ErrorKind(), HttpError::Redirect) << url;
  }
  // The downgrade is refused before the plain server is asked, not after its answer has come in.
  EXPECT_EQ(plain.Log().CountPath("/index.txt"), 0u);
}

TEST_F(HttpsTest, AnUntrustedCertificateFails) {
  secure.SetReply("/index.txt", {.body = "secret"});
  // Session() names no CA file, so the system's store decides, and the test's own certificate is
  // not expected in it.
  HttpRequest request(Session(), "GET", secure.Url("/index.txt"));
  EXPECT_FALSE(request.Send());
  EXPECT_NE(request.ErrorKind(), HttpError::None);
}

}  // namespace
}  // namespace qvl::http
