#include "platform/process/CommandLineWords.h"

#include <gtest/gtest.h>

namespace command_line_words_test {

using qvl::process::SplitWindowsCommandLine;

std::vector<std::wstring> Texts(std::wstring_view line) {
  std::vector<std::wstring> texts;
  for (const auto& word : SplitWindowsCommandLine(line)) texts.push_back(word.text);
  return texts;
}

TEST(CommandLineWordsTest, FollowsTheWindowsRuntimeRules) {
  const struct {
    const wchar_t* line;
    std::vector<std::wstring> words;
  } cases[] = {
      {L"", {}},
      {L"  \t ", {}},
      {L"\"$x\" \"$0\" \"$3\"", {L"$x", L"$0", L"$3"}},
      {L"a b\tc", {L"a", L"b", L"c"}},
      {L"\"a b\" c", {L"a b", L"c"}},
      {L"a\"b c\"d", {L"ab cd"}},
      {L"\"\"", {L""}},
      {L"a \"\" b", {L"a", L"", L"b"}},
      {L"\"a\"\"b\"", {L"a\"b"}},
      {L"a\\\\\\b", {L"a\\\\\\b"}},
      {L"a\\\\\"b c\"", {L"a\\b c"}},
      {L"a\\\"b", {L"a\"b"}},
      {L"a\\\\\\\"b", {L"a\\\"b"}},
      {L"\"C:\\Program Files\\x\\\"", {L"C:\\Program Files\\x\""}},
      {L"\"unclosed arg", {L"unclosed arg"}},
      {L"trailing\\", {L"trailing\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(c.line), c.words) << c.line;
}

TEST(CommandLineWordsTest, MarksQuotedWords) {
  const auto words = SplitWindowsCommandLine(L"$3 \"$3\" a\\\"b");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_FALSE(words[0].quoted);
  EXPECT_TRUE(words[1].quoted);
  EXPECT_FALSE(words[2].quoted);
}

}  // namespace
