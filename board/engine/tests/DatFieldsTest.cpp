// The hand readers of dat fields give what the regular expressions they replace give.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/engine/BaseBBS.h"
#include "board/engine/DatFields.h"
#include "board/engine/ResHtmlFormatter.h"
#include "board/engine/ShitarabaBBS.h"
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"

namespace {

// The expressions as the parsers used them: the reference.
std::wstring ReferenceStrip(const std::wstring& message) { return bbs::StripAnchorTagsByRegex(message); }
bool ReferenceDateId(const std::wstring& field, std::wstring& date, std::wstring& id) {
  return bbs::ReadDateIdByRegex(field, date, id);
}

// Runs one text through each hand reader and its expression. An ASSERT that fails leaves only this
// function, so a caller's loop goes on with its next text.
void ExpectSame(const std::wstring& text) {
  ASSERT_EQ(bbs::StripAnchorTags(text), ReferenceStrip(text)) << text.size();
  // Starts with a character already in it, to show that the stripped text is appended and what was
  // there is kept.
  std::u16string held = u"<";
  bbs::StripAnchorTagsToUtf16(text, held);
  ASSERT_EQ(held, u"<" + qvl::text::ToUtf16(ReferenceStrip(text))) << text.size();
  // The outputs start as "-" on both sides, so a reader that touches them on a failed match, where
  // the expression does not, is caught too.
  std::wstring date = L"-", id = L"-", refDate = L"-", refId = L"-";
  ASSERT_EQ(bbs::ReadDateId(text, date, id), ReferenceDateId(text, refDate, refId));
  ASSERT_EQ(date, refDate);
  ASSERT_EQ(id, refId);
  std::u16string heldDate = u"-";
  std::wstring heldId = L"-";
  ASSERT_EQ(bbs::ReadDateId(text, heldDate, heldId), ReferenceDateId(text, refDate, refId));
  ASSERT_EQ(heldDate, qvl::text::ToUtf16(refDate));
  ASSERT_EQ(heldId, refId);
}

TEST(DatFields, TableOfTagsAndDates) {
  const std::vector<std::wstring> cases = {
      L"", L"plain", L"<a href=\"x\">&gt;&gt;1</a>", L"<A HREF=x>1</A>", L"< a>", L"</ a >",
      L"< / a>", L"<\u3000a>", L"<\t/\na\n>", L"<ab>", L"<abbr>y</abbr>", L"<a>", L"<a", L"<a <a>",
      L"<b>x</b>", L"<br><a>", L"<a1>", L"<a-x>", L"<aİ>", L"<a\u212A>", L"<Ａ>", L"<//a>", L"<a/>",
      L"<<a>>", L"a>b<a", L"<a>>", L"<\u00C0>",
      L"2024/09/10(火) 07:22:22.16 ID:+CqbuZkk0 BE:1-2", L"2024/1/1 1:2:3", L"2024/01/02(火) 03:04:05",
      L"1/2/3", L"1/2/34:5:6", L"1/2/3 4:5", L"x1/2/3x4:5:6y ID:", L"ID:abc 1/2/3 4:5:6",
      L"1/2/3/4 5:6:7", L"12/34/5678:90:12:34", L"1/2/3\u3000\u30004:5:6\u3000z", L"9/9/9 ID:",
      L"2024/09/10 07:22:22 ID:a\u3000b", L"1/2/3\r4:5:6", L"1/2/3 4:5:6\u2028x", L"1//2/3 4:5:6",
      L"あぼーん", L"1/2/3 ID:x 4:5:6 ID:y"};
  for (const std::wstring& c : cases) ExpectSame(c);
}

// Every character of the BMP where the tag and date expressions test a class or a letter.
TEST(DatFields, EveryCharacterInEveryPosition) {
  // Needs a wchar_t wider than 16 bits: a 16-bit c would wrap to 0 and the loop would not end.
  // Zero is left out.
  for (wchar_t c = 1; c < 0x10000; ++c) {
    // Half of a surrogate pair is not a character by itself.
    if (c >= 0xD800 && c < 0xE000) continue;
    const std::wstring x(1, c);
    // The character stands in turn before the tag's letter, before the slash, as the letter
    // itself, right after it, and before, inside and after a date.
    for (const std::wstring& t : {L"<" + x + L"a>", L"<" + x + L"/a>", L"<" + x + L">", L"<a" + x + L">",
                                  L"<" + x + L" a>", L"1/2/3" + x + L"4:5:6 ID:" + x + L"z",
                                  L"1/2/3 4:5:6" + x + L" ", x + L"1/2/3 4:5:6"})
      ExpectSame(t);
  }
}

TEST(DatFields, RandomTexts) {
  // The seed is fixed, so each run makes the same texts and a failure can be repeated.
  std::mt19937 random(11);
  // Only characters that tags, dates and IDs are made of, plus a few ordinary ones, so that near
  // misses come up often in texts of 0 to 23 characters.
  const std::wstring alphabet = L"<>/aAbB 1234:/\u3000ID\t配信x";
  for (int round = 0; round < 20000; ++round) {
    std::wstring s;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    ExpectSame(s);
  }
}

// Dat lines of both board kinds, written in both code pages, read back through the parsers
// give what the expressions give.
TEST(DatFields, DatLinesOfBothBoardKindsInBothCodePages) {
  bbs::BaseBBS base(L"", L"", {}, 1000);
  bbs::ShitarabaBBS shitaraba(L"", L"", {}, 1000);
  std::wstring twoCh, jbbs;
  for (int i = 1; i <= 50; ++i) {
    const std::wstring n = std::to_wstring(i);
    // An anchor with its closing tag, an upper-case anchor that is never closed and a <B> that has
    // to stay, around characters of one and two columns that both code pages can write.
    const std::wstring message = L" <a href=\"../test/read.cgi/news/1/" + n +
                                 L"\" target=\"_blank\">&gt;&gt;" + n + L"</a> <br> 配信～①㈱髙ｽﾚ <B>b</B> <A HREF=x>";
    // Here the date and the ID share the third field and the message is the fourth. In the other
    // format below, a number comes first, the message is the fifth field and the ID has a field of
    // its own at the end.
    twoCh += L"名無し<>sage<>2024/09/" + n + L"(火) 07:22:" + n + L".16 ID:Ab" + n + L"<>" + message +
             L"<>" + (i == 1 ? L"スレ" : L"") + L"\n";
    jbbs += n + L"<>名無し<>sage<>2024/01/02(火) 03:04:05<>" + message + L"<>" +
            (i == 1 ? L"題" : L"") + L"<>ID" + n + L"\n";
  }
  for (const int codePage : {qvl::text::kCodePageShiftJis, qvl::text::kCodePageEucJp}) {
    std::string bytes;
    for (const std::wstring* text : {&twoCh, &jbbs}) {
      ASSERT_TRUE(qvl::text::EncodeCodePage(codePage, *text, bytes, true));
      std::wstring decoded, reference;
      ASSERT_TRUE(qvl::text::DecodeCodePage(codePage, bytes, decoded, true));
      ASSERT_TRUE(qvl::text::DecodeCodePageWithIcu(codePage, bytes, reference, true));
      // The decoder must agree with ICU and also give back the text that was encoded; otherwise
      // the parsers below would be tested on damaged lines.
      ASSERT_EQ(decoded, reference);
      ASSERT_EQ(decoded, *text);
      int lines = 0;
      // An ASSERT that fails in here returns from the lambda alone, before the line is counted, so
      // the count of 50 below fails as well.
      bbs::BaseBBS::SplitLines(decoded, [&](const std::wstring& line) {
        bbs::ResInfo res;
        if (text == &twoCh) {
          ASSERT_TRUE(base.ParseResLine(res, line));
          const auto p = bbs::BaseBBS::SplitFields(line);
          std::wstring date, id;
          ASSERT_TRUE(ReferenceDateId(p[2], date, id));
          EXPECT_EQ(qvl::text::FromUtf16(res.date), date);
          EXPECT_EQ(res.id, id);
          EXPECT_EQ(qvl::text::FromUtf16(res.message), ReferenceStrip(p[3]));
        } else {
          ASSERT_TRUE(shitaraba.ParseResLine(res, line));
          EXPECT_EQ(qvl::text::FromUtf16(res.message), ReferenceStrip(bbs::BaseBBS::SplitFields(line)[4]));
        }
        EXPECT_EQ(res.message.find(u"<a"), std::u16string::npos);
        ++lines;
      });
      EXPECT_EQ(lines, 50);
    }
  }
}

}  // namespace

namespace {

// Every link the scanner finds, as "begin-end:kind", and the same by the regex.
std::wstring Links(const std::wstring& text, bool byRegex) {
  std::wstring out;
  bbs::LinkMatch m;
  std::size_t from = 0;
  // Each search starts where the last link ended, which ends the loop only because a match is
  // never empty. The kind is written next to the range, so a right range with a wrong kind still
  // differs.
  while (byRegex ? bbs::FindLinkByRegex(text, from, m) : bbs::FindLink(text, from, m)) {
    out += std::to_wstring(m.begin) + L"-" + std::to_wstring(m.end) + L":" + std::to_wstring(m.kind) + L" ";
    from = m.end;
  }
  return out;
}

TEST(DatFields, LinkScannerFindsWhatTheLinkExpressionFinds) {
  for (const std::wstring text :
       {L"", L"http://example.com/a?b=1 配信", L"ttp://x", L"://x", L"a:/x", L"a:// ", L"xID:abcdefgh",
        L"ID:abcdefghO", L"ID:abcdefg", L"ID:abcdefgh0Q", L"&gt;&gt;1-2,3", L"＞＞１－３，５", L"&gt;&gt;x",
        L"&gt;&gt;&gt;1", L"&gt;1-", L"&gt;1,", L"&gt;1--2", L"ID://x", L"h_t:p://a:b", L"&gt&gt;1",
        L"<a href=\"../test/read.cgi/news/1/2\" target=\"_blank\">&gt;&gt;2</a>"})
    ASSERT_EQ(Links(text, false), Links(text, true)) << text.size();
  std::mt19937 random(3);
  // Entities and prefixes are present both whole and in parts: "&" followed by "gt;" makes a full
  // reference, and "I", "D", ":" may or may not join into an ID mark.
  const std::vector<std::wstring> pieces = {L"h", L"ttp", L":", L"/", L"//", L"&gt;", L"&", L"gt;", L"＞",
                                            L"1", L"２", L"-", L"－", L",", L"，", L"ID:", L"I", L"D",
                                            L"abcdefgh", L"O", L"0", L" ", L"配", L"_", L".", L"!", L"\u3000"};
  for (int round = 0; round < 30000; ++round) {
    std::wstring s;
    const int count = static_cast<int>(random() % 14);
    for (int i = 0; i < count; ++i) s += pieces[random() % pieces.size()];
    ASSERT_EQ(Links(s, false), Links(s, true)) << round;
  }
}

// The searches a line is cut with read several characters at a time: the sought character or
// "<>" at every place of lines of every length, from every start, against the library's find.
TEST(DatFields, SearchesOfALineFromEveryStart) {
  for (std::size_t length = 0; length <= 40; ++length) {
    // When at equals length no "<" is placed, which covers the search that finds nothing.
    for (std::size_t at = 0; at <= length; ++at) {
      std::wstring line;
      // The filler has a ">" at every third place, so a lone ">" is common and must not pass for a
      // separator. With at = 1 and a length of 3 or more, the "<" meets the filler's ">" at 2 and
      // even the plain line holds a "<>".
      for (std::size_t k = 0; k < length; ++k) line.push_back(k % 3 == 0 ? L'あ' : k % 3 == 1 ? L'-' : L'>');
      if (at < length) line[at] = L'<';
      std::wstring pair = line;
      if (at + 1 < length) pair[at + 1] = L'>';
      // Characters a byte or a unit from the sought ones.
      std::wstring near = line;
      for (wchar_t& c : near)
        if (c == L'<') c = static_cast<wchar_t>(0x1003C);
      // Goes one past the end of the line: a start beyond the text must give npos, as find does,
      // and not read outside it.
      for (std::size_t from = 0; from <= length + 1; ++from) {
        for (const std::wstring& text : {line, pair, near}) {
          ASSERT_EQ(bbs::FindInLine(text, L'<', from), text.find(L'<', from)) << length << " " << at << " " << from;
          ASSERT_EQ(bbs::FindInLine(text, L'>', from), text.find(L'>', from)) << length << " " << at << " " << from;
          ASSERT_EQ(bbs::FindFieldSeparator(text, from), text.find(L"<>", from)) << length << " " << at << " " << from;
        }
      }
    }
  }
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 70);
    // Nine characters to pick from, two of them line feeds. 0x8A is a line feed with its high bit
    // set and 0x0B is one above it, values that a count done on several bytes at once could take
    // for a line feed.
    for (int i = 0; i < length; ++i) bytes.push_back("\n\n\r\x8a\x0b\x8a\xff\x01x"[random() % 9]);
    const std::size_t from = random() % 8;
    // The start can be greater than a short text's size, and substr would throw there, so it is
    // held to the size.
    const std::string_view tail = std::string_view(bytes).substr(std::min<std::size_t>(from, bytes.size()));
    ASSERT_EQ(bbs::CountLineFeeds(tail), static_cast<std::size_t>(std::count(tail.begin(), tail.end(), '\n')));
    std::wstring line(bytes.begin(), bytes.end());
    // The same random bytes serve the separator search: "\n\r" turns into "<>". Here the start is
    // passed on as it is, past the end included.
    for (wchar_t& c : line) c = c == L'\n' ? L'<' : c == L'\r' ? L'>' : c;
    ASSERT_EQ(bbs::FindFieldSeparator(line, from), line.find(L"<>", from));
  }
  // Over a million line feeds in a row, so a count kept in small lanes would overflow if it were
  // not added up in time.
  const std::string large(1 << 20, '\n');
  EXPECT_EQ(bbs::CountLineFeeds(large), large.size());
}

}  // namespace
