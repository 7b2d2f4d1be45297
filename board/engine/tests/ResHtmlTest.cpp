/*
 * Checks three steps around links in a post: turning message text into HTML, reading an anchor
 * range, and reading a link's class back into a target. The formatter rewrites the message in
 * place and appends to two lists, the URLs and the anchor ranges. The class text it writes, such
 * as "anchor:3-1", has the same form the parser takes, so the two tables should change together.
 */
#include <gtest/gtest.h>

#include "board/engine/LinkTarget.h"
#include "board/engine/ResHtmlFormatter.h"

namespace res_html_test {

using bbs::Range;

struct Converted {
  std::wstring message;
  std::vector<std::wstring> urls;
  std::vector<Range> anchors;
};

// The formatter works on its arguments in place, so the message is copied into the result first.
// The name is passed apart and can only show up in the anchors.
Converted Convert(const std::wstring& message, const std::wstring& name = L"") {
  Converted c{message, {}, {}};
  bbs::FormatResHtml(name, c.message, c.urls, c.anchors);
  return c;
}

// The class holds the range as typed, without the leading marks: "&gt;&gt;3-1" gives "anchor:3-1",
// and full-width digits stay full-width. Only the collected Range is converted and put in order.
std::wstring A(const std::wstring& range, const std::wstring& text) {
  return L"<a class=\"anchor:" + range + L"\" href=\"\">" + text + L"</a>";
}

TEST(MessageToHtml, LinkForms) {
  struct Case {
    std::wstring in;
    std::wstring out;
    std::vector<std::wstring> urls;
    std::vector<Range> anchors;
  };
  // At most two marks join a link, so a third stays outside as text. Shortened schemes are
  // completed in the href while the visible text stays as typed. A ninth ID character is kept when
  // it is O but dropped when it is P. The quote case takes eight characters, "ab&quot;", and then
  // escapes the ampersand.
  const std::vector<Case> cases = {
      {L" 本文 <br> &amp; &quot;x&quot; ", L" 本文 <br> &amp; &quot;x&quot; ", {}, {}},
      {L"&gt;1", A(L"1", L"&gt;1"), {}, {{1, 1}}},
      {L"&gt;&gt;&gt;1", L"&gt;" + A(L"1", L"&gt;&gt;1"), {}, {{1, 1}}},
      {L"\xFF1E\xFF1E\xFF11\xFF12", A(L"\xFF11\xFF12", L"\xFF1E\xFF1E\xFF11\xFF12"), {}, {{12, 12}}},
      {L"&gt;&gt;3-1", A(L"3-1", L"&gt;&gt;3-1"), {}, {{1, 3}}},
      {L"&gt;&gt;1,3-5", A(L"1", L"&gt;&gt;1") + L"," + A(L"3-5", L"3-5"), {}, {{1, 1}, {3, 5}}},
      {L"&gt;&gt;1-100000", A(L"1-100000", L"&gt;&gt;1-100000"), {}, {{1, 100000}}},
      {L"ttp://a.b/c", L"<a href=\"http://a.b/c\">ttp://a.b/c</a>", {L"http://a.b/c"}, {}},
      {L"tps://x", L"<a href=\"https://x\">tps://x</a>", {L"https://x"}, {}},
      {L"ftp://x/y", L"<a href=\"http://x/y\">ftp://x/y</a>", {L"http://x/y"}, {}},
      {L"mailto://x HTTP://x", L"mailto://x HTTP://x", {}, {}},
      {L"http://h/a(b) c", L"<a href=\"http://h/a\">http://h/a</a>(b) c", {L"http://h/a"}, {}},
      {L"http://h/aあ", L"<a href=\"http://h/a\">http://h/a</a>あ", {L"http://h/a"}, {}},
      {L"http://h/?a=1&amp;b=2", L"<a href=\"http://h/?a=1&amp;b=2\">http://h/?a=1&amp;b=2</a>",
       {L"http://h/?a=1&amp;b=2"}, {}},
      {L"http://h/&gt;&gt;1", L"<a href=\"http://h/&gt;&gt;1\">http://h/&gt;&gt;1</a>", {L"http://h/&gt;&gt;1"}, {}},
      {L"javascript://x", L"javascript://x", {}, {}},
      {L"ID:abcdefghO", L"<a class=\"id:abcdefghO\" href=\"\">ID:</a>abcdefghO", {}, {}},
      {L"ID:abcdefghP", L"<a class=\"id:abcdefgh\" href=\"\">ID:</a>abcdefghP", {}, {}},
      {L"ID:???", L"ID:???", {}, {}},
      {L"id:abcdefgh", L"id:abcdefgh", {}, {}},
      // A quote or tag character in an ID never leaves the class attribute.
      {L"ID:ab&quot;cdef", L"<a class=\"id:ab&amp;quot;\" href=\"\">ID:</a>ab&quot;cdef", {}, {}},
  };
  for (const auto& c : cases) {
    const auto r = Convert(c.in);
    EXPECT_EQ(r.message, c.out) << c.in;
    EXPECT_EQ(r.urls, c.urls) << c.in;
    EXPECT_EQ(r.anchors, c.anchors) << c.in;
  }
}

TEST(MessageToHtml, NameThatIsANumberIsCollectedAfterTheMessage) {
  EXPECT_EQ(Convert(L"&gt;&gt;3", L"  12 ").anchors, (std::vector<Range>{{3, 3}, {12, 12}}));
  // The whole name has to be a number; a trailing letter is enough to leave it out.
  EXPECT_TRUE(Convert(L"x", L"12a").anchors.empty());
  // Full-width digits do not count in a name, although they do in a message anchor.
  EXPECT_TRUE(Convert(L"x", L"\xFF11\xFF12").anchors.empty());
  EXPECT_EQ(Convert(L"x", L"12").message, L"x");
}

TEST(MessageToHtml, ParseAnchorRange) {
  // The ends come out in ascending order, and the 4 in "1-9-4" changes nothing. A missing start
  // reads as 0, a missing end repeats the start, text that is no number gives 0, and a number too
  // large for int stops at 2147483647.
  const std::vector<std::pair<std::wstring, Range>> cases = {
      {L"5", {5, 5}},   {L"3-5", {3, 5}},  {L"\xFF15\xFF0D\xFF13", {3, 5}}, {L"1-9-4", {1, 9}},
      {L"-5", {0, 5}},  {L"5-", {5, 5}},   {L"99999999999", {2147483647, 2147483647}}, {L"x", {0, 0}},
  };
  for (const auto& [text, range] : cases) {
    // No case expects -7, so an output left unwritten would show.
    Range r{-7, -7};
    ASSERT_TRUE(bbs::ParseAnchorRange(text, r)) << text;
    EXPECT_EQ(r, range) << text;
  }
  Range r{-7, -7};
  // Only empty text is refused here, and a refusal must leave the caller's range as it was.
  EXPECT_FALSE(bbs::ParseAnchorRange(L"", r));
  EXPECT_EQ(r, (Range{-7, -7}));
}

TEST(LinkClasses, Parse) {
  struct Case {
    std::wstring text;
    bool ok;
    bbs::LinkTarget expect;
  };
  // Each builder sets one flag and its value. The rest stay at their defaults, so the comparisons
  // below also fail if a parse fills in a second kind.
  auto anchor = [](int a, int b) { bbs::LinkTarget t; t.isAnchor = true; t.range = {a, b}; return t; };
  auto id = [](std::wstring v) { bbs::LinkTarget t; t.isId = true; t.id = std::move(v); return t; };
  auto ref = [](int n) { bbs::LinkTarget t; t.isRef = true; t.refNumber = n; return t; };
  auto url = [](std::wstring v) { bbs::LinkTarget t; t.isUrl = true; t.url = std::move(v); return t; };
  // The prefix is case-sensitive and may stand among other class words. "anchor:" with nothing
  // behind it fails, whereas "ref:x" succeeds with number 0.
  const std::vector<Case> cases = {
      {L"anchor:12", true, anchor(12, 12)},
      {L"anchor:\xFF13\xFF0D\xFF11", true, anchor(1, 3)},
      {L"anchor:5-2", true, anchor(2, 5)},
      {L"anchor:", false, {}},
      {L"id:Xy7zQ9w2", true, id(L"Xy7zQ9w2")},
      {L"ref:\xFF11\xFF15", true, ref(15)},
      {L"ref:x", true, ref(0)},
      {L"res-link anchor:7 other", true, anchor(7, 7)},
      {L"ID:abc", false, {}},
      {L"https://host/path", true, url(L"https://host/path")},
      {L"", false, {}},
  };
  for (const auto& c : cases) {
    // A fresh target for every case: the refused texts expect a default one, so a failed parse
    // must not leave part of a result behind.
    bbs::LinkTarget t;
    EXPECT_EQ(bbs::ParseLinkClass(c.text, t), c.ok) << c.text;
    EXPECT_EQ(t.isAnchor, c.expect.isAnchor) << c.text;
    EXPECT_EQ(t.range, c.expect.range) << c.text;
    EXPECT_EQ(t.isId, c.expect.isId) << c.text;
    EXPECT_EQ(t.id, c.expect.id) << c.text;
    EXPECT_EQ(t.isRef, c.expect.isRef) << c.text;
    EXPECT_EQ(t.refNumber, c.expect.refNumber) << c.text;
    EXPECT_EQ(t.isUrl, c.expect.isUrl) << c.text;
    EXPECT_EQ(t.url, c.expect.url) << c.text;
  }
}

}  // namespace
