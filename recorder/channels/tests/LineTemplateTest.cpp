/*
 * Checks how line templates with `$` codes and `{}` groups expand into text. A `Channel` fixture
 * supplies the values, `Expand` folds success and failure into one string, and the tests compare
 * that string with literals. Tests that edit the fixture midway depend on their order, since later
 * expectations build on the earlier edits. Group finding is checked directly, without the fixture.
 */
#include "recorder/channels/LineTemplate.h"

#include <gtest/gtest.h>

#include <array>

namespace line_template_test {

// Ch with 10 listeners, 2 relays, 500 kbps, 75 minutes, FLV, genre Game.
struct Channel {
  std::array<std::wstring, 20> texts;
  LineTemplateValues values;
  Channel() {
    texts[0] = L"Ch";
    texts[1] = L"0123456789ABCDEF0123456789ABCDEF";
    texts[4] = L"Game";
    texts[9] = L"FLV";
    texts[15] = L"1:15";
    // Tests change `texts` after this and expect the new contents, so `values` must refer to the
    // array rather than hold a copy.
    values = {texts, 10, 2, 500, 75, L"Filter", L"YP", L"http://yp/"};
  }
};

std::wstring Expand(std::wstring_view templ, const LineTemplateValues* values,
                    bool lineBreak = false, size_t buffer = 2048, bool preview = false) {
  // Preset so that a successful call that failed to replace the old contents would show up;
  // `<fail>` keeps failure distinct from an empty result.
  std::wstring out = L"untouched";
  if (!ExpandLineTemplate(preview, lineBreak, templ, out, buffer, values)) return L"<fail>";
  return out;
}

TEST(LineTemplateTest, WorkedExamples) {
  Channel ch;
  EXPECT_EQ(Expand(L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}", &ch.values, true),
            L"Ch (10/ 2) 500kbps 01:15 FLV\r\n [Game]");
  EXPECT_EQ(Expand(L"$6/ $7$n$F", &ch.values), L"10/ 2\n01:15");
  // With a negative uptime `$F` falls back to text 15, so that is cleared too; the `$n` before it
  // then has nothing to separate and vanishes.
  ch.values.uptimeMinutes = -1;
  ch.texts[15].clear();
  EXPECT_EQ(Expand(L"$6/ $7$n$F", &ch.values), L"10/ 2");
  EXPECT_EQ(Expand(L"$M$s$N$s$O", &ch.values), L"[Game]");
  ch.texts[10] = L"A";
  // `$N` is empty between two `$s`, yet only one space appears.
  EXPECT_EQ(Expand(L"$M$s$N$s$O", &ch.values), L"[Game] A");
}

TEST(LineTemplateTest, CodeTable) {
  Channel ch;
  // Empty slots get their own index as text, so a code reading the wrong slot is caught. Slot 6
  // becomes t6 while `$6` still gives 10, from the numeric field.
  for (int k = 0; k < 20; ++k)
    if (ch.texts[k].empty()) ch.texts[k] = L"t" + std::to_wstring(k);
  const struct {
    const wchar_t* templ;
    const wchar_t* value;
  } cases[] = {
      {L"$0$1$2$3", L"Ch0123456789ABCDEF0123456789ABCDEFt2t3"},
      {L"$4$5", L"Gamet5"},
      {L"$6 $7 $8 $9", L"10 2 500 FLV"},
      {L"$A$B$C$D$E", L"t10t11t12t13t14"},
      {L"$G$H$I", L"t16t17t18"},
      {L"$J $K $L", L"YP http://yp/ Filter"},
      {L"$M", L"[Game - t5]"},
      {L"$N", L"「t17」"},
      {L"$O", L"t10 / t11 / t12"},
      {L"a$rb", L"a\nb"},
      {L"$$ ${ $}", L"$ { }"},
      {L"${$4$}", L"{Game}"},
      {L"$t$P$x", L""},
      {L"end$", L"end"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.templ, &ch.values), c.value) << c.templ;
  // 6000 / 60 = 100 hours: hours neither wrap at a day nor stop at two digits.
  ch.values.uptimeMinutes = 6000;
  EXPECT_EQ(Expand(L"$F", &ch.values), L"100:00");
  ch.values.uptimeMinutes = -1;
  EXPECT_EQ(Expand(L"$F", &ch.values), L"1:15");
}

TEST(LineTemplateTest, GroupsAndSeparators) {
  Channel ch;
  const struct {
    const wchar_t* templ;
    const wchar_t* value;
  } cases[] = {
      {L"{abc}", L""},
      {L"{x$6}", L"x10"},
      {L"{$4 {$5}}", L"Game "},
      {L"{$5 {$N}}", L""},
      {L"$n$0$n", L"Ch"},
      {L"$0$n$5$n$4", L"Ch\nGame"},
      {L"a}b", L"<fail>"},
      {L"{a", L"<fail>"},
      {L"{a{b}", L"<fail>"},
      {L"$}{$4}", L"}Game"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.templ, &ch.values), c.value) << c.templ;
  // Zero is still a value, so the group stays; only empty text drops one.
  ch.values.listeners = 0;
  EXPECT_EQ(Expand(L"{x$6}", &ch.values), L"x0");
  ch.texts[4].clear();
  EXPECT_EQ(Expand(L"{$4 {$5}}", &ch.values), L"");
}

TEST(LineTemplateTest, PreviewShowsPlaceholders) {
  EXPECT_EQ(Expand(L"$0{ $5}{abc}$s$M", nullptr, false, 2048, true),
            L"ﾁｬﾝﾈﾙ名 詳細[s][ｼﾞｬﾝﾙ - 詳細]");
  EXPECT_EQ(Expand(L"$6$r$7$n$8", nullptr, false, 2048, true), L"ﾘｽﾅｰ[r]ﾘﾚｰ[n]ﾋﾞｯﾄﾚｰﾄ");
  EXPECT_EQ(Expand(L"$6$r$7$n$8", nullptr, true, 2048, true), L"ﾘｽﾅｰ\r\nﾘﾚｰ\r\nﾋﾞｯﾄﾚｰﾄ");
  EXPECT_EQ(Expand(L"$0", nullptr), L"<fail>");  // values are needed outside preview
}

TEST(LineTemplateTest, LongResultsAreCut) {
  Channel ch;
  const std::wstring longText(3000, L'x');
  // One place of the buffer is kept back: 2048 gives 2047 characters, 1 gives an empty success, 0
  // fails.
  EXPECT_EQ(Expand(longText, &ch.values).size(), 2047u);
  EXPECT_EQ(Expand(longText, &ch.values, false, 260).size(), 259u);
  EXPECT_EQ(Expand(L"abc", &ch.values, false, 1), L"");
  EXPECT_EQ(Expand(L"abc", &ch.values, false, 0), L"<fail>");
}

TEST(LineTemplateTest, FindGroupGivesTheInnermostRange) {
  int count = -1;
  size_t begin = 0, end = 0;
  ASSERT_TRUE(FindTemplateGroup(L"a{b{c}d}", count, begin, end));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(begin, 3u);
  EXPECT_EQ(end, 5u);
  // An escaped brace opens no group; with none found, `end` is the template's length, 4.
  ASSERT_TRUE(FindTemplateGroup(L"a${b", count, begin, end));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(end, 4u);
}

}  // namespace
