#include "recorder/channels/HttpGetClient.h"

#include <boost/regex.hpp>

#include <cstdio>
#include <mutex>

#include "platform/http/Gzip.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpSession.h"
#include "platform/text/Utf8.h"

namespace {

// A time-out of zero or less waits without limit, as WinHTTP's did; a day stands in for it.
constexpr int kNoTimeoutMs = 24 * 60 * 60 * 1000;

// The buffers a client read its body into, kept for the next client of the process: fresh ones
// would be faulted in page by page for every large body (a megabyte index fills some five
// megabytes of them), which cost more than the request itself. One set, taken by whichever
// client is made next, on any thread.
struct HttpSpareBuffers {
  std::mutex lock;
  std::string raw;
  std::string plain;
  std::wstring body;
};

HttpSpareBuffers& HttpSpares() {
  static auto* spares = new HttpSpareBuffers;  // never destroyed: a client may end after static ones
  return *spares;
}

// A buffer larger than this goes back to the system with its client.
constexpr std::size_t kMaxSpareBytes = 8u << 20;

template <class Buffer>
void KeepAsSpare(Buffer& mine, Buffer& spare) {
  mine.clear();
  if (mine.capacity() * sizeof(typename Buffer::value_type) <= kMaxSpareBytes && mine.capacity() > spare.capacity())
    mine.swap(spare);
}

bool Gunzip(std::string& out, std::string_view in) {
  return qvl::http::GunzipBytes(in, out, CHttpGetClient::kMaxBodyBytes);
}

// Bytes that may not stand in a request line as they are (controls, blanks, non-ASCII) are
// percent-encoded, so a URL from outside can never add to the request.
std::string EscapePath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

CHttpGetClient::CHttpGetClient(const std::wstring& userAgent, const std::wstring& proxy, int timeout,
                               bool gzip)
    : userAgent(userAgent), proxy(proxy), timeout(timeout), gzip(gzip) {
  HttpSpareBuffers& spares = HttpSpares();
  std::lock_guard guard(spares.lock);
  raw_.swap(spares.raw);  // kept empty: a new client's body is still empty
  plain_.swap(spares.plain);
  body.swap(spares.body);
}

CHttpGetClient::CHttpGetClient(const std::wstring& userAgent, int timeout)
    : CHttpGetClient(userAgent, std::wstring(), timeout, false) {}

CHttpGetClient::~CHttpGetClient() {
  body.clear();
  Close();
  HttpSpareBuffers& spares = HttpSpares();
  std::lock_guard guard(spares.lock);
  KeepAsSpare(raw_, spares.raw);
  KeepAsSpare(plain_, spares.plain);
  KeepAsSpare(body, spares.body);
}

bool CHttpGetClient::Get(const std::wstring& url) {
  if (!Prepare(url) || !Send()) return false;
  if (request->StatusCode() != 200) return false;

  // The byte buffers and body keep their memory from one GET to the next (see Reset).
  std::string* bytes = &raw_;
  if (!ReadBody(raw_)) return false;

  std::wstring encoding;
  if (gzip && QueryHeader(L"Content-Encoding", encoding)) {
    static const boost::wregex kGzip(L".*gzip.*", boost::regex::icase);
    if (boost::regex_match(encoding, kGzip)) {
      wasGzip = true;
      compressedSize = static_cast<std::int32_t>(raw_.size());
      // A body that does not decompress is a failed GET, not its compressed bytes as text.
      if (!Gunzip(plain_, raw_)) return false;
      bytes = &plain_;
    }
  }
  qvl::text::FromUtf8Into(*bytes, body);
  return true;
}

bool CHttpGetClient::Prepare(const std::wstring& url) {
  static const boost::wregex kUrl(L"http:\\/\\/([^\\/ ]+)(\\/[^ #]+)?");
  boost::wsmatch match;
  if (!boost::regex_search(url, match, kUrl)) return false;
  const std::wstring hostPart = match[1].str();
  pendingPath_ = match[2].matched ? match[2].str() : std::wstring();
  Close();
  if (!(proxy.empty() ? OpenSession() : OpenSessionWithProxy())) return false;
  return Connect(hostPart) && OpenRequest(pendingPath_);
}

bool CHttpGetClient::OpenSession() {
  sessionProxy_.clear();
  return true;
}

bool CHttpGetClient::OpenSessionWithProxy() {
  proxyName = proxy;
  proxyBypass = L"<local>";
  sessionProxy_ = qvl::text::ToUtf8(proxyName);
  return true;
}

bool CHttpGetClient::SplitHostPort(const std::wstring& hostPart, std::wstring& host, int& port) {
  static const boost::wregex kHostPort(L"(.+):([0-9]+)");
  boost::wsmatch match;
  if (!boost::regex_match(hostPart, match, kHostPort)) {
    host = hostPart;
    port = 80;
    return true;
  }
  const std::wstring digits = match[2].str();
  long value = 0;
  for (wchar_t c : digits) {
    value = value * 10 + (c - L'0');
    if (value > 65535) return false;
  }
  host = match[1].str();
  port = value == 0 ? 80 : static_cast<int>(value);  // port 0 is the default port
  return true;
}

bool CHttpGetClient::Connect(const std::wstring& hostPart) {
  std::wstring host;
  int port = 80;
  if (!SplitHostPort(hostPart, host, port)) return false;
  requestUrl_ = "http://" + qvl::text::ToUtf8(host);
  if (port != 80) requestUrl_ += ":" + std::to_string(port);
  return true;
}

bool CHttpGetClient::OpenRequest(const std::wstring& path) {
  requestUrl_ += path.empty() ? std::string("/") : EscapePath(qvl::text::ToUtf8(path));
  qvl::http::HttpSession::Options options;
  options.userAgent = qvl::text::ToUtf8(userAgent);
  options.proxy = sessionProxy_;
  options.connectTimeoutMs = timeout > 0 ? timeout : kNoTimeoutMs;
  options.inactivityTimeoutMs = options.connectTimeoutMs;
  request = std::make_unique<qvl::http::HttpRequest>(qvl::http::HttpSession(options), "GET", requestUrl_);
  return true;
}

bool CHttpGetClient::Send() {
  if (gzip && !request->AddHeader("Accept-Encoding", "gzip")) return false;
  return request->Send();
}

bool CHttpGetClient::ReadBody(std::string& out) { return request->ReadAll(out, kMaxBodyBytes); }

int CHttpGetClient::GetStatusCode() const { return request ? request->StatusCode() : 0; }

std::wstring CHttpGetClient::GetStatusText() const {
  if (!request || request->StatusCode() == 0) return {};
  return qvl::text::FromUtf8(request->ReasonPhrase());
}

bool CHttpGetClient::QueryHeader(std::wstring_view name, std::wstring& out) const {
  if (!request || request->StatusCode() == 0) return false;
  const auto value = request->Header(qvl::text::ToUtf8(name));
  if (!value) return false;
  out = qvl::text::FromUtf8(*value);
  return true;
}

void CHttpGetClient::Reset() {
  Close();
  body.clear();
  wasGzip = false;
  compressedSize = 0;
}

void CHttpGetClient::Close() {
  request.reset();
  proxyName.clear();
  proxyBypass.clear();
}
