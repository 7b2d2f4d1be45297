#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "testing/http/RequestLog.h"
#include "testing/http/ScriptedReply.h"
#include "testing/http/SelfSignedCert.h"

namespace qvl::testing {

// An HTTP/1.1 server on 127.0.0.1 at a free port, on its own thread, for tests. Routes are
// matched on the path without the query: an exact path first, then the longest prefix route
// (a pattern ending in "*"). Unknown paths get 404. Every request is logged before it is
// answered. The server never compresses by itself: a handler that wants gzip sets the
// encoded body and its Content-Encoding.
class TestHttpServer {
public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  TestHttpServer();  // starts
  // An https server with this certificate.
  explicit TestHttpServer(const SelfSignedCert& cert);
  ~TestHttpServer();  // stops
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  void Stop();  // releases every stall first, then joins the server thread

  int Port() const { return port_; }
  std::string HostPort() const;          // "127.0.0.1:port"
  std::string Url(std::string_view path) const;  // "http://127.0.0.1:port" + path (https)

  void SetReply(const std::string& pattern, ScriptedReply reply);
  void SetHandler(const std::string& pattern, Handler handler);

  RequestLog& Log() { return log_; }

  // For handlers: waits up to ms (-1: forever) or until the server stops; false once stopping.
  bool Wait(int ms);
  bool Stopping() const;

  // Answers req with reply; for handlers that script only some of their answers.
  void Serve(const ScriptedReply& reply, const httplib::Request& req, httplib::Response& res);

private:
  void Dispatch(const httplib::Request& req, httplib::Response& res);

  void Start();

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  std::thread thread_;
  int port_ = 0;
  RequestLog log_;

  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::map<std::string, Handler, std::less<>> routes_;
};

}  // namespace qvl::testing
