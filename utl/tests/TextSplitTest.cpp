/*
 * Checks how SplitLines cuts text into pieces and how ToHalfWidth folds wide characters. Split
 * gathers the callback's pieces into a list that can be compared.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "utl/TextUtility.h"

namespace text_split_test {

std::vector<std::wstring> Split(const std::wstring& text, bool trim) {
  std::vector<std::wstring> pieces;
  utl::SplitLines(text, trim, [&](const std::wstring& piece) { pieces.push_back(piece); });
  return pieces;
}

// Without trim every break separates two pieces, so "a\r\n" ends with an empty one. With trim a
// whole run of blanks and breaks is one separator, which is why " x " gives an empty piece on
// either side.
TEST(SplitLines, PiecesWithAndWithoutTrim) {
  using V = std::vector<std::wstring>;
  struct Case {
    std::wstring text;
    bool trim;
    V expected;
  } cases[] = {
      {L"a\r\nb", false, {L"a", L"b"}},
      {L"a\r\n", false, {L"a", L""}},
      {L"", false, {L""}},
      {L"a\r\n\r\nb", false, {L"a", L"", L"b"}},
      {L"a\nb\rc\x2028" L"d", false, {L"a", L"b", L"c", L"d"}},
      {L" x ", true, {L"", L"x", L""}},
      {L"a\r\n\r\nb", true, {L"a", L"b"}},
      {L"a  \n \n  b", true, {L"a", L"b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.trim), c.expected) << c.text.size();
}

TEST(SplitLines, ThrowingFunctionStopsQuietly) {
  int calls = 0;
  EXPECT_NO_THROW(utl::SplitLines(L"a\nb\nc", false, [&](const std::wstring&) {
    ++calls;
    throw std::runtime_error("stop");
  }));
  // The exception is swallowed and also ends the split: b and c are never delivered.
  EXPECT_EQ(calls, 1);
}

TEST(ToHalfWidth, FoldsAndRefusesEmpty) {
  std::wstring out = L"kept";
  EXPECT_FALSE(utl::ToHalfWidth(L"", out));
  // A refused call leaves the output as it was.
  EXPECT_EQ(out, L"kept");
  ASSERT_TRUE(utl::ToHalfWidth(L"ＡＢ１２　カナ", out));
  EXPECT_EQ(out, L"AB12 ｶﾅ");
}

}  // namespace
