/*
 * Checks the collator's order by direct comparison and by comparing sort keys, both against one
 * expected sign, so that the two routes agree on every pair listed.
 */
#include "platform/text/Collation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace collation_test {

using qvl::text::Collator;

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Collation, IgnoresCaseButNotLetters) {
  const Collator collator;
  struct Case {
    std::wstring a, b;
    int order;
  };
  const std::vector<Case> cases = {
      {L"abc", L"ABC", 0},   {L"Abc", L"abd", -1}, {L"b", L"A", 1},
      {L"", L"a", -1},       {L"ａｂｃ", L"ABC", 0}, {L"あ", L"い", -1},
      {L"a", L"ab", -1},     {L"10", L"9", -1},
  };
  // The expected values are signs only, so both results go through Sign: a comparison may return
  // any positive or negative number.
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(collator.Compare(c.a, c.b)), c.order) << c.a.size() << " " << c.b.size();
    EXPECT_EQ(Sign(collator.SortKey(c.a).compare(collator.SortKey(c.b))), c.order);
  }
}

TEST(Collation, EqualsIgnoringCase) {
  EXPECT_TRUE(qvl::text::EqualsIgnoringCase(L"PeerCast", L"peercast"));
  EXPECT_TRUE(qvl::text::EqualsIgnoringCase(L"ＡＢ", L"ａｂ"));
  // Stricter than the collator, for which full-width and ASCII letters are equal: here only case
  // is ignored.
  EXPECT_FALSE(qvl::text::EqualsIgnoringCase(L"ab", L"ａｂ"));
  EXPECT_FALSE(qvl::text::EqualsIgnoringCase(L"ab", L"abc"));
}

}  // namespace
