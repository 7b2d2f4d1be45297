/*
 * Collects the lines that ForEachLine hands to its callback and compares them with the expected
 * list, once per kind of line break and once per trimming mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utl/LineSplit.h"

namespace line_split_test {

std::vector<std::wstring> Lines(const std::wstring& text, bool mode) {
  std::vector<std::wstring> lines;
  utl::ForEachLine(text, mode, [&](const std::wstring& line) { lines.push_back(line); });
  return lines;
}

// A break ends a line and does not open another: "a\n\nb\n" gives a, an empty line and b, with
// nothing after b.
TEST(ForEachLine, SplitsAtEveryKindOfBreak) {
  struct Case {
    std::wstring text;
    bool mode;
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"", false, {}},
      {L"one", false, {L"one"}},
      {L"a\r\nb\nc\rd\x2028" L"e", false, {L"a", L"b", L"c", L"d", L"e"}},
      {L"a\n\nb\n", false, {L"a", L"", L"b"}},
      {L"\r\n", false, {L""}},
      {L"a  \n  b", false, {L"a  ", L"  b"}},
      {L"a  \n  b", true, {L"a", L"b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.mode), c.lines) << c.mode;
}

}  // namespace
