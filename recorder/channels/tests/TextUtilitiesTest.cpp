/*
 * Covers the text helpers: regex search with case and width folding, escaping, URL encoding,
 * number grouping, UTF-8 conversion and the host name of an address. With width folding,
 * full-width metacharacters in a pattern are first escaped as literals, then pattern and text are
 * folded to half width and searched. Bad patterns and engine errors come back as no match, not as
 * exceptions. The host name lookup goes through a process-wide resolver, which its test replaces
 * and resets.
 */
#include "recorder/channels/TextUtilities.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Resolver.h"
#include "platform/text/Utf8.h"

namespace {

using qvl::text::ToUtf8;

TEST(TextUtilitiesTest, RegexMatchWithOptions) {
  struct Case {
    std::wstring text;
    std::wstring pattern;
    bool icase;
    bool width;
    bool match;
  };
  // Columns are text, pattern, icase, width and the expected result. The first three rows show
  // that the options are independent: full-width capitals find "abc" only with both set, since
  // icase does not bridge widths and width does not bridge case.
  const std::vector<Case> cases = {
      {L"abc", L"ＡＢＣ", false, true, false},
      {L"abc", L"ＡＢＣ", true, true, true},
      {L"abc", L"ＡＢＣ", true, false, false},
      {L"ｱｲｳ", L"アイウ", false, true, true},
      {L"(a)", L"（ａ）", false, true, true},
      {L"a", L"（ａ）", false, true, false},  // full-width parentheses stay literal
      {L"x*y", L"ｘ＊ｙ", false, true, true},
      {L"xxy", L"ｘ＊ｙ", false, true, false},
      {L"C:\\tmp", L"￥ｔｍｐ", false, true, true},
      {L"C:￥tmp", L"￥tmp", false, true, true},
      {L"C:\\tmp", L"Ｃ：＼ｔｍｐ", false, true, true},  // not a tab escape
      {L"ver.2", L"ver．２", false, true, true},
      {L"verx2", L"ver．２", false, true, false},
      {L"ＰｅｅｒＣａｓｔ配信", L"peercast", true, true, true},
      {L"ÄÖÜ", L"äöü", true, false, true},
      {L"ａｂｃ", L"ＡＢＣ", true, false, true},   // icase beyond ASCII (UTF-8 global locale)
      {L"予定地です", L"定地", false, false, true},  // a search, not a whole match
      {L"abc", L"^b", false, false, false},
      {L"abc", L"(", false, false, false},   // does not compile
      {L"abc", L"[z-a]", true, true, false},
      {L"", L"", false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegexMatchWithOptions(c.text, c.pattern, c.icase, c.width), c.match)
        << ToUtf8(c.text) << " / " << ToUtf8(c.pattern) << " icase " << c.icase << " width "
        << c.width;
  }
}

TEST(TextUtilitiesTest, EngineErrorsCountAsNoMatch) {
  const std::wstring text(5000, L'a');
  // The engine gives up on this pattern with an exception, which must read as no match.
  EXPECT_ANY_THROW(boost::regex_search(text + L"b", boost::wregex(L"(a*)*(a*)*(a*)*c")));
  // The nested stars can split 5000 letters in a vast number of ways before the missing c is
  // certain, which exhausts the engine.
  EXPECT_FALSE(RegexMatchWithOptions(text + L"b", L"(a*)*(a*)*(a*)*c", false, false));
}

TEST(TextUtilitiesTest, CompiledPatternSearchesFoldedTexts) {
  // The bar is ASCII and so still means "or"; a full-width bar would have been taken literally.
  const auto pattern = CompileRegexWithOptions(L"ＦＬＶ|wmv", true, true);
  ASSERT_TRUE(pattern.has_value());
  std::wstring type = L"ｆｌｖ";
  // The options folded only the pattern, so the text is folded here before it is searched.
  ToHalfWidth(type);
  EXPECT_TRUE(RegexSearch(*pattern, type));
  EXPECT_TRUE(RegexSearch(*pattern, L"WMV"));
  EXPECT_FALSE(RegexSearch(*pattern, L"mp3"));
  // A minimum repeat above the maximum does not compile, and the result is empty.
  EXPECT_FALSE(CompileRegexWithOptions(L"a{2,1}", false, false).has_value());
}

TEST(TextUtilitiesTest, ToHalfWidthReportsWhatItWrote) {
  std::wstring text = L"ＦＬＶ";
  EXPECT_EQ(ToHalfWidth(text), 3u);
  EXPECT_EQ(text, L"FLV");
  EXPECT_EQ(ToHalfWidth(text), 0u);  // nothing left to fold
  std::wstring kana = L"ガ";
  // One voiced kana becomes two characters, the base and its sound mark, so folding can lengthen a
  // text.
  EXPECT_EQ(ToHalfWidthInPlace(kana), 2u);
  EXPECT_EQ(kana, L"ｶﾞ");
}

TEST(TextUtilitiesTest, EscapesFullWidthMetacharacters) {
  std::wstring text = L"［｛（）￥＊＋？｜＾＄．＼］ａ";
  ASSERT_TRUE(EscapeFullWidthRegexMetachars(text));
  // Each listed character becomes its ASCII form behind a backslash, and both the yen sign and the
  // full-width backslash become an escaped backslash. The closing square bracket and the plain
  // letter stay full-width, as this step only escapes.
  EXPECT_EQ(text, L"\\[\\{\\(\\)\\\\\\*\\+\\?\\|\\^\\$\\.\\\\］ａ");
}

TEST(TextUtilitiesTest, EscapedNamesMatchOnlyThemselves) {
  const std::vector<std::wstring> names = {
      L"[配信] {test} (1) a\\b *+? x|y ^$ 1.0",
      L"A.B",
      L"ｃ＋＋ (C++)",
      L"",
  };
  for (const auto& name : names) {
    std::wstring pattern = name;
    ASSERT_TRUE(EscapeRegexMetachars(pattern));
    EXPECT_TRUE(RegexMatchWithOptions(name, pattern, false, false)) << ToUtf8(name);
  }
  std::wstring pattern = L"A.B";
  EscapeRegexMetachars(pattern);
  EXPECT_EQ(pattern, L"A\\.B");
  EXPECT_FALSE(RegexMatchWithOptions(L"AxB", pattern, false, false));
  pattern = L"]}";
  EscapeRegexMetachars(pattern);
  // Closing brackets without an opening one are already literal, so they are left unescaped.
  EXPECT_EQ(pattern, L"]}");
}

TEST(TextUtilitiesTest, UrlEncode) {
  struct Case {
    std::wstring input;
    std::wstring encoded;
  };
  // These are the rules of form encoding: a space becomes a plus, the tilde is escaped and the
  // asterisk is kept. Other characters are written as their UTF-8 bytes, three for each of the
  // kanji.
  const std::vector<Case> cases = {
      {L"a b", L"a+b"},
      {L"ア", L"%E3%82%A2"},
      {L"~", L"%7E"},
      {L"AZaz09-_.*", L"AZaz09-_.*"},
      {L"予定地", L"%E4%BA%88%E5%AE%9A%E5%9C%B0"},
      {L"/?&=%+", L"%2F%3F%26%3D%25%2B"},
      {std::wstring(1, static_cast<wchar_t>(0x1F600)), L"%F0%9F%98%80"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    // The old content shows that the result replaces the string and is not appended to it.
    std::wstring out = L"old";
    ASSERT_TRUE(UrlEncode(c.input, out));
    EXPECT_EQ(out, c.encoded) << ToUtf8(c.input);
  }
}

TEST(TextUtilitiesTest, FormatThousands) {
  const std::pair<long long, std::wstring> cases[] = {
      {0, L"0"}, {999, L"999"}, {1000, L"1,000"}, {12345, L"12,345"}, {67890, L"67,890"},
      {1234567, L"1,234,567"}, {-1234, L"-1,234"}, {-999, L"-999"}};
  // The sign is not counted as a digit, so -999 gets no comma after it.
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatThousands(value), text) << value;
}

TEST(TextUtilitiesTest, NarrowAndWideAreUtf8) {
  EXPECT_EQ(NarrowToWide("\xE4\xBA\x88\xE5\xAE\x9A"), L"予定");
  EXPECT_EQ(WideToNarrow(L"予定"), "\xE4\xBA\x88\xE5\xAE\x9A");
  // The explicit length puts the NUL inside the string; conversion stops there and drops "cd".
  EXPECT_EQ(NarrowToWide(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(WideToNarrow(std::wstring(L"ab\0cd", 5)), "ab");
  // One invalid byte empties the whole result, not just the part from that byte on. The lone
  // surrogate below does the same in the other direction.
  EXPECT_EQ(NarrowToWide("a\xFF"), L"");
  EXPECT_EQ(WideToNarrow(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
}

// Answers reverse lookups from a map, so the test needs no network and knows which addresses have
// a name.
class MapResolver : public qvl::net::IResolver {
 public:
  std::map<std::string, std::string> names;
  std::optional<std::string> LookupIPv4(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ReverseLookup(const std::string& ipv4) override {
    auto it = names.find(ipv4);
    if (it == names.end()) return std::nullopt;
    return it->second;
  }
};

TEST(TextUtilitiesTest, HostNameOfAddress) {
  auto resolver = std::make_shared<MapResolver>();
  resolver->names["198.51.100.4"] = "peer.example.jp";
  qvl::net::SetResolver(resolver);
  // The map key has no port, so the name is found only if the port is cut off before the lookup.
  EXPECT_EQ(HostNameOfAddress(L"198.51.100.4:7144"), L"peer.example.jp");
  // Without a name the address itself is returned, also without its port.
  EXPECT_EQ(HostNameOfAddress(L"192.0.2.10:7144"), L"192.0.2.10");
  EXPECT_EQ(HostNameOfAddress(L"192.0.2.10"), L"192.0.2.10");
  EXPECT_EQ(HostNameOfAddress(L":7144"), L"");
  EXPECT_EQ(HostNameOfAddress(L""), L"");
  // The resolver is shared by the process, so the stub must not stay behind for other tests.
  qvl::net::SetResolver(nullptr);
}

}  // namespace
