#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/engine/ProxySettings.h"

namespace qvl::http {
class HttpSession;
class HttpRequest;
}  // namespace qvl::http

namespace network {

// A small synchronous HTTP client over platform/http: one request at a time, opened by Get
// or Post, then read in chunks. Used by one thread only.
class HttpClient {
public:
  // Header levels understood by QueryHeader.
  static constexpr int kQueryLastModified = 11;
  static constexpr int kQueryContentEncoding = 29;
  // ReadAll gives up (-1) beyond this many body bytes.
  static constexpr std::size_t kMaxBodyBytes = 64u << 20;

  explicit HttpClient(std::uint32_t receiveTimeoutMs = 10000);
  virtual ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // extraHeaders: "Name: value" lines joined by CR LF. Only http and https addresses are
  // sent; the request URL is rebuilt from the split parts, and an address or header line
  // with control characters is refused. True once the response head has arrived.
  bool Get(const std::wstring& url, const std::wstring& userAgent, const ProxySettings& proxy,
           const std::wstring& extraHeaders, int timeoutMs);
  bool Get(const std::wstring& url, const std::wstring& userAgent, const ProxySettings& proxy, int timeoutMs);
  bool Post(const std::wstring& url, const std::wstring& userAgent, const ProxySettings& proxy,
            const char* body, std::size_t bodyLength, const std::wstring& extraHeaders, int timeoutMs);

  // 0 a chunk was read (or not open); 1 the body ended; 2 timed out; -1 any other error.
  int ReadAvailable(std::string& chunk);
  // Appends chunks until ReadAvailable stops; that code (1 = whole body). 0 when not open.
  int ReadAll(std::string& body);
  // Exactly count bytes: 0 done; 1 the body ended first (what came is at the start of
  // destination); 2 timed out; -1 error.
  int Receive(char* destination, std::size_t count);

  bool QueryStatusCode(std::uint32_t& code) const;
  bool QueryHeader(int infoLevel, std::wstring& text) const;
  bool QueryHeaderByName(const std::string& name, std::wstring& text) const;
  // Every value of a header that may come more than once (Set-Cookie), as sent.
  std::vector<std::string> QueryHeaderValues(const std::string& name) const;
  void Close();
  bool IsOpen() const { return open_; }

  void SetMaxBody(std::size_t bytes) { maxBody_ = bytes; }

  // A regular-expression search of the pattern in the host; an empty or broken pattern
  // matches nothing.
  static bool MatchHost(const std::wstring& host, const std::wstring& pattern);
  // The http or https URL to request, rebuilt from its parts; empty when the address is not
  // acceptable.
  static std::string RequestUrl(const std::wstring& url);

private:
  bool Open(const char* method, const std::wstring& url, const std::wstring& userAgent, bool useProxy,
            const std::wstring& proxyName, const ProxySettings& proxy, const std::string* body,
            const std::wstring& extraHeaders, int timeoutMs);

  bool open_ = false;
  std::unique_ptr<qvl::http::HttpSession> session_;
  std::unique_ptr<qvl::http::HttpRequest> request_;
  std::string buffer_;
  std::uint32_t receiveTimeout_;
  std::size_t maxBody_ = kMaxBodyBytes;
};

}  // namespace network
