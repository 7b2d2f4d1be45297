/*
 * Runs tables of patterns through the helpers that take a regular expression apart at its bars,
 * put edited lines back together and report what is wrong with a pattern. Splitting and joining
 * are tested alone and then as a pair, since an editor shows one alternative per line and has to
 * give the same pattern back. The checker is compared both with fixed messages and positions and
 * with the real compile function, so the two cannot drift apart unnoticed. The helpers are called
 * as plain functions, and the cases share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/channels/TextUtilities.h"
#include "recorder/dialogs/PatternAlternatives.h"

namespace {

using Pieces = std::vector<std::wstring>;

// A bar splits only outside round, square and curly brackets and when no backslash escapes it.
// Each such bar adds one piece, empty ones included, so "a||b" gives three pieces and "|" gives
// two. The empty pattern is the exception: it gives no piece at all.
TEST(SplitPatternAlternatives, TopLevelBarsOnly) {
  const struct {
    std::wstring pattern;
    Pieces pieces;
  } cases[] = {
      {L"", {}},
      {L"a", {L"a"}},
      {L"a|", {L"a", L""}},
      {L"|", {L"", L""}},
      {L"|a", {L"", L"a"}},
      {L"a||b", {L"a", L"", L"b"}},
      {L"a|(b|c)|[x|y]|d\\|e", {L"a", L"(b|c)", L"[x|y]", L"d\\|e"}},
      {L"x{1|2}|y", {L"x{1|2}", L"y"}},
      {L"((a|b)|c)|d", {L"((a|b)|c)", L"d"}},
      {L"(?:a|(?=b|c))|ｄ|ﾁｬﾝﾈﾙ", {L"(?:a|(?=b|c))", L"ｄ", L"ﾁｬﾝﾈﾙ"}},
      {L"\\(|a", {L"\\(", L"a"}},      // an escaped bracket opens no group
      {L"a)|b", {L"a)", L"b"}},        // a stray closer does not go below zero
      {L"(a|b", {L"(a|b"}},            // an open group keeps the rest
      {L"a\\\\|b", {L"a\\\\", L"b"}},  // an escaped backslash escapes nothing after it
      {L"a\\", {L"a\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitPatternAlternatives(c.pattern), c.pieces) << c.pattern;
}

// CR, LF and CR LF each end a line, and empty lines add no bar. A line of blanks counts as text,
// because a blank is a valid thing to match.
TEST(JoinPatternLines, NonEmptyLinesJoined) {
  const struct {
    std::wstring text;
    std::wstring pattern;
  } cases[] = {
      {L"", L""},
      {L"\r\n\r\n\n", L""},
      {L"a\r\n\r\nb\r\n", L"a|b"},
      {L"a\nb\rc", L"a|b|c"},
      {L"\r\na", L"a"},
      {L"  \r\nb", L"  |b"},
      {L"(b|c)\r\n[x|y]", L"(b|c)|[x|y]"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPatternLines(c.text), c.pattern);
}

// Every piece gets a line end, the last one too, so a trailing line end must not add a bar.
// Patterns with empty alternatives are left out because they cannot survive: "a||b" would come
// back as "a|b".
TEST(JoinPatternLines, UndoesTheSplitOfPatternsWithoutEmptyAlternatives) {
  for (const std::wstring pattern : {L"a|(b|c)|[x|y]|d\\|e", L"x{1|2}|y", L"単一"}) {
    std::wstring lines;
    for (const auto& piece : SplitPatternAlternatives(pattern)) lines += piece + L"\r\n";
    EXPECT_EQ(JoinPatternLines(lines), pattern);
  }
}

TEST(CheckRegexPattern, MessagesAndPositions) {
  const struct {
    std::wstring pattern;
    bool ok;
    std::wstring message;
    int position;
  } cases[] = {
      {L"", true, L"", 0},
      {L"abc", true, L"", 0},
      {L"(a|b)+[[:digit:]]{2,3}", true, L"", 0},
      {L"(?i)ﾁｬﾝﾈﾙ|チャンネル", true, L"", 0},
      {L"a(b", false, L"(と)が正しく対応していない", 3},
      {L"a)", false, L"(と)が正しく対応していない", 1},
      {L"[x", false, L"不正な文字集合[…]", 2},
      {L"a**", false, L"繰り返し不能なものを繰り返そうとした(例 a*+)", 3},
      {L"a\\", false, L"不正なエスケープか本体のないエスケープ", 2},
      {L"[[:foo:]]", false, L"[[:name:]]ブロックで指定した文字クラス名が不正", 3},
      {L"(a)\\2", false, L"存在しないマーク済み部分式への後方参照", 3},
      {L"a{2,1}", false, L"{…}ブロックの内容が不正", 4},
      {L"[[.xyz.]]", false, L"[[.name.]]ブロックで指定した照合要素が不正", 3},
      {L"(?<name", false, L"不明なエラー", 0},
  };
  for (const auto& c : cases) {
    // Start values that no table row expects, so a failing check that forgets to write its message
    // or position is noticed.
    std::wstring message = L"unchanged";
    int position = -7;
    EXPECT_EQ(CheckRegexPattern(c.pattern, message, position), c.ok) << c.pattern;
    // For a valid pattern only the result counts; the message and position in its table row are
    // never compared.
    if (c.ok) continue;
    EXPECT_EQ(message, c.message) << c.pattern;
    EXPECT_EQ(position, c.position) << c.pattern;
  }
}

// No verdict is listed here, only that the checker and the compile function agree, whichever
// options are on. The 20 patterns with four option pairs make 80 comparisons.
TEST(CheckRegexPattern, AcceptsExactlyWhatTheFiltersCompile) {
  const std::wstring patterns[] = {L"a(b", L"a}", L"a{x}", L"x]", L"*a", L"a*+", L"a++", L"(?#x", L"\\Qa",
                                   L"a{,2}", L"{1}", L"a|*", L"[d-a]", L"\\1", L"(?i)a", L"[[:word:]]+",
                                   L"（全角）", L"a{１}", L"(?<=ab)c", L"(?(1)a|b)"};
  for (const auto& pattern : patterns) {
    std::wstring message;
    int position = 0;
    const bool checked = CheckRegexPattern(pattern, message, position);
    for (const bool icase : {false, true}) {
      for (const bool width : {false, true}) {
        EXPECT_EQ(checked, CompileRegexWithOptions(pattern, icase, width).has_value())
            << pattern << " icase " << icase << " width " << width;
      }
    }
  }
}

// The codes on both sides of the listed ones, the gaps between them and a negative number all
// share one fallback text.
TEST(RegexErrorMessage, UnlistedCodesAreUnknown) {
  for (const int code : {0, 1, 2, 14, 16, 20, 21, 99, -1}) EXPECT_EQ(RegexErrorMessage(code), L"不明なエラー");
  EXPECT_EQ(RegexErrorMessage(17), L"プログラムのスタック空間不足");
  EXPECT_EQ(RegexErrorMessage(18), L"式が複雑で処理できなかった");
}

}  // namespace
