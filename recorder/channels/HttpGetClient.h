#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qvl::http {
class HttpRequest;
}

// One synchronous HTTP GET at a time, handing back the body as wide text: the YP index fetch
// (with proxy and gzip) and the requests to the local PeerCast node (no proxy, no gzip). A new
// client takes over the (emptied) buffers an ended one left, so a fresh client per GET costs
// what a reused one does.
class CHttpGetClient {
public:
  // Bodies (before and after decompression) above this are a failed GET.
  static constexpr std::size_t kMaxBodyBytes = 16u << 20;

  CHttpGetClient(const std::wstring& userAgent, const std::wstring& proxy, int timeout, bool gzip);
  CHttpGetClient(const std::wstring& userAgent, int timeout);
  ~CHttpGetClient();
  CHttpGetClient(const CHttpGetClient&) = delete;
  CHttpGetClient& operator=(const CHttpGetClient&) = delete;

  // True when a status 200 response was read completely (and, when gzip-encoded,
  // decompressed); body then holds its text. On failure body is unchanged.
  bool Get(const std::wstring& url);

  // Status code and reason phrase of the last response; 0 and empty when there is none.
  int GetStatusCode() const;
  std::wstring GetStatusText() const;
  // The first value of a response header of the last response; false when there is none.
  bool QueryHeader(std::wstring_view name, std::wstring& out) const;
  void Close();
  // Back to the state of a new client (no response, empty body, no gzip marks) but keeping the
  // buffers, so a caller reading large bodies one after another touches no fresh memory.
  void Reset();

  // "host" or "host:port" (the last ":digits") into host and port; 80 without a port.
  // False for a port beyond 65535.
  static bool SplitHostPort(const std::wstring& hostPart, std::wstring& host, int& port);

  std::wstring body;
  std::wstring userAgent;
  std::wstring proxy;
  int timeout = 0;
  bool gzip = false;
  bool wasGzip = false;
  std::int32_t compressedSize = 0;

private:
  bool Prepare(const std::wstring& url);
  bool OpenSession();
  bool OpenSessionWithProxy();
  bool Connect(const std::wstring& host);
  bool OpenRequest(const std::wstring& path);
  bool Send();
  bool ReadBody(std::string& out);

  std::unique_ptr<qvl::http::HttpRequest> request;
  std::wstring proxyName;
  std::wstring proxyBypass;
  // What the steps of the current GET have settled.
  std::string requestUrl_;
  std::string sessionProxy_;
  std::wstring pendingPath_;
  std::string raw_;
  std::string plain_;
};
