#pragma once

#include <string>
#include <string_view>

namespace qvl::http {

// What every request of one caller shares: identity, proxy and time-outs. Cheap to copy.
class HttpSession {
public:
  struct Options {
    std::string userAgent;
    // "host:port"; empty means direct. Hosts without a dot always go direct ("<local>" bypass).
    std::string proxy;
    int connectTimeoutMs = 30000;
    // A transfer fails when no byte arrives for this long (0: never); there is never a total
    // time-out.
    int inactivityTimeoutMs = 30000;
    bool followRedirects = true;
    int maxRedirects = 10;
    // A PEM bundle of the CAs to trust for https; empty: the system's.
    std::string caFile;
    // Response bytes held before the transfer is paused until the caller reads.
    std::size_t bufferLimit = 1 << 20;
  };

  HttpSession() = default;
  explicit HttpSession(Options options) : options_(std::move(options)) {}

  const Options& GetOptions() const { return options_; }
  Options& MutableOptions() { return options_; }

  // The proxy to use for a request to host, or empty for a direct connection.
  std::string ProxyFor(std::string_view host) const;

private:
  Options options_;
};

}  // namespace qvl::http
