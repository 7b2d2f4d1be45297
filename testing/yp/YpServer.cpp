/*
 * Answers "/index.txt" with a body that a test can change between requests. The setters and Answer
 * share one mutex, so a request sees a plain body and a gzip form that belong together.
 */
#include "testing/yp/YpServer.h"

#include "testing/http/GzipData.h"

namespace qvl::testing {

YpServer::YpServer() : gzipped_(GzipData("")) {
  server_.SetHandler("/index.txt", [this](const httplib::Request& req, httplib::Response& res) {
    Answer(req, res);
  });
}

void YpServer::SetBody(std::string body) {
  std::lock_guard lock(mutex_);
  body_ = std::move(body);
  gzipped_ = GzipData(body_);
}

void YpServer::SetGzipWhenAsked(bool on) {
  std::lock_guard lock(mutex_);
  gzipWhenAsked_ = on;
}

void YpServer::SetContentEncoding(std::string name) {
  std::lock_guard lock(mutex_);
  contentEncoding_ = std::move(name);
}

void YpServer::SetOverride(std::optional<ScriptedReply> reply) {
  std::lock_guard lock(mutex_);
  override_ = std::move(reply);
}

void YpServer::Answer(const httplib::Request& req, httplib::Response& res) {
  std::unique_lock lock(mutex_);
  if (override_) {
    // The reply is copied and the lock released first, so one that stalls does not hold up the
    // setters or other requests here. It stays in force until SetOverride is given nullopt.
    const ScriptedReply reply = *override_;
    lock.unlock();
    server_.Serve(reply, req, res);
    return;
  }
  const bool gzip = gzipWhenAsked_ && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
  res.status = 200;
  if (gzip) {
    res.set_header("Content-Encoding", contentEncoding_);
    res.set_content(gzipped_, "text/plain; charset=UTF-8");
  } else {
    res.set_content(body_, "text/plain; charset=UTF-8");
  }
}

}  // namespace qvl::testing
