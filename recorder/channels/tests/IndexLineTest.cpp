/*
 * Checks the two text steps of CChannelList that turn an index body into fields: ParseIndexLine
 * cuts one line at its "<>" marks, and DecodeEntities unescapes a text in place. The parser keeps
 * no place of its own; the caller passes the same position again until it reaches the end of the
 * body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recorder/channels/ChannelList.h"

namespace {

using Texts = CChannelList::Texts;

struct Parsed {
  int separators;
  Texts texts;
};

std::vector<Parsed> ParseAll(std::wstring_view body) {
  CChannelList list;
  std::vector<Parsed> lines;
  std::size_t pos = 0;
  while (pos < body.size()) {
    // Starts empty for each line, because the parser writes only the fields a line has and older
    // texts would show through.
    Parsed p{0, {}};
    p.separators = list.ParseIndexLine(&p.texts, body, &pos);
    lines.push_back(p);
  }
  return lines;
}

// Only '<' directly followed by '>' separates, so spare marks stay in the text: "a<<>b" gives "a<"
// and "b". The count is one less than the number of fields.
TEST(IndexLine, SeparatorsAndFieldEdges) {
  struct Case {
    const wchar_t* line;
    int separators;
    std::vector<std::wstring> fields;
  } cases[] = {
      {L"a<>b<>c", 2, {L"a", L"b", L"c"}},
      {L"a<b<>c", 1, {L"a<b", L"c"}},
      {L"a<<>b", 1, {L"a<", L"b"}},
      {L"a<>>b", 1, {L"a", L">b"}},
      {L"a< >b", 0, {L"a< >b"}},
      {L"<><>", 2, {L"", L"", L""}},
      {L"", 0, {}},
  };
  for (const Case& c : cases) {
    CChannelList list;
    Texts t;
    std::size_t pos = 0;
    std::wstring_view line(c.line);
    EXPECT_EQ(list.ParseIndexLine(&t, line, &pos), c.separators) << c.line;
    for (std::size_t k = 0; k < c.fields.size(); ++k) EXPECT_EQ(t[k], c.fields[k]) << c.line;
  }
}

// A run of line ends in any mix counts as one, so blank lines between channels give no entries.
TEST(IndexLine, LineEndsOfAnyKindAndBlankLinesGiveTheSameLines) {
  for (const wchar_t* body : {L"a<>b\r\nc<>d\r\n", L"a<>b\nc<>d\n", L"a<>b\rc<>d\r",
                              L"\n\na<>b\r\n\r\n\nc<>d", L"a<>b\n\n\r\rc<>d\n\n"}) {
    std::vector<Parsed> lines = ParseAll(body);
    // A body that starts with a line end gives one empty line first.
    if (!lines.empty() && lines[0].separators == 0) lines.erase(lines.begin());
    ASSERT_EQ(lines.size(), 2u) << body;
    EXPECT_EQ(lines[0].texts[1], L"b");
    EXPECT_EQ(lines[1].texts[0], L"c");
    EXPECT_EQ(lines[1].texts[1], L"d");
  }
}

TEST(IndexLine, PositionMovesPastLineAndLineEnd) {
  CChannelList list;
  std::wstring_view body = L"a<>b\r\n\r\nc";
  std::size_t pos = 0;
  Texts t;
  list.ParseIndexLine(&t, body, &pos);
  // Four characters of text and four of line ends, so the next line starts at 8.
  EXPECT_EQ(pos, 8u);
  Texts t2;
  list.ParseIndexLine(&t2, body, &pos);
  EXPECT_EQ(pos, body.size());
  EXPECT_EQ(t2[0], L"c");
  // At the end the result is 0, the same as for a line without separators, so a loop has to test
  // the position instead.
  EXPECT_EQ(list.ParseIndexLine(&t2, body, &pos), 0);
  EXPECT_EQ(pos, body.size());
  EXPECT_EQ(list.ParseIndexLine(nullptr, body, &pos), 0);
  EXPECT_EQ(list.ParseIndexLine(&t, body, nullptr), 0);
}

// The 20th separator closes field 19. Fields 20 to 25 are dropped, but the position still moves
// past them to the end of the line.
TEST(IndexLine, OnlyTwentyFieldsAreStoredAndCounted) {
  std::wstring line;
  for (int k = 0; k < 26; ++k) line += std::to_wstring(k) + (k < 25 ? L"<>" : L"");
  CChannelList list;
  Texts t;
  std::size_t pos = 0;
  EXPECT_EQ(list.ParseIndexLine(&t, line, &pos), 20);
  EXPECT_EQ(t[0], L"0");
  EXPECT_EQ(t[19], L"19");
  EXPECT_EQ(pos, line.size());
}

// Nothing follows the last field here, so the end of the body has to store it.
TEST(IndexLine, LastLineWithoutLineEndKeepsFieldEighteen) {
  std::wstring line = L"ch<>ID<>tip<>url<>g<>d<>1<>2<>3<>FLV<>a<>t<>b<>tc<>enc<>1:00<>click<>c<>1";
  CChannelList list;
  Texts t;
  std::size_t pos = 0;
  EXPECT_EQ(list.ParseIndexLine(&t, line, &pos), 18);
  EXPECT_EQ(t[18], L"1");
  EXPECT_EQ(t[16], L"click");
}

// "&amp;" is decoded first and repeatedly, so "&amp;lt;" turns into "&lt;" and then "<". Names
// must match exactly: "&#39;" without the zero and "&AMP;" stay as they are.
TEST(Entities, DecodeInOrderAndRepeatedly) {
  struct Case {
    const wchar_t *in, *out;
  } cases[] = {
      {L"&amp;lt;b&amp;gt;", L"<b>"},
      {L"&amp;amp;", L"&"},
      {L"&amp;amp;amp;lt;", L"<"},
      {L"&lt;Free&gt;", L"<Free>"},
      {L"&quot;x&quot; &#039;y&#039;", L"\"x\" 'y'"},
      {L"&#39; &nbsp; &AMP; &Lt;", L"&#39; &nbsp; &AMP; &Lt;"},
      {L"a&&amp;b", L"a&&b"},
      {L"&lt;lt;", L"<lt;"},
      {L"", L""},
  };
  CChannelList list;
  for (const Case& c : cases) {
    std::wstring s = c.in;
    EXPECT_TRUE(list.DecodeEntities(&s));
    EXPECT_EQ(s, c.out) << c.in;
  }
  EXPECT_FALSE(list.DecodeEntities(nullptr));
}

}  // namespace
