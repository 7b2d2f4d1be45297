/*
 * Checks how $ codes in a player command line become channel texts, node addresses and stream
 * URLs. The fixture fills the channel fields and installs a fake resolver, which the resolving
 * codes reach without its being passed in. The tests cover plain text expansion first, then
 * arguments split from the template, and at last a launch request whose arguments go through a
 * real helper run. Channel texts come from outside, so many cases check that they can't break out
 * of their place in the command.
 */
#include "recorder/channels/CommandTemplate.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/net/Resolver.h"
#include "platform/process/tests/helper/PrintArgsHelper.h"
#include "platform/text/Utf8.h"

namespace {

const std::wstring kId = L"0123456789ABCDEF0123456789ABCDEF";

// Answers from a fixed map, so no test depends on the network, and counts misses as well as hits.
class FakeResolver : public qvl::net::IResolver {
 public:
  std::optional<std::string> LookupIPv4(const std::string& host) override {
    ++lookups;
    const auto found = hosts.find(host);
    if (found == hosts.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::string> ReverseLookup(const std::string&) override { return std::nullopt; }
  std::map<std::string, std::string> hosts = {{"localhost", "127.0.0.1"}, {"a:b", "192.0.2.7"}};
  int lookups = 0;
};

class CommandTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resolver_ = std::make_shared<FakeResolver>();
    qvl::net::SetResolver(resolver_);
    // The texts t0 to t18 show which field a code has read. Fields 0, 1, 2 and 9 are then
    // overwritten, the last three because the URL codes need a usable ID, address and type.
    for (size_t k = 0; k < 19; ++k) fields_[k] = L"t" + std::to_wstring(k);
    fields_[0] = L"Ch";
    fields_[1] = kId;
    fields_[2] = L"192.0.2.10:7144";
    fields_[9] = L"FLV";
  }
  void TearDown() override { qvl::net::SetResolver(nullptr); }

  std::wstring Expand(std::wstring_view templ, std::wstring_view node = L"localhost:7144") {
    // The preset text proves that a successful call replaces the output, even when the result is
    // empty.
    std::wstring out = L"untouched";
    EXPECT_TRUE(ExpandCommandTemplate(templ, out, fields_, node, L"F", L"YP", L"http://yp/"));
    return out;
  }

  std::shared_ptr<FakeResolver> resolver_;
  std::array<std::wstring, 20> fields_;
};

TEST_F(CommandTemplateTest, CodeTable) {
  const struct {
    const wchar_t* templ;
    std::wstring value;
  } cases[] = {
      {L"", L""},
      {L"$$", L"$"},
      {L"end$", L"end"},
      {L"$t$M", L""},
      {L"$7x", L"t7x"},
      {L"$0|$3|$4|$8|$9", L"Ch|t3|t4|t8|FLV"},
      {L"$A$B$C$D$E$F$G$H$I", L"t10t11t12t13t14t15t16t17t18"},
      {L"$J $K $L", L"YP http://yp/ F"},
      {L"$T", L"flv"},
      {L"$X", L"http://localhost:7144/pls/" + kId + L"?tip=192.0.2.10:7144"},
      {L"$Y", L"http://localhost:7144/stream/" + kId + L".flv"},
      {L"$Z", L"localhost:7144"},
      {L"$x", L"http://127.0.0.1:7144/pls/" + kId + L"?tip=192.0.2.10:7144"},
      {L"$y", L"http://127.0.0.1:7144/stream/" + kId + L".flv"},
      {L"$z", L"127.0.0.1:7144"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.templ), c.value) << c.templ;
}

TEST_F(CommandTemplateTest, EachResolvingCodeLooksUpOnItsOwn) {
  EXPECT_EQ(Expand(L"$x $z"), L"http://127.0.0.1:7144/pls/" + kId + L"?tip=192.0.2.10:7144 " +
                                  L"127.0.0.1:7144");
  // One lookup for $x and one for $z: the result of the first is not reused.
  EXPECT_EQ(resolver_->lookups, 2);
}

TEST_F(CommandTemplateTest, UnresolvedNodeAddressIsUsedAsConfigured) {
  EXPECT_EQ(Expand(L"$z", L"unknown.invalid:7144"), L"unknown.invalid:7144");
  // Without a port the text is left alone, even though the fake knows localhost.
  EXPECT_EQ(Expand(L"$z", L"localhost"), L"localhost");
  EXPECT_EQ(Expand(L"$z", L":7144"), L":7144");
  // The host ends at the last colon, so a:b is looked up and 7144 is kept as the port.
  EXPECT_EQ(Expand(L"$z", L"a:b:7144"), L"192.0.2.7:7144");
}

TEST_F(CommandTemplateTest, ChannelValuesAreQuoteSafe) {
  fields_[0] = L"a\"b";
  fields_[17] = L"\"c\"";
  // Quotes written in the template stay; those inside channel values become U+201D and can't close
  // a quoted argument.
  EXPECT_EQ(Expand(L"\"$0\" $H"), L"\"a\u201Db\" \u201Dc\u201D");
}

TEST_F(CommandTemplateTest, NodeAddressesRefuseBadChannelData) {
  fields_[2].clear();
  EXPECT_EQ(Expand(L"$X"), L"http://localhost:7144/pls/" + kId);
  // A bad address costs only the ?tip part, whereas a bad type or ID further down empties the
  // whole URL.
  fields_[2] = L"192.0.2.10:7144\"&cmd=stop";
  EXPECT_EQ(Expand(L"$X"), L"http://localhost:7144/pls/" + kId);
  fields_[9] = L"ＦＬＶ";
  EXPECT_EQ(Expand(L"$T|$Y"), L"flv|http://localhost:7144/stream/" + kId + L".flv");
  EXPECT_EQ(Expand(L"$y"), L"http://127.0.0.1:7144/stream/" + kId + L".flv");
  fields_[9] = L"Ｆ\"”";
  EXPECT_EQ(Expand(L"$T"), L"f\u201D\u201D");  // still quote-safe after folding
  fields_[9] = L"flv?x";
  EXPECT_EQ(Expand(L"$Y"), L"");
  fields_[1] = L"../admin?cmd=stop&id=x";
  EXPECT_EQ(Expand(L"[$X][$x][$Y]"), L"[][][]");
}

TEST_F(CommandTemplateTest, ShortFieldsFail) {
  std::wstring out = L"untouched";
  // Nineteen fields are one short of the required twenty, so the call fails before it writes any
  // output.
  const std::array<std::wstring, 19> shortFields;
  EXPECT_FALSE(ExpandCommandTemplate(L"$0", out, shortFields, L"h:1", L"", L"", L""));
  EXPECT_EQ(out, L"untouched");
}

TEST_F(CommandTemplateTest, HalfWidthLowerAndQuotes) {
  std::wstring text = L"ＷＭＶ";
  EXPECT_EQ(ToHalfWidthLower(text), 3u);
  EXPECT_EQ(text, L"wmv");
  std::wstring empty;
  EXPECT_EQ(ToHalfWidthLower(empty), 0u);
  EXPECT_EQ(ReplaceDoubleQuotes(L"\"a\""), L"\u201Da\u201D");
}

TEST_F(CommandTemplateTest, ArgumentsAreSplitBeforeExpansion) {
  fields_[0] = L"a\" b\\";
  fields_[3] = L"";
  // The template is split first and each piece expanded afterwards, so quotes, blanks and
  // backslashes in a value can't create or join arguments. A quoted code with an empty value still
  // yields an empty argument.
  const auto args = ExpandCommandArguments(L"\"$x\" \"$0\" \"$3\"", fields_, L"localhost:7144",
                                           L"", L"", L"");
  ASSERT_TRUE(args);
  EXPECT_EQ(*args, (std::vector<std::wstring>{
                       L"http://127.0.0.1:7144/pls/" + kId + L"?tip=192.0.2.10:7144",
                       L"a\u201D b\\", L""}));
  fields_[0] = L"x y";
  // Unquoted, x y stays one argument, but the empty $3 disappears.
  const auto bare = ExpandCommandArguments(L"$0 $3 end", fields_, L"h:1", L"", L"", L"");
  ASSERT_TRUE(bare);
  EXPECT_EQ(*bare, (std::vector<std::wstring>{L"x y", L"end"}));
}

TEST_F(CommandTemplateTest, ChannelTextsArriveAsOneArgumentEach) {
  // Each name holds something that a command-line parser or a shell could treat specially: quotes,
  // backslashes, option dashes, blanks or substitutions.
  const std::wstring names[] = {L"a\" b\\", L"-rf --help", L"\\\"\\\" \t x", L"$(id) `id` ;|&"};
  for (const auto& name : names) {
    fields_[0] = name;
    fields_[3] = L"http://bbs.example/a b\"/";
    const auto request =
        MakeLaunchRequest(L"player", L"\"$x\" \"$0\" \"$3\"", fields_, L"localhost:7144", L"",
                          L"", L"", "/tmp");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->program, "player");
    EXPECT_EQ(request->workingFolder, "/tmp");
    const auto printed = qvl::process::test_support::RunPrintArgs(request->arguments);
    ASSERT_TRUE(printed.ran);
    ASSERT_EQ(printed.arguments.size(), 3u);
    EXPECT_EQ(printed.arguments[1], qvl::text::ToUtf8(ReplaceDoubleQuotes(name)));
    // The bytes E2 80 9D are U+201D in UTF-8, the replacement for the quote in the field.
    EXPECT_EQ(printed.arguments[2], "http://bbs.example/a b\xE2\x80\x9D/");
  }
}

}  // namespace
