// The hand-scanned message rules replace exactly as the regex engine does.
#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <random>
#include <string>
#include <vector>

#include "board/engine/BoardControl.h"
#include "board/engine/MessageRuleScanners.h"

namespace message_rule_scanners_test {

// Pairs each rule with its compiled regex so one text can go through both the scanner and
// boost::regex_replace and the results be compared. Fixed texts and random ones share that
// comparison, while a separate test pins which patterns the scanner accepts at all.
struct Rule {
  utl::ReplaceElement element;
  boost::wregex re;
};

// The shipped rules and two literal ones, each with its regex: the reference.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = [] {
    auto elements = bbs::BoardControl::DefaultMessageRules();
    elements.push_back({true, L"literal", L"abc", L"xy"});
    elements.push_back({true, L"literal to nothing", L"<br>", L""});
    std::vector<Rule> out;
    for (const auto& e : elements)
      out.push_back({e, boost::wregex(e.regex, boost::regex_constants::perl)});
    return out;
  }();
  return rules;
}

void ExpectSame(const std::wstring& text) {
  for (const Rule& r : Rules()) {
    std::wstring fast = text;
    // The scanner edits its own copy, leaving the text intact for the regex. A rule it declines is
    // skipped here, so acceptance has to be checked elsewhere.
    if (!bbs::ApplyKnownMessageRule(r.element.regex, r.element.format, r.element.icase, fast)) continue;
    // With match_single_line, ^ and $ do not match at embedded newlines, which the random texts
    // contain.
    ASSERT_EQ(fast, boost::regex_replace(text, r.re, r.element.format,
                                         boost::match_single_line | boost::format_perl))
        << r.element.desc << " on [" << text.size() << "]";
  }
}

TEST(MessageRuleScanners, TheShippedRulesAreAllKnown) {
  int known = 0;
  for (const utl::ReplaceElement& r : bbs::BoardControl::DefaultMessageRules()) {
    std::wstring text;
    if (r.enable) { EXPECT_TRUE(bbs::ApplyKnownMessageRule(r.regex, r.format, r.icase, text)) << r.desc; }
    // The text is empty, so the result tells recognition, not replacement; disabled rules count
    // too.
    known += bbs::ApplyKnownMessageRule(r.regex, r.format, r.icase, text);
  }
  EXPECT_EQ(known, 6);
  std::wstring text = L"x";
  // Refused in turn: a wildcard, a format referring to the match, a case-insensitive literal and
  // an unlisted repetition.
  EXPECT_FALSE(bbs::ApplyKnownMessageRule(L"a.c", L"", false, text));
  EXPECT_FALSE(bbs::ApplyKnownMessageRule(L"abc", L"$0", false, text));
  EXPECT_FALSE(bbs::ApplyKnownMessageRule(L"abc", L"", true, text));
  EXPECT_FALSE(bbs::ApplyKnownMessageRule(L"([ 　]*<br>){2,}", L"<br>", false, text));
}

TEST(MessageRuleScanners, Table) {
  for (const std::wstring text :
       {L"", L" ", L"　", L"<br>", L" <br> ", L"<br><br><br>", L"  <br>  <br>x<br> <br>  ",
        L"a&#160;b&#160;&#160;", L"x <br> <br>　<br>y", L" 本文 <br>  行 <br>", L"<br <br>>", L"abcabc",
        L"<br>　", L"　<br>", L"a  <br><br>", L"a<br>  <br> <br>b<br>"})
    ExpectSame(text);
}

TEST(MessageRuleScanners, RandomTexts) {
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 random(5);
  // Fragments join into whole or broken tokens: "<" then "br>" makes a tag, while "&#16" stays
  // incomplete.
  const std::vector<std::wstring> pieces = {L" ", L"　", L"<br>", L"<", L"br>", L"a", L"本", L"&#160;",
                                            L"&#16", L"abc", L"\n"};
  for (int round = 0; round < 20000; ++round) {
    std::wstring s;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) s += pieces[random() % pieces.size()];
    ExpectSame(s);
  }
}

}  // namespace
