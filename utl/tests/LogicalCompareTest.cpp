/*
 * Runs CompareLogical over pairs of names in both directions, so that every case also proves that
 * swapping the arguments flips the sign.
 */
#include <gtest/gtest.h>

#include "utl/LogicalCompare.h"

namespace logical_compare_test {

// Reduces a result to -1, 0 or 1, because the cases fix only its sign and not its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareLogical, DigitsByValueLettersWithoutCase) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  };
  const Case cases[] = {
      {L"2", L"10", -1},          {L"スレ9", L"スレ10", -1}, {L"abc", L"ABC", 0},  {L"a", L"ab", -1},
      {L"007", L"7", 0},          {L"x20y", L"x3y", 1},      {L"", L"", 0},        {L"1700000000", L"999999999", 1},
      {L"Part2 b", L"part2 a", 1}, {L"あ", L"い", -1},      {L"file2", L"file10", -1}, {L"File02", L"file2", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(utl::CompareLogical(c.a, c.b)), c.sign) << static_cast<const void*>(c.a);
    EXPECT_EQ(Sign(utl::CompareLogical(c.b, c.a)), -c.sign);
  }
}

}  // namespace
