#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/engine/BaseBBS.h"
#include "board/engine/CharRefTable.h"
#include "board/engine/RemoteText.h"
#include "board/engine/ResStore.h"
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

// The text the bytes decode to, cut into lines by the rules of DecodeLines: a CR before a line
// feed dropped, what follows the last line feed a line when it holds something.
std::vector<std::wstring> WholeTextLines(const std::string& bytes, int codePage) {
  const std::wstring text = Mlang::GetInstance().ToWide(bytes, codePage);
  std::vector<std::wstring> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t feed = std::min(text.find(L'\n', pos), text.size());
    std::wstring line = text.substr(pos, feed - pos);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    pos = feed + 1;
  }
  return lines;
}

std::vector<std::wstring> DecodedLines(const std::string& bytes, int codePage) {
  std::vector<std::wstring> lines;
  EXPECT_TRUE(bbs::BaseBBS::DecodeLines(bytes, codePage, [&](std::wstring_view line) { lines.emplace_back(line); }));
  return lines;
}

// The lines of a dat's bytes are those of its whole text decoded at once, decoded a line at a
// time into one buffer: where a line ends, what a line's last character is and what came before
// it never change another line.
TEST(DataLines, DecodeLinesTable) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> lines;
  };
  const std::wstring longLine(5000, L'配');
  const Case cases[] = {
      {L"", {}},  // an empty thread
      {L"a<>b\nc<>d\n", {L"a<>b", L"c<>d"}},
      {L"a<>b\r\nc<>d\r\n", {L"a<>b", L"c<>d"}},
      {L"a\r\nb\nc\r\n", {L"a", L"b", L"c"}},
      {L"a\nb<>最後", {L"a", L"b<>最後"}},  // the last line without its end
      {L"a\nb\r", {L"a", L"b"}},
      // A lone CR after the last line feed is a line of a dat (a post cut short).
      {L"a\n\r", {L"a", L""}},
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
      EXPECT_EQ(DecodedLines(bytes, codePage), c.lines) << codePage << " " << c.text.size();
      EXPECT_EQ(DecodedLines(bytes, codePage), WholeTextLines(bytes, codePage)) << codePage << " " << c.text.size();
    }
  }
  // Bytes a line cannot hold: a lead byte cut by the line's end, a bad sequence and a zero byte
  // each become U+FFFD there, and the next line reads as it is. A three-byte EUC-JP character cut
  // after its second byte by a line feed is two bad bytes before it (as in the whole text), not a
  // character cut at the end of a text (one), which the last line of a reply can be.
  struct Broken {
    int codePage;
    std::string bytes;
    std::vector<std::wstring> lines;
  };
  const Broken broken[] = {
      {932, "\x82\n\x82\xA0\n", {L"\uFFFD", L"あ"}},
      {932, "a\x82\r\n\x82\xA0", {L"a\uFFFD", L"あ"}},
      {932, std::string("x\0y\n\x82\xA0", 6), {L"x\uFFFDy", L"あ"}},
      {932, "\x85\x40\n\x82\xA0\n", {L"\uFFFD", L"あ"}},  // an unassigned pair
      {51932, "\x8F\xA1\n\xA4\xA2\n", {L"\uFFFD\uFFFD", L"あ"}},
      {51932, "a\x8F\xA1\r\n\xA4\xA2", {L"a\uFFFD\uFFFD", L"あ"}},
      {51932, "\xA4\xA2\n\x8F\xA1", {L"あ", L"\uFFFD"}},
      {51932, "\xA4\n\x8F\n\xA4\xA2", {L"\uFFFD", L"\uFFFD", L"あ"}},
  };
  for (const Broken& b : broken) {
    EXPECT_EQ(DecodedLines(b.bytes, b.codePage), b.lines) << b.codePage << " " << b.bytes.size();
    EXPECT_EQ(DecodedLines(b.bytes, b.codePage), WholeTextLines(b.bytes, b.codePage)) << b.bytes.size();
  }
  // A code page no board uses: nothing of a text that cannot be decoded is read.
  std::vector<std::wstring> lines;
  EXPECT_FALSE(bbs::BaseBBS::DecodeLines("\nx\ny\n", 1, [&](std::wstring_view line) { lines.emplace_back(line); }));
  EXPECT_TRUE(lines.empty());
}

// A board of either kind whose load's parse reads bytes of the test's own.
template <class Board>
class ParsingBoard : public Board {
public:
  explicit ParsingBoard(int codePage) : Board(L"", L"", {}, 1000) { this->info_.site.codePage = codePage; }
  std::vector<bbs::ResInfo> Parse(const std::string& bytes) {
    bbs::ResStore::Batch batch(1);
    EXPECT_GE(this->ParseLines(bytes, batch, false), 0);
    return batch.posts;
  }
};

// The posts the load makes of a dat: its whole text decoded at once and cut into lines, each line
// read by the board's parser and each field made safe for the view by the whole sanitizer.
template <class Board>
void ExpectTheLoadReadsTheWholeText(Board& board, const std::string& bytes, int codePage, bool numbered) {
  using bbs::SanitizeRule;
  using qvl::text::FromUtf16;
  using qvl::text::ToUtf16;
  const std::vector<bbs::ResInfo> posts = board.Parse(bytes);
  const std::vector<std::wstring> lines = WholeTextLines(bytes, codePage);
  ASSERT_EQ(posts.size(), lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    bbs::ResInfo r;
    ASSERT_TRUE(board.ParseResLine(r, lines[k]));
    const bbs::ResInfo& got = posts[k];
    const std::wstring number = numbered ? std::to_wstring(std::stoi(r.number)) : std::to_wstring(k + 1);
    EXPECT_EQ(got.number, number) << k;
    EXPECT_EQ(got.name, bbs::SanitizeWholly(r.name, SanitizeRule::Name)) << k;
    EXPECT_EQ(got.mail, bbs::SanitizeWholly(r.mail, SanitizeRule::Plain)) << k;
    EXPECT_EQ(got.date, ToUtf16(bbs::SanitizeWholly(FromUtf16(r.date), SanitizeRule::Plain))) << k;
    EXPECT_EQ(got.message, ToUtf16(bbs::SanitizeWholly(FromUtf16(r.message), SanitizeRule::Message))) << k;
    EXPECT_EQ(got.title, bbs::SanitizeWholly(r.title, SanitizeRule::Plain)) << k;
    EXPECT_EQ(got.id, bbs::SanitizeWholly(r.id, SanitizeRule::Plain)) << k;
    // Each field in a buffer of its size: a thread keeps every post.
    for (const std::wstring* field : {&got.number, &got.name, &got.mail, &got.title, &got.id})
      EXPECT_LE(field->capacity(), std::max<std::size_t>(field->size(), std::wstring().capacity())) << k;
    EXPECT_LE(got.message.capacity(), std::max<std::size_t>(got.message.size(), std::u16string().capacity())) << k;
  }
}

// Ordinary, hostile and broken lines of both board kinds: what the load returns is what the whole
// text decoded, cut into lines, read and sanitized field by field gives, bytes a line cannot hold
// included (two-byte and three-byte characters cut by a field's or a line's end, a zero byte).
TEST(DataLines, TheLoadReadsTheWholeTextDecodedAndCutIntoLines) {
  const std::wstring bodies[] = {
      L" 本文 <br> &gt;&gt;1 <a href=\"../test/read.cgi/x/1/2\" target=\"_blank\">&gt;&gt;2</a> ～①㈱髙ｽﾚ ",
      L" <script>alert(1)</script><img src=x onerror=y> <b>太</b> &x \"q\" <font color=red onload=z>赤</font> <BR> ",
      L"",
      std::wstring(400, L'配') + L"<br>" + std::wstring(37, L'a') + L"&amp;<hr>",
  };
  const std::wstring names[] = {L"名無しさん", L"名無し</b>◆Trip.1234<b>", L"<a href=x>名</a>", L"n&n"};
  const Mlang& mlang = Mlang::GetInstance();
  for (const int codePage : {932, 51932}) {
    const std::string cut = codePage == 932 ? "\x82" : "\x8F\xA1";
    std::string twoCh;
    std::string rawmode;
    for (int k = 0; k < 40; ++k) {
      const std::wstring& body = bodies[k % 4];
      const std::wstring& name = names[k / 4 % 4];
      const std::wstring date = L"2024/09/10(火) 07:22:" + std::to_wstring(10 + k) + L".16 ID:i\"d" + std::to_wstring(k % 3);
      std::string tail = k % 5 == 0 ? cut : k % 5 == 1 ? std::string("\0", 1) : "";
      twoCh += mlang.FromWide(name + L"<>sage<>" + date + L"<>" + body + L"<>" + (k == 0 ? L"題 &amp; <b>" : L""), codePage) +
               tail + (k % 7 == 3 ? "\r\n" : "\n");
      // Rawmode numbers as they come, some written with a leading zero.
      const std::wstring number = (k % 6 == 2 ? L"0" : L"") + std::to_wstring(k + 1);
      rawmode += mlang.FromWide(number + L"<>" + name + L"<>sage<>" + date + L"<>" + body, codePage) + cut +
                 mlang.FromWide(L"<>t<>ab\"c", codePage) + tail + "\n";
    }
    ParsingBoard<bbs::BaseBBS> base(codePage);
    ExpectTheLoadReadsTheWholeText(base, twoCh, codePage, false);
    ExpectTheLoadReadsTheWholeText(base, twoCh + mlang.FromWide(L"最後<>m<>d<>本文", codePage) + cut, codePage, false);
    ParsingBoard<bbs::ShitarabaBBS> shitaraba(codePage);
    ExpectTheLoadReadsTheWholeText(shitaraba, rawmode, codePage, true);
  }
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
