#include "platform/net/Resolver.h"

#include <gtest/gtest.h>

namespace {

using qvl::net::CurrentResolver;
using qvl::net::SystemResolver;

// Only names the hosts file answers; no test asks a DNS server.
TEST(ResolverTest, LooksUpLoopbackByNameAndAddress) {
  SystemResolver resolver;
  EXPECT_EQ(resolver.LookupIPv4("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(resolver.LookupIPv4("localhost"), "127.0.0.1");
  EXPECT_EQ(resolver.LookupIPv4(""), std::nullopt);
}

TEST(ResolverTest, ReverseLookupIsForwardConfirmed) {
  SystemResolver resolver;
  const auto name = resolver.ReverseLookup("127.0.0.1");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(resolver.LookupIPv4(*name), "127.0.0.1");
}

TEST(ResolverTest, ReverseLookupRefusesTextsThatAreNoAddress) {
  SystemResolver resolver;
  for (const char* text : {"", "999.1.1.1", "localhost", "127.0.0.1:7144", "::1"}) {
    EXPECT_EQ(resolver.ReverseLookup(text), std::nullopt) << text;
  }
}

class FixedResolver : public qvl::net::IResolver {
 public:
  std::optional<std::string> LookupIPv4(const std::string&) override { return "192.0.2.1"; }
  std::optional<std::string> ReverseLookup(const std::string&) override { return "fixed.test"; }
};

TEST(ResolverTest, ReplacedResolverIsUsedUntilRestored) {
  qvl::net::SetResolver(std::make_shared<FixedResolver>());
  EXPECT_EQ(CurrentResolver().ReverseLookup("192.0.2.1"), "fixed.test");
  qvl::net::SetResolver(nullptr);
  EXPECT_EQ(CurrentResolver().LookupIPv4("127.0.0.1"), "127.0.0.1");
}

}  // namespace
