#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/engine/BaseBBS.h"
#include "board/engine/CharRefTable.h"
#include "board/engine/ShitarabaBBS.h"
#include "platform/text/Utf8.h"
#include "utl/Mlang.h"

namespace data_lines_test {

// Objects for the parsers only: an address that is refused fetches nothing.
struct Parsers : ::testing::Test {
  bbs::BaseBBS base{L"", L"", {}, 1000};
  bbs::ShitarabaBBS shitaraba{L"", L"", {}, 1000};
};

TEST_F(Parsers, DatLines) {
  bbs::ResInfo r;
  EXPECT_TRUE(base.ParseResLine(r, L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:+CqbuZkk0 BE:1-2"));
  EXPECT_EQ(r.name, L"名無し");
  EXPECT_EQ(r.mail, L"sage");
  EXPECT_EQ(qvl::text::FromUtf16(r.date), L"2024/09/10(火) 07:22:22.16");
  EXPECT_EQ(r.id, L"+CqbuZkk0");
  EXPECT_TRUE(r.message.empty() && r.title.empty());

  bbs::ResInfo d;
  EXPECT_TRUE(base.ParseResLine(d, L"あぼーん<>あぼーん<>あぼーん<>あぼーん<>"));
  EXPECT_EQ(qvl::text::FromUtf16(d.date), L"あぼーん");
  EXPECT_TRUE(d.id.empty());

  bbs::ResInfo m;
  base.ParseResLine(m, L"a<><>2024/1/1 1:2:3<> <a href=\"../test/read.cgi/x/1/1\" target=\"_blank\">&gt;&gt;1</a> ok<br><b>x</b><abbr>y</abbr> <>スレ");
  EXPECT_EQ(qvl::text::FromUtf16(m.message), L" &gt;&gt;1 ok<br><b>x</b><abbr>y</abbr> ");
  EXPECT_EQ(m.title, L"スレ");
  EXPECT_EQ(qvl::text::FromUtf16(m.date), L"2024/1/1 1:2:3");

  bbs::ResInfo e;
  EXPECT_TRUE(base.ParseResLine(e, L""));
}

TEST_F(Parsers, RawmodeLine) {
  bbs::ResInfo r;
  EXPECT_TRUE(shitaraba.ParseResLine(r, L"12<>名前<>sage<>2024/01/02(火) 03:04:05<>本文 <A HREF=\"x\">&gt;&gt;3</A><>題<>abcD"));
  EXPECT_EQ(r.number, L"12");
  EXPECT_EQ(qvl::text::FromUtf16(r.date), L"2024/01/02(火) 03:04:05");
  EXPECT_EQ(qvl::text::FromUtf16(r.message), L"本文 &gt;&gt;3");
  EXPECT_EQ(r.title, L"題");
  EXPECT_EQ(r.id, L"abcD");
}

TEST_F(Parsers, SubjectLines) {
  struct Case {
    const wchar_t* line;
    bool ok;
    const wchar_t* key;
    const wchar_t* title;
    int count;
  };
  const Case cases[] = {
      {L"1700000000.dat<>実況スレ (123)", true, L"1700000000", L"実況スレ", 123},
      {L"1700000000.dat<>Part(2) (5)", true, L"1700000000", L"Part(2)", 5},
      {L"1700000000.dat<>題名だけ", false, L"", L"", 0},
      {L"1700000000.dat", false, L"", L"", 0},
      {L"abc.dat<>x (1)", false, L"", L"", 0},
  };
  for (const auto& c : cases) {
    bbs::ThreadInfo t;
    EXPECT_EQ(base.ParseSubjectLine(t, c.line), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(t.key, c.key);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.count, c.count);
  }
  bbs::ThreadInfo t;
  EXPECT_TRUE(shitaraba.ParseSubjectLine(t, L"1395690547.cgi,配信(テスト)(42)"));
  EXPECT_EQ(t.key, L"1395690547");
  EXPECT_EQ(t.title, L"配信(テスト)");
  EXPECT_EQ(t.count, 42);
  EXPECT_FALSE(shitaraba.ParseSubjectLine(t, L"1395690547.cgi,配信(42) "));
}

TEST_F(Parsers, SettingLines) {
  std::wstring k, v;
  EXPECT_TRUE(base.ParseSettingLine(k, v, L"BBS_TITLE=a=b"));
  EXPECT_EQ(k, L"BBS_TITLE");
  EXPECT_EQ(v, L"a=b");
  EXPECT_FALSE(base.ParseSettingLine(k, v, L"=x"));
  EXPECT_FALSE(base.ParseSettingLine(k, v, L"KEY="));
  EXPECT_FALSE(base.ParseSettingLine(k, v, L"no pair"));
}

TEST(DataLines, Momentum) {
  const std::int64_t now = 1700000000 + 2 * 86400;
  EXPECT_DOUBLE_EQ(bbs::BaseBBS::Momentum(100, L"1700000000", now), 50.0);
  EXPECT_DOUBLE_EQ(bbs::BaseBBS::Momentum(100, L"1800000000", now), 0.0);
  EXPECT_NEAR(bbs::BaseBBS::Momentum(100, L"x", now), 100.0 / (now / 86400.0), 1e-9);
}

TEST(DataLines, SplitFields) {
  using V = std::vector<std::wstring>;
  EXPECT_EQ(bbs::BaseBBS::SplitFields(L"a<><>b<>"), (V{L"a", L"", L"b"}));
  EXPECT_EQ(bbs::BaseBBS::SplitFields(L""), V{});
  EXPECT_EQ(bbs::BaseBBS::SplitFields(L"<>x"), (V{L"", L"x"}));
  EXPECT_EQ(bbs::BaseBBS::SplitFields(L"<b>x<<>y</b><><"), (V{L"<b>x<", L"y</b>", L"<"}));
  // At most so many, the rest ignored: the fifth piece of a dat line ends at its separator.
  std::wstring_view pieces[2];
  ASSERT_EQ(bbs::BaseBBS::SplitFields(L"a<><b><>c", pieces, 2), 2u);
  EXPECT_EQ(pieces[0], L"a");
  EXPECT_EQ(pieces[1], L"<b>");
}

// The lines of a dat's bytes, each decoded on its own into one buffer: where a line ends, what a
// line's last character is and what came before it never change another line.
TEST(DataLines, DecodeLinesTable) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> lines;
    // A lone CR after the last line feed is a line of a dat (a post cut short), not of the
    // other board texts.
    bool asWholeText = true;
  };
  const std::wstring longLine(5000, L'配');
  const Case cases[] = {
      {L"", {}},  // an empty thread
      {L"a<>b\nc<>d\n", {L"a<>b", L"c<>d"}},
      {L"a<>b\r\nc<>d\r\n", {L"a<>b", L"c<>d"}},
      {L"a\r\nb\nc\r\n", {L"a", L"b", L"c"}},
      {L"a\nb<>最後", {L"a", L"b<>最後"}},  // the last line without its end
      {L"a\nb\r", {L"a", L"b"}},
      {L"a\n\r", {L"a", L""}, false},
      {L"\n\na\n", {L"", L"", L"a"}},
      {L"\r\n", {L""}},
      // Two-byte characters on both sides of a line's end, and each line's first and last.
      {L"配\n信\r\n～①\n㈱髙\nｽ", {L"配", L"信", L"～①", L"㈱髙", L"ｽ"}},
      // A long line before short ones: the buffer it grew keeps nothing of it for them.
      {longLine + L"\nx\n" + longLine + L"\r\n\ny", {longLine, L"x", longLine, L"", L"y"}},
  };
  const Mlang& mlang = Mlang::GetInstance();
  for (const int codePage : {932, 51932}) {
    for (const Case& c : cases) {
      const std::string bytes = mlang.FromWide(c.text, codePage);
      std::vector<std::wstring> lines;
      EXPECT_TRUE(bbs::BaseBBS::DecodeLines(bytes, codePage, [&](const std::wstring& line) { lines.push_back(line); }));
      EXPECT_EQ(lines, c.lines) << codePage << " " << c.text.size();
      if (!c.asWholeText) continue;
      // As the whole text decoded at once and cut into lines.
      std::vector<std::wstring> whole;
      bbs::BaseBBS::SplitLines(mlang.ToWide(bytes, codePage), [&](const std::wstring& line) { whole.push_back(line); });
      EXPECT_EQ(lines, whole) << codePage << " " << c.text.size();
    }
  }
  // Bytes a line cannot hold end only their own line: a lead byte cut by the line's end, a bad
  // sequence and a zero byte each become U+FFFD there, and the next line reads as it is.
  const std::pair<std::string, std::vector<std::wstring>> broken[] = {
      {"\x82\n\x82\xA0\n", {L"\uFFFD", L"あ"}},
      {"a\x82\r\n\x82\xA0", {L"a\uFFFD", L"あ"}},
      {std::string("x\0y\n\x82\xA0", 6), {L"x\uFFFDy", L"あ"}},
      {"\x85\x40\n\x82\xA0\n", {L"\uFFFD", L"あ"}},  // an unassigned pair
  };
  for (const auto& [bytes, expected] : broken) {
    std::vector<std::wstring> lines;
    EXPECT_TRUE(bbs::BaseBBS::DecodeLines(bytes, 932, [&](const std::wstring& line) { lines.push_back(line); }));
    EXPECT_EQ(lines, expected) << bytes.size();
  }
  // A code page no board uses: the empty line before reads, the first line with bytes stops.
  std::vector<std::wstring> lines;
  EXPECT_FALSE(bbs::BaseBBS::DecodeLines("\nx\ny\n", 1, [&](const std::wstring& line) { lines.push_back(line); }));
  EXPECT_EQ(lines, std::vector<std::wstring>{L""});
}

TEST(DecodeCharRefs, Table) {
  const bbs::CharRefTable table;
  struct Case {
    const wchar_t* in;
    std::wstring out;
  };
  const Case cases[] = {
      {L"&amp;gt;", L"&gt;"},
      {L"&lt;br&gt;", L"<br>"},
      {L"a<BR>b", L"a\r\nb"},
      {L"a< br >b", L"a\r\nb"},
      {L"&#65&#x42;&#X43", L"ABC"},
      {L"&unknown; &AMP;", L"&unknown; &AMP;"},
      {L"x<font color=red>y</font>", L"xy"},
      {L"&nbsp;&quot;", L" \""},
      {L"&#128512;", L"\U0001F600"},
      {L"&#x1F600;", L"\U0001F600"},
      {L"&#0;&#xD800;&#x110000;&#99999999999999999999;", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {L"&#;&#x;<>", L"&#;&#x;<>"},
  };
  for (const auto& c : cases) EXPECT_EQ(bbs::DecodeCharRefs(table, c.in), c.out) << c.in;
}

TEST(Scheme, Normalise) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Case cases[] = {{L"http", L"http"}, {L"ttp", L"http"}, {L"tp", L"http"},     {L"ttps", L"https"},
                        {L"https", L"https"}, {L"HTTP", L"http"}, {L"ftp", L"http"}, {L"hxxttps", L"https"},
                        {L"gopher", L"http"}};
  for (const auto& c : cases) EXPECT_EQ(bbs::NormalizeScheme(c.in), c.out) << c.in;
}

}  // namespace
