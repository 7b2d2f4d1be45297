#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Name resolution behind an interface, so tests can answer without DNS.
namespace qvl::net {

class IResolver {
 public:
  virtual ~IResolver() = default;
  // The first IPv4 address of host as dotted text ("127.0.0.1"); nullopt when there is none.
  virtual std::optional<std::string> LookupIPv4(const std::string& host) = 0;
  // The host name of a dotted IPv4 address, forward-confirmed: only a name that resolves back
  // to the same address counts; otherwise (or for a text that is no IPv4 address) nullopt.
  virtual std::optional<std::string> ReverseLookup(const std::string& ipv4) = 0;
};

// getaddrinfo / getnameinfo; thread-safe.
class SystemResolver : public IResolver {
 public:
  std::optional<std::string> LookupIPv4(const std::string& host) override;
  std::optional<std::string> ReverseLookup(const std::string& ipv4) override;

 protected:
  // The raw look-ups the two answers are built from (a test replaces them).
  virtual std::vector<std::string> AddressesOf(const std::string& host);  // dotted IPv4 texts
  virtual std::optional<std::string> PointerNameOf(const std::string& ipv4);  // no confirmation
};

// The process-wide resolver (a SystemResolver unless a test set another).
IResolver& CurrentResolver();

// Replaces the process-wide resolver; nullptr restores the system one. A replaced resolver is
// kept alive until the process ends, so a reference taken before the call stays valid.
void SetResolver(std::shared_ptr<IResolver> resolver);

}  // namespace qvl::net
