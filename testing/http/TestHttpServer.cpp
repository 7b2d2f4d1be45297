/*
 * Runs a cpp-httplib server on a thread of its own and answers from a table of routes that a test
 * can change while it runs. Dispatch logs a request, picks the handler and calls it; handlers made
 * by SetReply go on to Serve, which turns a ScriptedReply into a plain body or into a content
 * provider that can drip, cut or stall. mutex_ guards the routes and stopping_, and stopCv_ wakes
 * whatever sleeps in Wait once Stop has set the flag.
 */
#include "testing/http/TestHttpServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "testing/http/GzipData.h"
#include "testing/main/WaitFor.h"

namespace qvl::testing {
namespace {

// Writes body[from, to) in pieces; false when the server stops meanwhile.
bool WritePieces(TestHttpServer& server, httplib::DataSink& sink, const std::string& body,
                 std::size_t from, std::size_t to, const ScriptedReply& reply) {
  // Without dripping, the whole range is one piece. With dripBytes 4, 10 bytes go out as 4, 4 and
  // 2, with a pause after the first two pieces but none after the last.
  const std::size_t step = reply.dripBytes > 0 ? reply.dripBytes : to - from;
  for (std::size_t at = from; at < to;) {
    const std::size_t n = std::min(step, to - at);
    if (!sink.write(body.data() + at, n)) return false;
    at += n;
    if (reply.dripBytes > 0 && at < to && !server.Wait(reply.dripIntervalMs)) return false;
  }
  return true;
}

}  // namespace

TestHttpServer::TestHttpServer() : server_(std::make_unique<httplib::Server>()) { Start(); }

TestHttpServer::TestHttpServer(const SelfSignedCert& cert)
    : server_(std::make_unique<httplib::SSLServer>(cert.CertFile().c_str(), cert.KeyFile().c_str())),
      tls_(true) {
  Start();
}

void TestHttpServer::Start() {
  const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
    Dispatch(req, res);
  };
  server_->Get(".*", dispatch);
  server_->Post(".*", dispatch);
  server_->Put(".*", dispatch);
  server_->Delete(".*", dispatch);
  server_->Options(".*", dispatch);
  server_->Patch(".*", dispatch);
  // One request per connection: replies without a length end at the close, and a stop never
  // waits for an idle keep-alive connection.
  server_->set_keep_alive_max_count(1);
  server_->set_tcp_nodelay(true);
  // Bound before the thread starts, so port_ is known and Url() works as soon as the constructor
  // returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only works on a running server: one that never runs could not be stopped.
  if (!WaitFor([this] { return server_->is_running(); })) {
    std::fprintf(stderr, "TestHttpServer: not listening on 127.0.0.1\n");
    std::abort();
  }
}

TestHttpServer::~TestHttpServer() { Stop(); }

void TestHttpServer::Stop() {
  {
    // Set under the mutex: otherwise a thread in Wait could test the flag just before the change
    // and then sleep through the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Must come before the join, which waits for running handlers: one stalled in Wait(-1) would
  // never return.
  stopCv_.notify_all();
  // Makes a second call harmless, such as the destructor's after an explicit Stop().
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string TestHttpServer::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string TestHttpServer::Url(std::string_view path) const {
  return (tls_ ? "https://" : "http://") + HostPort() + std::string(path);
}

void TestHttpServer::SetReply(const std::string& pattern, ScriptedReply reply) {
  SetHandler(pattern, [this, reply = std::move(reply)](const httplib::Request& req, httplib::Response& res) {
    Serve(reply, req, res);
  });
}

// Setting a pattern again replaces its handler; a request already dispatched keeps the copy it
// took.
void TestHttpServer::SetHandler(const std::string& pattern, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[pattern] = std::move(handler);
}

// The mutex is released while sleeping, so other requests are still served. The predicate covers
// spurious wake-ups and returns at once when the server is already stopping.
bool TestHttpServer::Wait(int ms) {
  std::unique_lock lock(mutex_);
  if (ms < 0) {
    stopCv_.wait(lock, [this] { return stopping_; });
  } else {
    stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
  }
  return !stopping_;
}

bool TestHttpServer::Stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void TestHttpServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
  LoggedRequest logged{req.method, req.target, req.version, {}, req.body};
  for (const auto& [key, value] : req.headers) logged.headers.emplace_back(key, value);
  log_.Add(std::move(logged));

  // Copied out under the lock and called without it, because a handler may itself call Wait or
  // SetHandler, which take the same mutex.
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    if (auto it = routes_.find(req.path); it != routes_.end()) {
      handler = it->second;
    } else {
      std::size_t best = 0;
      for (const auto& [pattern, h] : routes_) {
        if (!pattern.empty() && pattern.back() == '*' && pattern.size() - 1 >= best &&
            req.path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0) {
          best = pattern.size() - 1;
          handler = h;
        }
      }
    }
  }
  if (handler) {
    handler(req, res);
  } else {
    res.status = 404;
    res.set_content("Not Found", "text/plain");
  }
  // cpp-httplib would gzip text replies on its own for a client that accepts gzip; the
  // replies here are exactly what the handler made.
  auto& headers = const_cast<httplib::Request&>(req).headers;
  // Erased only after logging and handling, so the log and the handler still see what the client
  // sent.
  headers.erase("Accept-Encoding");
}

void TestHttpServer::Serve(const ScriptedReply& reply, const httplib::Request& req,
                           httplib::Response& res) {
  if (reply.stallBeforeMs != 0 && !Wait(reply.stallBeforeMs)) {
    res.status = 503;
    return;
  }
  if (!reply.lastModified.empty()) {
    // Compares the text, not the dates. A request without the header gives an empty string, which
    // cannot equal lastModified here.
    if (req.get_header_value("If-Modified-Since") == reply.lastModified) {
      res.status = 304;
      return;
    }
    res.set_header("Last-Modified", reply.lastModified);
  }
  res.status = reply.status;
  for (const auto& [key, value] : reply.headers) res.set_header(key, value);
  if (!reply.redirectTo.empty()) {
    // Replaces the status set above: 301 / 100 is 3 and stays, while the default 200 becomes 302.
    res.set_redirect(reply.redirectTo, reply.status / 100 == 3 ? reply.status : 302);
  }
  // Shared with the provider below, which httplib calls after Serve has returned.
  auto body = std::make_shared<std::string>(reply.gzip ? GzipData(reply.body) : reply.body);
  if (reply.gzip) res.set_header("Content-Encoding", reply.contentEncoding);

  const bool plain = !reply.chunked && !reply.noLength && !reply.cutAfter && !reply.stallAfter &&
                     reply.dripBytes == 0;
  if (plain) {
    res.set_content(*body, reply.contentType);
    return;
  }
  // Bytes actually sent before the cut or the stall.
  std::size_t limit = body->size();
  // With both set, the smaller one counts: cutAfter 40 and stallAfter 60 stop a 100-byte body at
  // 40, and it still stalls before closing.
  if (reply.cutAfter) limit = std::min(limit, *reply.cutAfter);
  if (reply.stallAfter) limit = std::min(limit, *reply.stallAfter);
  const bool ends = !reply.cutAfter && !reply.stallAfter;
  const bool stalls = reply.stallAfter.has_value();

  // Called with the offset of the next byte; writes up to the limit, then ends, cuts or stalls.
  auto provide = [this, body, limit, ends, stalls, reply](std::size_t offset, httplib::DataSink& sink) {
    if (offset < limit) return WritePieces(*this, sink, *body, offset, limit, reply);
    if (ends) {
      // httplib sets done only for providers without a known length; otherwise it stops by itself
      // at the announced size.
      if (sink.done) sink.done();
      return true;
    }
    if (stalls) Wait(-1);
    return false;  // closes the connection
  };
  if (reply.chunked) {
    res.set_chunked_content_provider(reply.contentType, provide);
  } else if (reply.noLength) {
    res.set_content_provider(reply.contentType, provide);
  } else {
    // Announces the full size rather than limit, so that the client can tell that bytes are
    // missing.
    res.set_content_provider(body->size(), reply.contentType,
                             [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               return provide(offset, sink);
                             });
  }
}

}  // namespace qvl::testing
