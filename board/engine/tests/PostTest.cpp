/*
 * Sends posts through board objects to a local test server and checks both directions: the request
 * bytes as the server logged them, and the result code, HTTP status and refusal text handed back.
 * A fixture ties a server, a desk that answers the posting path and a board opened on a thread
 * address, with the settings file served before the board is built. Further tests post through the
 * manager, where reply logging and cookies that outlast one board can be seen. The reply check,
 * the form encoder and the cookie jar are also called directly with tables of input and expected
 * output.
 */
#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include "board/engine/tests/EncodedText.h"
#include "board/engine/BBSManager.h"
#include "board/engine/BaseBBS.h"
#include "board/engine/ShitarabaBBS.h"
#include "utl/Mlang.h"
#include "utl/SyncLog.h"
#include "testing/board/BoardServer.h"
#include "testing/board/PostDesk.h"

namespace {

using qvl::testing::BoardServer;
using qvl::testing::PostDesk;
using Outcome = PostDesk::Outcome;


// Members are destroyed in reverse order, so the board and the desk go before the server they were
// set up with. status and refusal hold what the latest Post left.
struct Posting : ::testing::Test {
  BoardServer server;
  std::unique_ptr<PostDesk> desk;
  std::unique_ptr<bbs::BaseBBS> board;
  int status = 0;
  std::wstring refusal;

  // An empty referer means the thread's own address, which is what the board sends. Any other
  // value makes the desk turn the post back.
  void OpenTwoCh(const std::string& referer = "") {
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
    board = std::make_unique<bbs::BaseBBS>(server.WideUrl("/test/read.cgi/b/1700000000/"), L"ua", network::ProxySettings{}, 5000);
    desk = std::make_unique<PostDesk>(server, "/test/bbs.cgi", 932,
                                      referer.empty() ? server.Url("/test/read.cgi/b/1700000000/") : referer);
  }
  // Here the code page is 51932, EUC-JP, for the settings and the desk alike. The two path parts
  // game and 1234 return in the post body as DIR and BBS.
  void OpenShitaraba() {
    server.SetFile("/bbs/api/setting.cgi/game/1234/", Euc(L"BBS_TITLE=板\n"));
    board = std::make_unique<bbs::ShitarabaBBS>(server.WideUrl("/bbs/read.cgi/game/1234/1700000000/"), L"ua",
                                                network::ProxySettings{}, 5000);
    desk = std::make_unique<PostDesk>(server, "/bbs/write.cgi", 51932, server.Url("/bbs/read.cgi/game/1234/1700000000/"));
  }
  // Clears the outputs first, so a value left by an earlier post cannot satisfy a check on this
  // one.
  int Post(const std::wstring& name, const std::wstring& mail, const std::wstring& message) {
    status = 0;
    refusal.clear();
    return board->Post(L"ua", {}, 5000, name, mail, message, status, refusal);
  }
};

TEST_F(Posting, TwoChBodyCookieAndHeadersAreByteExact) {
  OpenTwoCh();
  ASSERT_EQ(Post(L"名無し", L"sage", L"本文 a&b\n2"), 0);
  const auto req = server.Log().Last();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.Path(), "/test/bbs.cgi");
  // The whole body has to match, so an extra or reordered field fails. Only the time is a pattern,
  // as it changes with each run. 本 is the bytes 96 7B in Shift_JIS and both are escaped, while a
  // blank becomes %20 and not a plus sign.
  const boost::regex body(
      "submit=%8F%91%82%AB%8D%9E%82%DE&FROM=%96%BC%96%B3%82%B5&mail=sage&MESSAGE=%96%7B%95%B6%20a%26b%0A2"
      "&bbs=b&key=1700000000&time=[0-9]{10,}");
  EXPECT_TRUE(boost::regex_match(req.body, body)) << req.body;
  EXPECT_EQ(req.Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
  EXPECT_EQ(req.Header("Referer").value_or(""), server.Url("/test/read.cgi/b/1700000000/"));
  // The cookie repeats name and mail in the same escaped form as the body.
  EXPECT_EQ(req.Header("Cookie").value_or(""), "NAME=%96%BC%96%B3%82%B5; MAIL=sage");
  EXPECT_EQ(req.Header("Accept-Encoding").value_or(""), "gzip");
  EXPECT_EQ(status, 200);
}

TEST_F(Posting, ShitarabaBodyInEucJpAndEmptyNameAndMail) {
  OpenShitaraba();
  ASSERT_EQ(Post(L"", L"", L"あ"), 0);
  const auto req = server.Log().Last();
  EXPECT_EQ(req.Path(), "/bbs/write.cgi");
  // Field names are upper case on this board, and an empty name or mail is still sent as a field
  // and as a cookie. あ is A4 A2 in EUC-JP.
  const boost::regex body("submit=%BD%F1%A4%AD%B9%FE%A4%E0&NAME=&MAIL=&MESSAGE=%A4%A2&DIR=game&BBS=1234&KEY=1700000000&TIME=[0-9]{10,}");
  EXPECT_TRUE(boost::regex_match(req.body, body)) << req.body;
  EXPECT_EQ(req.Header("Cookie").value_or(""), "NAME=; MAIL=");
}

TEST_F(Posting, RepliesAreClassified) {
  OpenTwoCh();
  struct Case {
    Outcome outcome;
    int result;
    std::wstring refusal;
    int status;
  };
  // A refusal arrives with HTTP status 200 and is known only from the reply text, giving -6 and
  // the word found. A reply without a marker counts as accepted, and status 500 gives -4 with no
  // word.
  const std::vector<Case> cases = {
      {Outcome::Accepted, 0, L"", 200},
      {Outcome::Error, -6, L"ERROR", 200},
      {Outcome::Cookie, -6, L"cookie", 200},
      {Outcome::FullWidthError, -6, L"ERROR", 200},
      {Outcome::Angel, -6, L"You just summoned a Ruthless Angel!", 200},
      {Outcome::NoMarker, 0, L"", 200},
      {Outcome::ServerError, -4, L"", 500},
  };
  for (const auto& c : cases) {
    desk->SetOutcome(c.outcome);
    // The outcome's number is printed on failure to show which row broke, since one board and one
    // desk serve them all.
    EXPECT_EQ(Post(L"n", L"", L"m"), c.result) << static_cast<int>(c.outcome);
    EXPECT_EQ(refusal, c.refusal) << static_cast<int>(c.outcome);
    EXPECT_EQ(status, c.status) << static_cast<int>(c.outcome);
  }
}

TEST_F(Posting, WrongRefererIsRefusedByTheStandIn) {
  // The board still sends its thread address, so the desk, expecting another one, refuses.
  OpenTwoCh("http://elsewhere/");
  EXPECT_EQ(Post(L"n", L"", L"m"), -6);
  EXPECT_EQ(refusal, L"error");
}

TEST_F(Posting, FailuresBeforeAndAfterSending) {
  OpenTwoCh();
  // This address names a board but no thread, which gives -2. Text that is no address at all gives
  // -1 below.
  board = std::make_unique<bbs::BaseBBS>(server.WideUrl("/b/"), L"ua", network::ProxySettings{}, 5000);
  EXPECT_EQ(Post(L"n", L"", L"m"), -2);
  board = std::make_unique<bbs::BaseBBS>(L"not an address", L"ua", network::ProxySettings{}, 5000);
  EXPECT_EQ(Post(L"n", L"", L"m"), -1);
  // Returns to a valid thread so that the next post does reach the server. The handler is set
  // afterwards because this call also builds a new desk for the same path.
  OpenTwoCh();
  // Status and length are in order, but the four bytes are not a gzip stream, so decoding the body
  // is what fails.
  server.SetHandler("/test/bbs.cgi", [](const qvl::testing::LoggedRequest&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\njunk");
  });
  EXPECT_EQ(Post(L"n", L"", L"m"), -5);
}

TEST(PostReply, CheckPostResponse) {
  // The marker's word is returned without the blanks around it. The word false is no refusal, yet
  // the title is still examined: a full-width ＥＲＲＯＲ there refuses the post and is reported in half
  // width.
  const std::vector<std::tuple<std::wstring, bool, std::wstring>> cases = {
      {L"<!--\t2ch_X:Error-->", false, L"Error"},
      {L"<!-- 2ch_X:COOKIE -->", false, L"COOKIE"},
      {L"<!-- 2ch_X:false --><title>ok</title>", true, L""},
      {L"<!-- 2ch_X:false --><TITLE>ＥＲＲＯＲ</TITLE>", false, L"ERROR"},
      {L"<title>書きこみました</title>", true, L""},
      {L"no markers at all", true, L""},
  };
  for (const auto& [text, ok, word] : cases) {
    std::wstring refusal;
    EXPECT_EQ(bbs::BaseBBS::CheckPostResponse(text, refusal), ok);
    EXPECT_EQ(refusal, word);
  }
}

TEST(PostReply, CharactersOutsideTheCodePageGoAsReferences) {
  // U+1F600 is 128512 in decimal and has no place in code page 932. It becomes the reference
  // &#128512; whose &, # and ; are then escaped for the form.
  EXPECT_EQ(bbs::EncodeFormText(L"a\U0001F600", 932), "a%26%23128512%3B");
  EXPECT_EQ(bbs::EncodeFormText(L"書き込む", 932), "%8F%91%82%AB%8D%9E%82%DE");
  // The explicit length of 3 puts the null inside the string. Encoding ends there, so b is not
  // sent.
  EXPECT_EQ(bbs::EncodeFormText(std::wstring(L"a\0b", 3), 932), "a");
}

}  // namespace

namespace {

TEST(PostLog, BoardBrowserLogsTheReplyAndItsHalfWidthForm) {
  BoardServer server;
  server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
  PostDesk desk(server, "/test/bbs.cgi", 932, server.Url("/test/read.cgi/b/1700000000/"));
  desk.SetOutcome(Outcome::FullWidthError);
  // Declared before the manager, which is given its address, so the log is destroyed after it.
  utl::SyncLog log;
  bbs::BBSManager manager;
  manager.SetLogPostReplies(true);
  ASSERT_TRUE(manager.OpenBoard(server.WideUrl("/test/read.cgi/b/1700000000/"), L"x", L"ua", {}, 5000, &log));
  int status = 0;
  std::wstring refusal;
  EXPECT_EQ(manager.Post(L"ua", {}, 5000, L"n", L"", L"m", status, refusal), -6);
  std::vector<utl::Log> entries;
  // Takes only entries that carry a detail, leaving aside whatever else was logged during opening
  // and posting.
  log.TakeMatching(entries, [](const utl::Log& l) { return !l.detail.empty(); });
  ASSERT_EQ(entries.size(), 2u);
  // One reply makes two entries in this order: the text with its full-width letters, then the
  // half-width form in which the refusal word can be found.
  EXPECT_EQ(entries[0].text, L"str");
  EXPECT_NE(entries[0].detail.find(L"ＥＲＲＯＲ"), std::wstring::npos);
  EXPECT_EQ(entries[1].text, L"half");
  EXPECT_NE(entries[1].detail.find(L"ERROR"), std::wstring::npos);
}

}  // namespace

namespace {

// A board that confirms a cookie: the first post gets the confirmation and its cookies, the
// next one sends them back with NAME and MAIL and goes through; they outlive the board object
// (every open makes a new one) but not the manager, which lives as long as the program.
TEST(PostCookies, AConfirmationCompletesWithTheNextPost) {
  BoardServer server;
  server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
  PostDesk desk(server, "/test/bbs.cgi", 932, server.Url("/test/read.cgi/b/1700000000/"));
  desk.SetOutcome(Outcome::ConfirmOnce);
  const std::wstring thread = server.WideUrl("/test/read.cgi/b/1700000000/");
  bbs::BBSManager manager;
  int status = 0;
  std::wstring refusal;
  ASSERT_TRUE(manager.OpenBoard(thread, L"x", L"ua", {}, 5000));
  EXPECT_EQ(manager.Post(L"ua", {}, 5000, L"名無し", L"sage", L"m", status, refusal), -6);
  EXPECT_EQ(refusal, L"cookie");
  EXPECT_EQ(server.Log().Last().Header("Cookie").value_or(""), "NAME=%96%BC%96%B3%82%B5; MAIL=sage");
  ASSERT_TRUE(manager.OpenBoard(thread, L"x", L"ua", {}, 5000));
  EXPECT_EQ(manager.Post(L"ua", {}, 5000, L"名無し", L"sage", L"m", status, refusal), 0);
  // The post's own NAME and MAIL come first, followed by the cookies stored from the confirmation.
  EXPECT_EQ(server.Log().Last().Header("Cookie").value_or(""),
            "NAME=%96%BC%96%B3%82%B5; MAIL=sage; PON=127.0.0.1; yuki=akari");

  // A second manager has none of the first one's cookies, so its post is turned back although the
  // desk has already let one through.
  bbs::BBSManager nextRun;
  ASSERT_TRUE(nextRun.OpenBoard(thread, L"x", L"ua", {}, 5000));
  EXPECT_EQ(nextRun.Post(L"ua", {}, 5000, L"", L"", L"m", status, refusal), -6);
}

TEST(PostCookies, WhatTheJarKeeps) {
  struct Case {
    std::vector<std::string> setCookies;
    std::string sent;
  };
  // A Max-Age of zero or less removes a cookie and a positive one keeps it. NAME and mail are left
  // out whatever their case. A blank or control character in a value, a blank in a name, an empty
  // name or a missing equals sign drops the cookie, while x=y;z keeps x=y because the value ends
  // at the semicolon.
  const std::vector<Case> cases = {
      {{"a=1; path=/", "b=\"two\"; HttpOnly"}, "a=1; b=\"two\""},
      {{"a=1", "a=3"}, "a=3"},                                   // a name keeps its place
      {{"a=1", "b=2", "a=; path=/"}, "b=2"},                     // an empty value removes it
      {{"a=1", "a=1; Max-Age=0"}, ""},
      {{"a=1", "a=1; max-age=-5"}, ""},
      {{"a=1; Max-Age=60"}, "a=1"},
      {{"NAME=x", "mail=y", "c=3"}, "c=3"},                     // the post sends its own
      {{"bad name=1", "v=a b", "w=a\x01", "x=y;z", "=1", "p"}, "x=y"},  // never a second header line
      {{"u=\xE3\x81\x82"}, ""},
  };
  for (const Case& c : cases) {
    bbs::PostCookieJar jar;
    // Each cookie is stored by its own call, so later entries act on what earlier ones left, as
    // successive replies would.
    for (const auto& one : c.setCookies) jar.Store(L"127.0.0.1", {one});
    EXPECT_EQ(jar.CookieText(L"127.0.0.1"), c.sent) << c.setCookies.front();
    // Cookies belong to the host that set them, so another host gets an empty text.
    EXPECT_EQ(jar.CookieText(L"example.invalid"), "");
  }
}

}  // namespace
