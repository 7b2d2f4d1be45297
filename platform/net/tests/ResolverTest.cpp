/*
 * Checks the system resolver on loopback names, its confirmation of pointer names on scripted
 * answers, and the swapping of the process-wide resolver. The scripted subclass replaces only the
 * two raw look-ups, so the ReverseLookup under test is the real one.
 */
#include "platform/net/Resolver.h"

#include <gtest/gtest.h>

namespace resolver_test {

using qvl::net::CurrentResolver;
using qvl::net::SystemResolver;

// Only names the hosts file answers; no test asks a DNS server.
TEST(ResolverTest, LooksUpLoopbackByNameAndAddress) {
  SystemResolver resolver;
  // A dotted address is a valid host for getaddrinfo and comes back as it is.
  EXPECT_EQ(resolver.LookupIPv4("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(resolver.LookupIPv4("localhost"), "127.0.0.1");
  EXPECT_EQ(resolver.LookupIPv4(""), std::nullopt);
}

TEST(ResolverTest, ReverseLookupIsForwardConfirmed) {
  SystemResolver resolver;
  const auto name = resolver.ReverseLookup("127.0.0.1");
  // Stops the test here when there is no name, since the next line dereferences it. The name
  // itself is not compared, as it depends on the machine's hosts file.
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(resolver.LookupIPv4(*name), "127.0.0.1");
}

TEST(ResolverTest, ReverseLookupRefusesTextsThatAreNoAddress) {
  SystemResolver resolver;
  // An octet out of range, a name, an address with a port and an IPv6 address all fail to parse as
  // IPv4, so no look-up is made for them.
  for (const char* text : {"", "999.1.1.1", "localhost", "127.0.0.1:7144", "::1"}) {
    EXPECT_EQ(resolver.ReverseLookup(text), std::nullopt) << text;
  }
}

// A resolver whose raw answers are scripted, to check how ReverseLookup confirms a name.
class ScriptedSystemResolver : public SystemResolver {
 protected:
  std::vector<std::string> AddressesOf(const std::string& host) override {
    // The matching address comes second, so a check of the first address alone would wrongly
    // refuse this name.
    if (host == "honest.test") return {"198.51.100.9", "192.0.2.7"};
    if (host == "victim.test") return {"203.0.113.1"};
    return {};
  }
  std::optional<std::string> PointerNameOf(const std::string& ipv4) override {
    if (ipv4 == "192.0.2.7") return "honest.test";
    if (ipv4 == "192.0.2.66") return "victim.test";   // a pointer the name's owner never made
    if (ipv4 == "192.0.2.99") return "nowhere.test";  // a name that does not resolve
    return std::nullopt;
  }
};

TEST(ResolverTest, PointerNameCountsOnlyWhenItResolvesBack) {
  ScriptedSystemResolver resolver;
  // The last address has no pointer name at all; the two before it have one that fails the
  // confirmation.
  struct Case {
    const char* address;
    std::optional<std::string> name;
  } cases[] = {
      {"192.0.2.7", "honest.test"},
      {"192.0.2.66", std::nullopt},
      {"192.0.2.99", std::nullopt},
      {"192.0.2.1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resolver.ReverseLookup(c.address), c.name) << c.address;
}

class FixedResolver : public qvl::net::IResolver {
 public:
  std::optional<std::string> LookupIPv4(const std::string&) override { return "192.0.2.1"; }
  std::optional<std::string> ReverseLookup(const std::string&) override { return "fixed.test"; }
};

TEST(ResolverTest, ReplacedResolverIsUsedUntilRestored) {
  qvl::net::SetResolver(std::make_shared<FixedResolver>());
  EXPECT_EQ(CurrentResolver().ReverseLookup("192.0.2.1"), "fixed.test");
  // The resolver is shared by the whole process, so it has to be put back for the tests that run
  // after this one.
  qvl::net::SetResolver(nullptr);
  EXPECT_EQ(CurrentResolver().LookupIPv4("127.0.0.1"), "127.0.0.1");
}

}  // namespace
