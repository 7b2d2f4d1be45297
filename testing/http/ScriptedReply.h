#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvl::testing {

// A canned answer of TestHttpServer. The defaults give "200 OK" with a Content-Length body.
struct ScriptedReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string contentType = "text/plain";
  std::string body;

  // Sends GzipData(body) with "Content-Encoding: <contentEncoding>".
  bool gzip = false;
  std::string contentEncoding = "gzip";

  bool chunked = false;
  bool noLength = false;  // no Content-Length, the end of the body is the closed connection

  // Announces the whole Content-Length (or chunks) but closes the connection after this many
  // body bytes.
  std::optional<std::size_t> cutAfter;

  // Waits before the head; -1 waits until the server stops.
  int stallBeforeMs = 0;
  // After this many body bytes, waits until the server stops, then closes.
  std::optional<std::size_t> stallAfter;

  // Sends the body in pieces of dripBytes, dripIntervalMs apart.
  std::size_t dripBytes = 0;
  int dripIntervalMs = 0;

  // With lastModified set, the reply carries "Last-Modified" and a request whose
  // If-Modified-Since equals it gets an empty 304.
  std::string lastModified;

  // Answers with status (302 unless a 3xx is set) and "Location: redirectTo".
  std::string redirectTo;
};

}  // namespace qvl::testing
