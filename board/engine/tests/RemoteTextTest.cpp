/*
 * Feeds board markup to the sanitizers and compares the results with exact strings. The three
 * rules differ in the tags they keep: a message keeps a set of formatting tags, a name keeps bold
 * alone, and a plain field keeps none. Tables pin down each rule, and generated texts then hold
 * the fast path to the full sanitizer's results. The last tests serve thread lines from a local
 * server and load them through boards, showing that the rules reach the fields of a loaded post.
 */
#include <gtest/gtest.h>

#include <random>

#include "board/engine/tests/EncodedText.h"
#include "board/engine/BaseBBS.h"
#include "board/engine/RemoteText.h"
#include "board/engine/ShitarabaBBS.h"
#include "utl/Mlang.h"
#include "testing/board/BoardServer.h"
#include "platform/text/Utf8.h"

namespace remote_text_test {

using qvl::testing::BoardServer;

TEST(RemoteText, MessageKeepsBoardMarkupAndDisarmsTheRest) {
  // A kept tag loses attributes that are not allowed or whose value does not pass, so size=+2
  // stays and size=9 goes. Other tags vanish but leave their text, except that script, style,
  // iframe, object and template take their content along. A tag ends at the first > even inside
  // quotes, which is why the rest of the img with alt=">" comes out as escaped text. A reference
  // without digits or its semicolon has its & escaped.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L" 本文 <br> &gt;&gt;1 &amp; &quot;q&quot; &#9829; &#x2665; &hearts; ", L" 本文 <br> &gt;&gt;1 &amp; &quot;q&quot; &#9829; &#x2665; &hearts; "},
      {L"<b>b</b><i>i</i><u>u</u><s>s</s><hr><BR><br/>", L"<b>b</b><i>i</i><u>u</u><s>s</s><hr><BR><br/>"},
      {L"<font color=red size=+2>x</font>", L"<font color=red size=+2>x</font>"},
      {L"<font color=\"#ff0000\" onmouseover=\"alert(1)\">x</font>", L"<font color=\"#ff0000\">x</font>"},
      {L"<font color=\"red;background:url(x)\" size=9>x</font>", L"<font>x</font>"},
      {L"<br onclick=\"x()\">", L"<br>"},
      {L"a<script>alert(1)</script>b", L"ab"},
      {L"a<SCRIPT src=x>alert(1)</SCRIPT >b", L"ab"},
      {L"a<style>body{}</style>b<iframe src=x>in</iframe>c", L"abc"},
      {L"a<object data=x>o</object><template>t</template>b", L"ab"},
      {L"a<script>never closed", L"a"},
      {L"<img src=x onerror=alert(1)>", L""},
      {L"<a href=\"javascript:alert(1)\">click</a>", L"click"},
      {L"<div class=x>kept text</div>", L"kept text"},
      {L"<img src=x onerror=alert(1)", L"&lt;img src=x onerror=alert(1)"},
      {L"<img alt=\">\" onerror=alert(1)>", L"&quot; onerror=alert(1)&gt;"},
      {L"a < b > c \" & d &x &#; &#12", L"a &lt; b &gt; c &quot; &amp; d &amp;x &amp;#; &amp;#12"},
      {L"<!-- c -->x<!DOCTYPE html>", L"x"},
      // A kept tag's name ends at '>', '/' or a blank; run on, it is text.
      {L"<b=>x<u=>y<b==>", L"&lt;b=&gt;x&lt;u=&gt;y&lt;b==&gt;"},
      {L"</b=>x<br:x><font=red>", L"&lt;/b=&gt;x&lt;br:x&gt;&lt;font=red&gt;"},
      {L"<b\t>x</b ><br/><u class=x>", L"<b\t>x</b ><br/><u>"},
      {L"<bx>x<div=a>y", L"xy"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(bbs::SanitizeMessage(in), out) << in;
}

TEST(RemoteText, NameKeepsBoldOnlyAndPlainFieldsKeepNoTag) {
  // Tags are not balanced: a name may close bold before opening it and comes back unchanged.
  EXPECT_EQ(bbs::SanitizeName(L"名無しさん</b>◆trip<b>"), L"名無しさん</b>◆trip<b>");
  EXPECT_EQ(bbs::SanitizeName(L"<a href=\"javascript:x\">n</a><i>i</i><b onclick=x>b</b>"), L"ni<b>b</b>");
  // The run-on rule covers only tags the field keeps. Here b is one, so <b=> turns into text,
  // while i is not kept in a name and <i=> is simply removed.
  EXPECT_EQ(bbs::SanitizeName(L"<b=>n<i=>"), L"&lt;b=&gt;n");
  EXPECT_EQ(bbs::SanitizePlain(L"<b>sage</b>\"&"), L"sage&quot;&amp;");
  EXPECT_EQ(bbs::SanitizePlain(L"2024/09/10(火) 07:22:22.16"), L"2024/09/10(火) 07:22:22.16");
}


// A text the sanitizer would give back as it is is passed over by one scan, a vector of
// characters at a time: every field of every post takes that shortcut, and it must give what the
// sanitizer gives, for wide text and for the UTF-16 a post holds, wherever a tag or a reference
// falls against the scan's steps.
TEST(RemoteText, TheShortcutForTextsKeptAsTheyAreGivesWhatTheSanitizerGives) {
  using bbs::SanitizeRule;
  // Compares each text under the three rules, then again through SanitizeRes, where the name, the
  // id, the date and the message each get their own rule. A post holds date and message in UTF-16,
  // so the expected text is converted first. A failed ASSERT leaves only this lambda, and the
  // remaining texts still run.
  const auto expectSame = [](const std::wstring& text) {
    ASSERT_EQ(bbs::SanitizeMessage(text), bbs::SanitizeWholly(text, SanitizeRule::Message)) << text;
    ASSERT_EQ(bbs::SanitizeName(text), bbs::SanitizeWholly(text, SanitizeRule::Name)) << text;
    ASSERT_EQ(bbs::SanitizePlain(text), bbs::SanitizeWholly(text, SanitizeRule::Plain)) << text;
    bbs::ResInfo res;
    res.number = res.mail = res.title = res.id = res.name = text;
    res.date = res.message = qvl::text::ToUtf16(text);
    bbs::SanitizeRes(res);
    ASSERT_EQ(res.name, bbs::SanitizeWholly(text, SanitizeRule::Name)) << text;
    ASSERT_EQ(res.id, bbs::SanitizeWholly(text, SanitizeRule::Plain)) << text;
    ASSERT_EQ(res.date, qvl::text::ToUtf16(bbs::SanitizeWholly(text, SanitizeRule::Plain))) << text;
    ASSERT_EQ(res.message, qvl::text::ToUtf16(bbs::SanitizeWholly(text, SanitizeRule::Message))) << text;
  };
  // Sets tags and references that may stay beside near misses, such as <br/> with <br//> and &#12;
  // with &#;, because a shortcut that is too generous would show on the latter.
  const std::wstring edges[] = {
      L"", L"<br>", L"<BR>", L"<Br >", L"<br/>", L"<br />", L"</br>", L"<br/ >", L"<br//>", L"<br", L"<b",
      L"<b>", L"</b>", L"<B>", L"<b\t>", L"<b\n>", L"< b>", L"<bx>", L"<b1>", L"<b=>", L"<hr>", L"<i>", L"<u>",
      L"<s>", L"</s>", L"<font>", L"</font>", L"<font/>", L"<FONT >", L"<fonts>", L"<fon>", L"<font color=red>",
      L"<br onclick=x>", L"<", L">", L"\"", L"&", L"&gt;", L"&gt", L"&#12;", L"&#x1F;", L"&#;", L"&#x;",
      L"&a1;", L"&1;", L"&&gt;", L"<!-- x -->", L"<!--", L"<?x>", L"<script>x</script>", L"<a href=x>y</a>",
      L"配信<br>&gt;&gt;1 <b>名</b>", L"\U0001F600<br>", L"<<br>>", L"<br>>", L"<<br>"};
  for (const std::wstring& edge : edges) {
    // Zero to 17 characters in front move the edge through every offset of a step of up to 16
    // characters and past its end.
    for (std::size_t before = 0; before <= 17; ++before) {
      expectSame(std::wstring(before, L'a') + edge);
      // A wide filler and a trailing letter check that the scan copes with text outside ASCII and
      // does not stop at the edge.
      expectSame(std::wstring(before, L'配') + edge + L"z");
      // Two edges in one text, so a first one that passes must not hide the second.
      expectSame(edge + std::wstring(before, L' ') + edge);
    }
  }
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(53);
  // Mostly markup characters and letters of the kept tags, so that short random texts often come
  // close to real tags and references.
  const std::wstring alphabet = L"<>/\"&;#xXbBrRfontiush 1a\t=配!-";
  for (int round = 0; round < 20000; ++round) {
    std::wstring text;
    const auto length = random() % 40;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    expectSame(text);
  }
}

struct HostileDat : ::testing::Test {
  BoardServer server;
  // Serves the text as the thread's dat file in Shift_JIS, loads it through a new board and
  // returns the posts from number 1 on. The board is gone when this returns, so the list has to
  // stand on its own.
  bbs::ResShare Load(const std::wstring& dat) {
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
    server.SetFile("/b/dat/1700000000.dat", Sjis(dat));
    bbs::BaseBBS board(server.WideUrl("/test/read.cgi/b/1700000000/"), L"ua", {}, 5000);
    int status = 0;
    EXPECT_EQ(board.LoadDat(L"ua", {}, 5000, status), 0);
    bbs::ResShare list;
    int from = 1;
    board.GetResFrom(list, from);
    return list;
  }
};

TEST_F(HostileDat, RendersInertWhileOrdinaryLinesStayByteIdentical) {
  const std::wstring ordinaryName = L"名無しさん</b>◆Trip.1234<b>";
  const std::wstring ordinaryMessage = L" 普通の書き込み <br> &gt;&gt;1 http://example.com/?a=1&amp;b=2 &quot;引用&quot; ";
  // Fields are split at <> into name, mail, date with ID, message and title. The first line holds
  // only markup that boards use and must survive unchanged; the second puts unwanted markup or
  // stray quotes into its fields.
  const auto list = Load(
      ordinaryName + L"<>sage<>2024/09/10(火) 07:22:22.16 ID:+CqbuZkk0<>" + ordinaryMessage + L"<>スレ &amp; 題\n" +
      L"<a href=\"javascript:alert(1)\">名前</a><>\"mail<>2024/09/10(火) 07:22:23.16 ID:ab\"c<script>x</script><>"
      L" <script>alert(1)</script><img src=x onerror=alert(1)><iframe src=\"http://evil/\"></iframe>"
      L"<font color=red onload=x>赤</font> <b>unterminated<>\n");
  // Ends the test here if a line was lost, before the entries are indexed.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, ordinaryName);
  EXPECT_EQ(list[0].mail, L"sage");
  EXPECT_EQ(qvl::text::FromUtf16(list[0].date), L"2024/09/10(火) 07:22:22.16");
  EXPECT_EQ(list[0].id, L"+CqbuZkk0");
  EXPECT_EQ(qvl::text::FromUtf16(list[0].message), ordinaryMessage);
  EXPECT_EQ(list[0].title, L"スレ &amp; 題");

  EXPECT_EQ(list[1].name, L"名前");
  EXPECT_EQ(list[1].mail, L"&quot;mail");
  // Checks only that no markup character is left, without fixing the exact text of the ID.
  EXPECT_EQ(list[1].id.find_first_of(L"<>\""), std::wstring::npos);
  // Dropping onload makes the font tag be written anew, with quotes around red that the input
  // lacked. The open <b> is kept without a closing tag.
  EXPECT_EQ(qvl::text::FromUtf16(list[1].message), L" <font color=\"red\">赤</font> <b>unterminated");
}

TEST_F(HostileDat, ShitarabaLinesAreSanitizedToo) {
  server.SetFile("/bbs/api/setting.cgi/game/1234/", Mlang::GetInstance().FromWide(L"BBS_TITLE=板\n", 51932));
  // This board's lines start with the post number and carry the ID as a last field of its own, so
  // the quote in it has to be escaped there and not as part of the date.
  server.SetRawLine("game", "1234", "1700000000", 1,
                    Mlang::GetInstance().FromWide(L"1<>n<script>x</script><>m<>d<>a<img src=x onerror=y>b<>t<>I\"D", 51932));
  bbs::ShitarabaBBS board(server.WideUrl("/bbs/read.cgi/game/1234/1700000000/"), L"ua", {}, 5000);
  // The settings were served before the board was made, and loading makes sense only if it
  // accepted its address.
  ASSERT_TRUE(board.IsValid());
  int status = 0;
  ASSERT_EQ(board.LoadDat(L"ua", {}, 5000, status), 0);
  bbs::ResShare list;
  int from = 1;
  board.GetResFrom(list, from);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, L"n");
  EXPECT_EQ(qvl::text::FromUtf16(list[0].message), L"ab");
  EXPECT_EQ(list[0].id, L"I&quot;D");
}

}  // namespace
