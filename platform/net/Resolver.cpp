/*
 * Answers IPv4 look-ups through getaddrinfo and getnameinfo, and holds the resolver the whole
 * process uses. Both public look-ups are built on AddressesOf and PointerNameOf, so a subclass
 * that replaces those two still goes through the same confirmation. CurrentResolver reads an
 * atomic pointer without a lock, while SetResolver swaps it under a mutex and keeps the resolvers
 * it was given.
 */
#include "platform/net/Resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace qvl::net {
namespace {

// Frees the whole chain from its head, so only the first node may be owned.
struct AddrInfoFree {
  void operator()(addrinfo* p) const { freeaddrinfo(p); }
};

}  // namespace

std::vector<std::string> SystemResolver::AddressesOf(const std::string& host) {
  std::vector<std::string> result;
  if (host.empty()) return result;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type getaddrinfo lists an address once for each type, and the result would
  // hold duplicates.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* raw = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &raw) != 0) return result;
  std::unique_ptr<addrinfo, AddrInfoFree> list(raw);
  for (addrinfo* p = raw; p != nullptr; p = p->ai_next) {
    if (p->ai_family != AF_INET) continue;
    const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) != nullptr) result.emplace_back(text);
  }
  return result;
}

namespace {

struct ResolverSlot {
  std::mutex mutex;
  std::atomic<IResolver*> current{nullptr};
  std::vector<std::shared_ptr<IResolver>> kept;  // every resolver ever set stays alive
  SystemResolver system;
};

// Built on first use, which C++ makes thread-safe, so it also works during static initialisation.
ResolverSlot& Slot() {
  static ResolverSlot slot;
  return slot;
}

}  // namespace

std::optional<std::string> SystemResolver::PointerNameOf(const std::string& ipv4) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  if (inet_pton(AF_INET, ipv4.c_str(), &sin.sin_addr) != 1) return std::nullopt;
  char name[NI_MAXHOST] = {};
  // NI_NAMEREQD makes an address without a name fail; otherwise its own digits would come back as
  // the name.
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&sin), sizeof sin, name, sizeof name, nullptr,
                  0, NI_NAMEREQD) != 0) {
    return std::nullopt;
  }
  return std::string(name);
}

std::optional<std::string> SystemResolver::LookupIPv4(const std::string& host) {
  auto all = AddressesOf(host);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::optional<std::string> SystemResolver::ReverseLookup(const std::string& ipv4) {
  in_addr parsed{};
  if (inet_pton(AF_INET, ipv4.c_str(), &parsed) != 1) return std::nullopt;
  char canonical[INET_ADDRSTRLEN] = {};
  // Written by inet_ntop just as AddressesOf writes its texts, so comparing strings below compares
  // addresses.
  inet_ntop(AF_INET, &parsed, canonical, sizeof canonical);
  auto name = PointerNameOf(canonical);
  if (!name || name->empty()) return std::nullopt;
  // Anyone can publish any pointer name for their own addresses: only a name whose owner
  // points it back at the address counts.
  for (const auto& address : AddressesOf(*name)) {
    if (address == canonical) return name;
  }
  return std::nullopt;
}

IResolver& CurrentResolver() {
  ResolverSlot& slot = Slot();
  IResolver* current = slot.current.load(std::memory_order_acquire);
  return current != nullptr ? *current : slot.system;
}

void SetResolver(std::shared_ptr<IResolver> resolver) {
  ResolverSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // The raw pointer is taken before the move empties resolver. The release store pairs with the
  // acquire load in CurrentResolver, so a reader that sees the pointer also sees the finished
  // object.
  slot.current.store(resolver.get(), std::memory_order_release);
  if (resolver) slot.kept.push_back(std::move(resolver));
}

}  // namespace qvl::net
