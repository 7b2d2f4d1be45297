#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpSession.h"

namespace qvl::http {

enum class HttpError {
  None,
  BadRequest,  // not an http/https URL, a bad header, an unsupported method
  Connect,     // name resolution or connection failed
  Timeout,     // connect time-out, or no data for the inactivity time-out
  Cancelled,   // Cancel() was called
  Transfer,    // the connection failed or ended early (cut body, cut chunked body)
  Redirect,    // too many redirects, or one from https to http
  TooLarge,    // ReadAll's limit was exceeded
};

// One HTTP exchange: set it up, Send() until the response head is in, then pull the body.
// Used by one thread at a time, except Cancel(), which any thread may call while the request
// lives. The body is never decoded (no automatic gunzip); a body that does not end cleanly
// (a read error, short of its Content-Length, a cut chunked body) is an error, never an end.
class HttpRequest {
public:
  HttpRequest(const HttpSession& session, std::string method, std::string url);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Before Send(). False (and Send() will fail) for a name that is not a token or a name or
  // value holding CR, LF or NUL.
  bool AddHeader(std::string_view name, std::string_view value);
  void SetBody(std::string body, std::string_view contentType = {});

  // Blocks until the final response head (after redirects) has arrived. False on any failure
  // before that; Error() says why.
  bool Send();

  int StatusCode() const;                  // 0 before a head
  const std::string& ReasonPhrase() const;  // as the server wrote it
  const std::string& HttpVersion() const;   // "HTTP/1.1"
  std::optional<std::string> Header(std::string_view name) const;  // first value, any case
  std::vector<std::string> HeaderValues(std::string_view name) const;
  const std::string& RawHead() const;  // status line and header lines of the final response
  std::optional<std::uint64_t> ContentLength() const;
  std::string EffectiveUrl() const;

  // Body bytes ready now, without waiting.
  std::size_t DataAvailable();
  // Waits up to maxWaitMs for body bytes; true when some are ready or the body is over (ended
  // or failed).
  bool WaitForData(int maxWaitMs);
  // Waits for at least one byte (up to the inactivity time-out). 0 means the body is over:
  // AtEnd() for a clean end, Failed() otherwise. Bytes received before a failure are delivered
  // first.
  std::size_t Read(char* buffer, std::size_t size);
  // The whole body into out. False on any failure, including a body over maxBytes.
  bool ReadAll(std::string& out, std::size_t maxBytes);

  bool AtEnd() const;   // the body ended cleanly and every byte was read
  bool Failed() const;
  HttpError ErrorKind() const;
  const std::string& Error() const;  // empty when nothing failed
  std::uint64_t BodyBytesReceived() const;

  void Cancel();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qvl::http
