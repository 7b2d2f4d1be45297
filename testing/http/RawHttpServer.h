#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testing/http/RequestLog.h"

namespace qvl::testing {

// A server on 127.0.0.1 at a free port that reads one request per connection and lets the
// handler write the reply byte for byte: HTTP/1.0 heads, odd reason phrases, replies without
// a length, a proxy that records the absolute URLs it is asked for. The connection is closed
// when the handler returns.
class RawHttpServer {
public:
  class Connection {
  public:
    bool Write(std::string_view bytes);  // false once the peer is gone
    bool Wait(int ms);                   // false once the server stops
  private:
    friend class RawHttpServer;
    Connection(RawHttpServer& server, int fd) : server_(server), fd_(fd) {}
    RawHttpServer& server_;
    int fd_;
  };
  using Handler = std::function<void(const LoggedRequest&, Connection&)>;

  explicit RawHttpServer(Handler handler);
  // Answers every request with these bytes.
  explicit RawHttpServer(std::string reply);
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  void Stop();

  int Port() const { return port_; }
  std::string HostPort() const;
  std::string Url(std::string_view path) const;
  RequestLog& Log() { return log_; }

private:
  void AcceptLoop();
  void ServeConnection(int fd);

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  RequestLog log_;
  std::thread acceptThread_;
  std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::vector<std::thread> connections_;
};

}  // namespace qvl::testing
