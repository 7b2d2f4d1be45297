#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "testing/http/TestHttpServer.h"

namespace qvl::testing {

// A yellow page on 127.0.0.1 serving "/index.txt" (with any query), gzip-encoded when the
// request accepts gzip, as YP4G does. A scripted reply may stand in for the next answers
// (errors, cuts, stalls).
class YpServer {
public:
  YpServer();

  void SetBody(std::string body);
  // Sends gzip bodies only when asked for; off: always plain.
  void SetGzipWhenAsked(bool on);
  void SetContentEncoding(std::string name);  // "gzip", "x-gzip", "GZIP"…
  void SetOverride(std::optional<ScriptedReply> reply);

  std::string Url() const { return server_.Url("/index.txt"); }
  TestHttpServer& Server() { return server_; }
  RequestLog& Log() { return server_.Log(); }

private:
  void Answer(const httplib::Request& req, httplib::Response& res);

  TestHttpServer server_;
  std::mutex mutex_;
  std::string body_;
  std::string gzipped_;  // made once: a real YP serves it from its cache
  bool gzipWhenAsked_ = true;
  std::string contentEncoding_ = "gzip";
  std::optional<ScriptedReply> override_;
};

}  // namespace qvl::testing
