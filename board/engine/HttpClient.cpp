/*
 * Runs one HTTP exchange at a time and hands out its status, headers and body. Get and Post choose
 * the read or write proxy settings and meet in Open, which drops the previous exchange, checks the
 * input, builds session and request, and sets open_ only once sending has worked. The body is then
 * drawn through ReadAvailable, whose codes the other readers pass on: 0 to go on, 1 at the end, 2
 * on a timeout, -1 on other errors. Receive keeps surplus bytes in buffer_, which ReadAll does not
 * look at, so read a body with one of them only.
 */
#include "board/engine/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <boost/regex.hpp>

#include "board/engine/Url.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpSession.h"
#include "utl/TextUtility.h"

namespace network {
namespace {

bool HasControlOrBlank(const std::wstring& s) {
  return std::any_of(s.begin(), s.end(), [](wchar_t c) {
    return c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x3000;
  });
}

// Works on bytes, so 0xE3 becomes "%E3". ASCII passes unchanged, including "%", which keeps
// existing escapes from being escaped twice.
std::string PercentEncodeNonAscii(const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::wstring Trim(const std::wstring& s) {
  const auto b = s.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return {};
  const auto e = s.find_last_not_of(L" \t");
  return s.substr(b, e - b + 1);
}

// Levels missing here give null, which QueryHeader reports as false.
const char* HeaderName(int level) {
  switch (level) {
    case 1: return "Content-Type";
    case 5: return "Content-Length";
    case HttpClient::kQueryLastModified: return "Last-Modified";
    case HttpClient::kQueryContentEncoding: return "Content-Encoding";
    case 33: return "Location";
    case 43: return "Set-Cookie";
    default: return nullptr;
  }
}

}  // namespace

HttpClient::HttpClient(std::uint32_t receiveTimeoutMs) : receiveTimeout_(receiveTimeoutMs) {}

HttpClient::~HttpClient() { Close(); }

// The pattern may match any part of the host. An empty or malformed pattern matches nothing, so an
// empty enabledHosts means no proxy is used.
bool HttpClient::MatchHost(const std::wstring& host, const std::wstring& pattern) {
  if (pattern.empty()) return false;
  try {
    const boost::wregex re(pattern);
    return boost::regex_search(host, re);
  } catch (...) {
    return false;
  }
}

// Rebuilds the address from its checked parts; an empty result means it was refused.
std::string HttpClient::RequestUrl(const std::wstring& text) {
  if (HasControlOrBlank(text)) return {};
  const Url u(text);
  if (!u.valid || (u.scheme != L"http" && u.scheme != L"https") || u.host.empty()) return {};
  if (u.host.find_first_of(L"@\\?#") != std::wstring::npos) return {};
  std::string out = utl::ToNarrow(u.scheme) + "://" + utl::ToNarrow(u.host);
  if (!u.port.empty()) {
    // The length limit keeps stoi within int. "00080" passes and is written as 80, while "99999"
    // passes here and fails the range check below.
    if (u.port.size() > 5 || !std::all_of(u.port.begin(), u.port.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
      return {};
    }
    const int port = std::stoi(u.port);
    if (port < 1 || port > 65535) return {};
    out += ":" + std::to_string(port);
  }
  std::string pathQuery = PercentEncodeNonAscii(utl::ToNarrow(u.pathQuery));
  // The fragment is not sent to a server. If nothing is left after the cut, the path becomes "/".
  const auto hash = pathQuery.find('#');
  if (hash != std::string::npos) pathQuery.resize(hash);
  out += pathQuery.empty() ? std::string("/") : pathQuery;
  return out;
}

bool HttpClient::Get(const std::wstring& url, const std::wstring& userAgent, const ProxySettings& proxy,
                     const std::wstring& extraHeaders, int timeoutMs) {
  return Open("GET", url, userAgent, proxy.readEnabled, proxy.readProxy, proxy, nullptr, extraHeaders, timeoutMs);
}

bool HttpClient::Get(const std::wstring& url, const std::wstring& userAgent, const ProxySettings& proxy,
                     int timeoutMs) {
  return Get(url, userAgent, proxy, std::wstring(), timeoutMs);
}

bool HttpClient::Post(const std::wstring& url, const std::wstring& userAgent, const ProxySettings& proxy,
                      const char* body, std::size_t bodyLength, const std::wstring& extraHeaders, int timeoutMs) {
  // A null body still makes an empty string, so Open sees a body for each POST and none for a GET.
  const std::string bytes(body ? body : "", body ? bodyLength : 0);
  return Open("POST", url, userAgent, proxy.writeEnabled, proxy.writeProxy, proxy, &bytes, extraHeaders, timeoutMs);
}

bool HttpClient::Open(const char* method, const std::wstring& url, const std::wstring& userAgent, bool useProxy,
                      const std::wstring& proxyName, const ProxySettings& proxy, const std::string* body,
                      const std::wstring& extraHeaders, int timeoutMs) {
  // Closing before the checks means that a refused request cannot leave the previous response
  // readable.
  Close();
  const std::string requestUrl = RequestUrl(url);
  if (requestUrl.empty()) return false;
  const Url parts(url);

  qvl::http::HttpSession::Options options;
  options.userAgent = utl::ToNarrow(userAgent);
  // A line break in the agent would start a header line of its own.
  if (options.userAgent.find_first_of("\r\n") != std::string::npos) return false;
  // A host that matches both patterns goes direct: disabledHosts wins.
  if (useProxy && MatchHost(parts.host, proxy.enabledHosts) && !MatchHost(parts.host, proxy.disabledHosts)) {
    if (HasControlOrBlank(proxyName)) return false;
    options.proxy = utl::ToNarrow(proxyName);
  }
  const int timeout = timeoutMs > 0 ? timeoutMs : 10000;
  options.connectTimeoutMs = timeout;
  options.inactivityTimeoutMs = timeout;
  session_ = std::make_unique<qvl::http::HttpSession>(options);
  request_ = std::make_unique<qvl::http::HttpRequest>(*session_, method, requestUrl);

  // Header lines are split at CR LF; a stray CR or LF anywhere refuses the request.
  std::size_t pos = 0;
  while (pos <= extraHeaders.size()) {
    auto end = extraHeaders.find(L"\r\n", pos);
    if (end == std::wstring::npos) end = extraHeaders.size();
    const std::wstring line = extraHeaders.substr(pos, end - pos);
    // For the last line end is the text's size, so pos passes it and the loop stops. A trailing CR
    // LF only adds an empty line, which is skipped.
    pos = end + 2;
    if (line.empty()) continue;
    // The split is at the first colon, so a value may hold further colons.
    const auto colon = line.find(L':');
    if (colon == std::wstring::npos || line.find_first_of(L"\r\n") != std::wstring::npos ||
        !request_->AddHeader(utl::ToNarrow(Trim(line.substr(0, colon))), utl::ToNarrow(Trim(line.substr(colon + 1))))) {
      Close();
      return false;
    }
  }
  if (body) request_->SetBody(*body);
  if (!request_->Send()) {
    Close();
    return false;
  }
  open_ = true;
  return true;
}

int HttpClient::ReadAvailable(std::string& chunk) {
  // Also 0 when nothing is open, so a caller that loops on 0 must check open_ first, as ReadAll
  // and Receive do.
  if (!open_ || !request_) return 0;
  char buf[65536];
  const std::size_t n = request_->Read(buf, sizeof buf);
  if (n > 0) {
    chunk.assign(buf, n);
    return 0;
  }
  if (request_->AtEnd()) return 1;
  return request_->ErrorKind() == qvl::http::HttpError::Timeout ? 2 : -1;
}

// Appends to body, and what it already holds counts toward maxBody_. Success is 1, the end of the
// response; the chunk that would pass the limit is not added.
int HttpClient::ReadAll(std::string& body) {
  if (!open_) return 0;
  std::string chunk;
  for (;;) {
    const int r = ReadAvailable(chunk);
    if (r != 0) return r;
    if (body.size() + chunk.size() > maxBody_) return -1;
    body += chunk;
  }
}

// Returns 0 only with exactly count bytes copied. With 10 bytes buffered and count 4, it copies 4
// and keeps 6 for the next call. If the body ends early it copies the shorter rest and returns 1.
int HttpClient::Receive(char* destination, std::size_t count) {
  if (!open_) return 0;
  const auto start = std::chrono::steady_clock::now();
  std::string chunk;
  while (buffer_.size() < count) {
    // Checked between reads only, so a read that blocks can overrun this limit.
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(receiveTimeout_)) return 2;
    // ReadAvailable leaves chunk alone at the end or on an error; without clearing, the last piece
    // would be appended twice.
    chunk.clear();
    const int r = ReadAvailable(chunk);
    buffer_ += chunk;
    if (r != 0) {
      if (r == 1 && !buffer_.empty()) std::memcpy(destination, buffer_.data(), std::min(buffer_.size(), count));
      return r;
    }
  }
  std::memcpy(destination, buffer_.data(), count);
  buffer_.erase(0, count);
  return 0;
}

// A status of zero or less counts as no answer, and code is then left untouched.
bool HttpClient::QueryStatusCode(std::uint32_t& code) const {
  if (!request_ || request_->StatusCode() <= 0) return false;
  code = static_cast<std::uint32_t>(request_->StatusCode());
  return true;
}

bool HttpClient::QueryHeader(int infoLevel, std::wstring& text) const {
  const char* name = HeaderName(infoLevel);
  return name != nullptr && QueryHeaderByName(name, text);
}

bool HttpClient::QueryHeaderByName(const std::string& name, std::wstring& text) const {
  if (!request_) return false;
  const auto value = request_->Header(name);
  if (!value) return false;
  text = utl::ToWide(*value);
  return true;
}

// Gives each value separately, since a header such as Set-Cookie may occur several times.
std::vector<std::string> HttpClient::QueryHeaderValues(const std::string& name) const {
  return request_ ? request_->HeaderValues(name) : std::vector<std::string>();
}

// The request was built on the session, so it goes first. Clearing buffer_ keeps leftover bytes
// out of the next response.
void HttpClient::Close() {
  request_.reset();
  session_.reset();
  open_ = false;
  buffer_.clear();
}

}  // namespace network
