/*
 * Checks the text replacement rules and the settings object that carries them. Tests build a rule
 * by hand or take the default ones, apply them to a string in place and compare what is left. Two
 * rules are picked out of the defaults by position, so the order of that list matters here.
 */
#include <gtest/gtest.h>

#include "board/engine/BoardControl.h"

namespace board_control_test {

std::wstring ApplyMessageRules(std::wstring text, bool enableAll = false) {
  auto rules = bbs::BoardControl::DefaultMessageRules();
  if (enableAll) {
    for (auto& r : rules) r.enable = true;
  }
  utl::ApplyRules(rules, text);
  return text;
}

TEST(ReplaceElement, DisabledBrokenAndNoMatch) {
  std::wstring t = L"abc";
  EXPECT_FALSE(utl::ReplaceElement(false, L"", L"a", L"x").Apply(t));
  EXPECT_FALSE(utl::ReplaceElement(true, L"", L"(", L"x").Apply(t));
  // True means the rule ran, not that it changed the text; a disabled rule and a pattern that does
  // not compile give false.
  EXPECT_TRUE(utl::ReplaceElement(true, L"", L"z", L"x").Apply(t));
  EXPECT_EQ(t, L"abc");
  utl::ReplaceElement ci(true, L"", L"B", L"[$&]");
  ci.icase = true;
  EXPECT_TRUE(ci.Apply(t));
  EXPECT_EQ(t, L"a[b]c");
  std::wstring lines = L"a\na";
  EXPECT_TRUE(utl::ReplaceElement(true, L"", L"^a", L"X").Apply(lines));
  EXPECT_EQ(lines, L"X\na");
}

TEST(MessageRules, Defaults) {
  EXPECT_EQ(ApplyMessageRules(L"　<br><br>　word<br>"), L"word");
  EXPECT_EQ(ApplyMessageRules(L"a&#160;b"), L"a&nbsp;b");
  EXPECT_EQ(ApplyMessageRules(L"a<br> <br> <br>b"), L"a<br><br>b");
  // ^ only at the very start: the blank after a break is removed by its own alternative.
  EXPECT_EQ(ApplyMessageRules(L"x<br>y"), L"x<br>y");
}

TEST(MessageRules, TenLinesAndRepeatedW) {
  auto rules = bbs::BoardControl::DefaultMessageRules();
  utl::ReplaceElement ten = rules[7];
  ten.enable = true;
  std::wstring eleven;
  for (int i = 0; i < 11; ++i) eleven += L"l" + std::to_wstring(i) + L"<br>";
  std::wstring t = eleven;
  ten.Apply(t);
  // Lines l0 to l9 stay, and the text from l10 on becomes the notice.
  EXPECT_EQ(t, eleven.substr(0, eleven.find(L"l10")) + L"（省略されました）");
  std::wstring shorter = L"a<br>b";
  ten.Apply(shorter);
  EXPECT_EQ(shorter, L"a<br>b");

  utl::ReplaceElement w = rules[8];
  w.enable = true;
  std::wstring x = L"草ｗｗｗＷ wwwww";
  w.Apply(x);
  EXPECT_EQ(x, L"草ｗ ｗ");
  // The run of three half-width letters here must survive, while the five above shrink to one
  // full-width letter.
  std::wstring url = L"http://www.example.com/";
  w.Apply(url);
  EXPECT_EQ(url, L"http://www.example.com/");
}

TEST(BoardControl, DefaultsAndInterval) {
  bbs::BoardControl c;
  EXPECT_EQ(c.userAgent, L"Monazilla/1.00 (QVLPlayer/1.00)");
  EXPECT_EQ(bbs::BoardControl(bbs::kBrowserUserAgent).userAgent, L"Monazilla/1.00 (QVLBrowser/1.00)");
  EXPECT_EQ(c.timeout, 10000);
  EXPECT_EQ(c.urlRules.size(), 4u);
  EXPECT_EQ(c.messageRules.size(), 9u);
  EXPECT_EQ(c.ReloadInterval(), 7);
  // An interval of zero or less is read as 1, so the reload never gets a zero or negative wait.
  c.interval = 0;
  EXPECT_EQ(c.ReloadInterval(), 1);
  c.interval = -5;
  EXPECT_EQ(c.ReloadInterval(), 1);
  std::wstring u = L"http://jbbs.livedoor.jp/bbs/lite/read.cgi/game/1/2/";
  utl::ApplyRules(c.urlRules, u);
  EXPECT_EQ(u, L"http://jbbs.shitaraba.net/bbs/read.cgi/game/1/2/");
}

}  // namespace
