/*
 * Serves raw HTTP over loopback with one thread accepting and one more for each connection. A
 * connection thread reads the head and the body, logs the request, hands it to the handler and
 * then closes the socket. The mutex guards the stop flag and the adding of connection threads, and
 * the condition variable wakes handlers that sit in Wait(). Stop() ends everything in a fixed
 * order and is also run by the destructor.
 */
#include "testing/http/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace qvl::testing {
namespace {

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Parses a request head; the body is read separately.
LoggedRequest ParseHead(std::string_view head) {
  LoggedRequest r;
  std::size_t at = 0;
  bool first = true;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    if (end == std::string_view::npos) end = head.size();
    // Trimming also removes the '\r' that is left when splitting at '\n'.
    std::string_view line = TrimSpaces(head.substr(at, end - at));
    at = end + 1;
    if (line.empty()) continue;
    if (first) {
      first = false;
      const auto sp1 = line.find(' ');
      // The first and the last space bound the target, so "GET /a b HTTP/1.1" yields "/a b". With
      // a single space or none, target and version stay empty.
      const auto sp2 = line.rfind(' ');
      r.method = std::string(line.substr(0, sp1));
      if (sp1 != std::string_view::npos && sp2 > sp1) {
        r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
        r.version = std::string(line.substr(sp2 + 1));
      }
      continue;
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      r.headers.emplace_back(std::string(TrimSpaces(line.substr(0, colon))),
                             std::string(TrimSpaces(line.substr(colon + 1))));
    }
  }
  return r;
}

}  // namespace

bool RawHttpServer::Connection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the test process. send may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawHttpServer::Connection::Wait(int ms) {
  std::unique_lock lock(server_.mutex_);
  // A negative time waits until the server stops. The predicate makes a stop that came before the
  // call return at once.
  if (ms < 0) {
    server_.stopCv_.wait(lock, [this] { return server_.stopping_; });
  } else {
    server_.stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return server_.stopping_; });
  }
  return !server_.stopping_;
}

RawHttpServer::RawHttpServer(std::string reply)
    : RawHttpServer([reply = std::move(reply)](const LoggedRequest&, Connection& c) { c.Write(reply); }) {}

RawHttpServer::RawHttpServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("RawHttpServer: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // The thread starts last, once the socket is listening and the port is known, so clients may
  // connect as soon as the constructor returns.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

RawHttpServer::~RawHttpServer() { Stop(); }

void RawHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // A second call, such as the destructor's after an explicit Stop(), finds the accept thread
    // already joined and has nothing to do.
    if (stopping_ && !acceptThread_.joinable()) return;
    stopping_ = true;
  }
  stopCv_.notify_all();
  // The accept thread goes first, since it alone adds to connections_; after that the list can be
  // walked without the lock. Holding the lock while joining would block threads that need it in
  // Wait(). A handler must not call Stop(), as its own thread would be joined.
  if (acceptThread_.joinable()) acceptThread_.join();
  // This lasts until each handler has returned, so a long-running one should end when Wait() gives
  // false.
  for (auto& t : connections_) t.join();
  connections_.clear();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

std::string RawHttpServer::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string RawHttpServer::Url(std::string_view path) const {
  return "http://" + HostPort() + std::string(path);
}

void RawHttpServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    pollfd p{listenFd_, POLLIN, 0};
    // The short timeout makes the loop look at the stop flag about every 20 ms, even when nobody
    // connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { ServeConnection(fd); });
  }
}

void RawHttpServer::ServeConnection(int fd) {
  std::string data;
  char chunk[4096];
  std::size_t headEnd = std::string::npos;
  const auto readMore = [&] {
    pollfd p{fd, POLLIN, 0};
    // A peer that sends nothing for 5 seconds is given up, so a stalled client cannot hold up
    // Stop() for good.
    if (::poll(&p, 1, 5000) <= 0) return false;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    data.append(chunk, static_cast<std::size_t>(n));
    return true;
  };
  // One read may bring part of the head or some of the body too, so the whole buffer is searched
  // after each.
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (!readMore()) {
      ::close(fd);
      return;
    }
  }
  LoggedRequest request = ParseHead(std::string_view(data).substr(0, headEnd));
  std::size_t length = 0;
  if (auto value = request.Header("Content-Length")) length = std::stoul(*value);
  // The 4 skips the blank line's "\r\n\r\n". If the peer stops early, the handler still gets the
  // request with the shorter body.
  while (data.size() - (headEnd + 4) < length && readMore()) {
  }
  // Bytes beyond Content-Length are cut off, and without that header the body is empty.
  request.body = data.substr(headEnd + 4, length);
  // Logging comes before the handler, so a test that has its reply already finds the request in
  // the log.
  log_.Add(request);
  Connection connection(*this, fd);
  handler_(request, connection);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace qvl::testing
