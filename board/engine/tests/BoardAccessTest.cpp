/*
 * Runs the board classes and the HTTP client against a test server and checks both what the board
 * holds afterwards and which requests were logged. Making a board already fetches its settings, so
 * the server's files are put in place first; a thread is then read with LoadSubject, LoadDat and
 * GetResFrom, in that order. The loads answer 0 for new data, 1 for nothing new and a negative
 * number for a failure: -2 without a thread, -3 on a timeout, -4 on an error status, -5 on a body
 * that cannot be used.
 */
#include <gtest/gtest.h>

#include "board/engine/tests/EncodedText.h"
#include "board/engine/BBSManager.h"
#include "board/engine/BaseBBS.h"
#include "board/engine/HttpClient.h"
#include "board/engine/ShitarabaBBS.h"
#include "utl/Mlang.h"
#include "utl/SyncLog.h"
#include "testing/board/BoardServer.h"
#include "platform/text/Utf8.h"

namespace {

using qvl::testing::BoardServer;


// Builds one dat line: name, mail, date with ID, message and title, parted by "<>". It has no
// number field, so a post's number comes from its line's position. For n = 3 the seconds are 13
// and the ID is "id0" (3 % 3); the seconds stay within 10 to 49 and so keep two digits. Characters
// such as ① and 髙 are in code page 932 but not in plain Shift_JIS, so a decode with the narrower
// table would show.
std::string DatLine(int n, const std::wstring& title = L"") {
  return Sjis(L"名無しさん<>sage<>2024/09/10(火) 07:22:" + std::to_wstring(10 + n % 40) + L".16 ID:id" +
              std::to_wstring(n % 3) + L"<> 本文" + std::to_wstring(n) + L" ～①㈱髙ｽﾚ <>" + title) +
         "\n";
}

// Has to match kWideUa below: the board is given the wide text, and the logged header is compared
// with this one.
constexpr const char* kUa = "Monazilla/1.00 (QVLBrowser/1.00)";
const std::wstring kWideUa = L"Monazilla/1.00 (QVLBrowser/1.00)";

// A 2ch-style board with two threads; the first has five posts, both by the list's count and in
// its dat. The member dat keeps the bytes first served, for tests that compare sizes or put the
// file back.
struct TwoChBoard : ::testing::Test {
  BoardServer server;
  std::string dat;
  void SetUp() override {
    server.SetFile("/news/SETTING.TXT", Sjis(L"BBS_TITLE=ニュース板\r\nBBS_NONAME_NAME=名無しさん\nBBS_TITLE=二度目\n"));
    server.SetFile("/news/subject.txt", Sjis(L"1700000000.dat<>テスト &amp; スレ (5)\n1700000001.dat<>別スレ (1)\n"));
    for (int i = 1; i <= 5; ++i) dat += DatLine(i, i == 1 ? L"テスト &amp; スレ" : L"");
    server.SetFile("/news/dat/1700000000.dat", dat);
  }
  // The constructor requests SETTING.TXT, so server options set before this call affect that
  // request as well.
  std::unique_ptr<bbs::BaseBBS> Open(const std::string& path) {
    return std::make_unique<bbs::BaseBBS>(server.WideUrl(path), kWideUa, network::ProxySettings{}, 5000);
  }
  int Load(bbs::BaseBBS& b) {
    int status = 0;
    return b.LoadDat(kWideUa, {}, 5000, status);
  }
};

TEST_F(TwoChBoard, RecognisesThreadAddressAndLoadsSettings) {
  auto b = Open("/test/read.cgi/news/1700000000/50-100");
  ASSERT_TRUE(b->IsValid());
  const auto& info = b->Info();
  EXPECT_EQ(info.site.board, L"news");
  EXPECT_EQ(info.key, L"1700000000");
  // The post range "50-100" of the opened address is not kept in the thread's own address.
  EXPECT_EQ(info.threadUrl, server.WideUrl("/test/read.cgi/news/1700000000/"));
  EXPECT_EQ(info.site.boardUrl, server.WideUrl("/news/"));
  EXPECT_EQ(info.site.boardTitle, L"ニュース板");  // CR dropped, the first of two values kept
  EXPECT_EQ(info.site.defaultName, L"名無しさん");
  EXPECT_EQ(info.site.codePage, 932);
  // Nothing has been loaded explicitly yet, so the last request is the one the constructor made.
  const auto req = server.Log().Last();
  EXPECT_EQ(req.Path(), "/news/SETTING.TXT");
  EXPECT_EQ(req.Header("User-Agent").value_or(""), kUa);
  EXPECT_EQ(req.Header("Accept-Encoding").value_or(""), "gzip");
}

// Tried here are a thread address without a key, one with a space, one with a line break, which
// would split the request's header lines, and a text without a scheme. The empty log shows that
// they are turned down before a request goes out.
TEST_F(TwoChBoard, RefusesUnusableAddresses) {
  EXPECT_FALSE(Open("/test/read.cgi/news/")->IsValid());
  EXPECT_FALSE(bbs::BaseBBS(server.WideUrl("/news/ x"), kWideUa, {}, 5000).IsValid());
  EXPECT_FALSE(bbs::BaseBBS(server.WideUrl("/news/\r\nX:1"), kWideUa, {}, 5000).IsValid());
  EXPECT_FALSE(bbs::BaseBBS(L"no address", kWideUa, {}, 5000).IsValid());
  EXPECT_EQ(server.Log().Count(), 0u);
}

TEST_F(TwoChBoard, ThreadListAndDifferentialReload) {
  auto b = Open("/news/");
  int status = 0;
  ASSERT_EQ(b->LoadSubject(kWideUa, {}, 5000, status), 0);
  ASSERT_EQ(b->Threads().size(), 2u);
  EXPECT_EQ(b->Threads()[0].title, L"テスト & スレ");
  EXPECT_EQ(b->Threads()[0].number, L"1");
  EXPECT_EQ(b->Threads()[1].count, 1);
  // A key that is not in the loaded list is refused, so the list has to be there before a thread
  // is chosen.
  EXPECT_FALSE(b->SetThread(L"999"));
  ASSERT_TRUE(b->SetThread(L"1700000000"));
  // This count is the "(5)" of the thread list; the dat has not been read yet.
  EXPECT_EQ(b->Info().resCount, 5);

  ASSERT_EQ(Load(*b), 0);
  bbs::ResShare list;
  // An in-out argument: it goes in as the first number wanted and comes back as 0 when the list is
  // the whole thread and replaces what the caller has, as after this first load.
  int from = 1;
  ASSERT_TRUE(b->GetResFrom(list, from));
  EXPECT_EQ(from, 0);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].number, L"1");
  EXPECT_EQ(qvl::text::FromUtf16(list[0].message), L" 本文1 ～①㈱髙ｽﾚ ");
  EXPECT_EQ(list[2].id, L"id0");
  // Counts the raw Shift_JIS bytes, not the decoded text; the next range request is worked out
  // from this size.
  EXPECT_EQ(b->HeldBytes(), dat.size());

  // Nothing new: the server answers 304 to the If-Modified-Since.
  EXPECT_EQ(Load(*b), 1);

  std::string more;
  for (int i = 6; i <= 8; ++i) more += DatLine(i);
  server.AppendFile("/news/dat/1700000000.dat", more);
  server.Log().Clear();
  ASSERT_EQ(Load(*b), 0);
  const auto req = server.Log().Last();
  // The range starts on the last byte held, not after it: with 400 bytes held it would be
  // "bytes=399-". The overlapping byte must still be the line feed that ended the last post, which
  // shows that the file has merely grown. The offsets count uncompressed bytes, so gzip is not
  // asked for.
  EXPECT_EQ(req.Header("Range").value_or(""), "bytes=" + std::to_string(dat.size() - 1) + "-");
  EXPECT_FALSE(req.Header("Accept-Encoding").has_value());
  EXPECT_TRUE(req.Header("If-Modified-Since").has_value());
  list.clear();
  from = 6;
  ASSERT_TRUE(b->GetResFrom(list, from));
  ASSERT_EQ(list.size(), 3u);
  // Numbering goes on from the five posts held, although the reply carried just the new lines.
  EXPECT_EQ(list[0].number, L"6");
  EXPECT_EQ(list[2].number, L"8");
  EXPECT_EQ(b->Info().resCount, 8);
}

// The posts from a number on, on every call: shared while their taker holds them, and read
// again from the lines held once it has let them go (merged them).
TEST_F(TwoChBoard, PostsFromANumberOnEveryCall) {
  auto b = Open("/test/read.cgi/news/1700000000/");
  int status = 0;
  ASSERT_EQ(b->LoadSubject(kWideUa, {}, 5000, status), 0);
  ASSERT_EQ(Load(*b), 0);
  auto numbers = [](const bbs::ResShare& list) {
    std::wstring out;
    for (std::size_t i = 0; i < list.size(); ++i) out += list[i].number + L" ";
    return out;
  };
  bbs::ResShare first;
  int from = 1;
  ASSERT_TRUE(b->GetResFrom(first, from));
  EXPECT_EQ(from, 0);
  // A second taker while the first still holds its list, which is what makes the two share posts.
  bbs::ResShare second;
  from = 2;
  ASSERT_TRUE(b->GetResFrom(second, from));
  EXPECT_EQ(numbers(second), L"2 3 4 5 ");
  EXPECT_EQ(&second[0], &first[1]);  // the same post, not a copy
  std::vector<bbs::ResInfo> merged;
  // Both lists have to give up their posts here; while one still held them, the reads below would
  // not show that posts can be rebuilt from the lines held.
  first.TakeInto(merged);
  second.TakeInto(merged);

  std::string more;
  for (int i = 6; i <= 7; ++i) more += DatLine(i);
  server.AppendFile("/news/dat/1700000000.dat", more);
  ASSERT_EQ(Load(*b), 0);
  // The first pass's list goes out of scope before the second pass, so the same posts have to come
  // back after they were let go once more.
  for (int pass = 0; pass < 2; ++pass) {
    bbs::ResShare list;
    from = 4;
    ASSERT_TRUE(b->GetResFrom(list, from));
    EXPECT_EQ(from, 4);
    EXPECT_EQ(numbers(list), L"4 5 6 7 ") << pass;
    EXPECT_EQ(qvl::text::FromUtf16(list[0].message), L" 本文4 ～①㈱髙ｽﾚ ");
    // One past the last post, 7. The list still holds four posts from the call above, so the call
    // itself has to empty it.
    from = 8;
    ASSERT_TRUE(b->GetResFrom(list, from));
    EXPECT_TRUE(list.empty());
  }
}

TEST_F(TwoChBoard, EditedDatFallsBackToFullFetch) {
  auto b = Open("/test/read.cgi/news/1700000000/");
  int status = 0;
  ASSERT_EQ(b->LoadSubject(kWideUa, {}, 5000, status), 0);
  ASSERT_EQ(Load(*b), 0);
  bbs::ResShare list;
  int from = 0;
  b->GetResFrom(list, from);

  // Post 2 deleted: the byte before the held end is no longer a line feed.
  std::string edited = DatLine(1, L"テスト &amp; スレ") + Sjis(L"あぼーん<>あぼーん<>あぼーん<>あぼーん<>\n");
  for (int i = 3; i <= 7; ++i) edited += DatLine(i);
  // The new post 2 is shorter than the old one, which pulls the later lines forward: the end of
  // the held bytes now falls inside post 6.
  server.SetFile("/news/dat/1700000000.dat", edited);
  server.Log().Clear();
  ASSERT_EQ(Load(*b), 0);
  const auto log = server.Log().All();
  // The first request asks for a range and gets a byte that is not a line feed; the second then
  // fetches the whole file without a range.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].Header("Range").has_value());
  EXPECT_FALSE(log[1].Header("Range").has_value());
  list.clear();
  // Just the posts from 6 are asked for, but the earlier ones have changed too, so all seven come
  // back.
  from = 6;
  ASSERT_TRUE(b->GetResFrom(list, from));
  EXPECT_EQ(from, 0);  // replaced as a whole
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(qvl::text::FromUtf16(list[1].date), L"あぼーん");
  EXPECT_EQ(b->HeldBytes(), edited.size());
}

TEST_F(TwoChBoard, RangeAnswersThatForceFullFetch) {
  struct Case {
    BoardServer::RangeMode mode;
    std::size_t requests;
  };
  // Both modes cost two requests: the range request, refused with 416 or answered with a plain
  // 200, and then the full fetch.
  for (const Case c : {Case{BoardServer::RangeMode::Refuse416, 2u}, Case{BoardServer::RangeMode::Full200, 2u}}) {
    auto b = Open("/test/read.cgi/news/1700000000/");
    int status = 0;
    b->LoadSubject(kWideUa, {}, 5000, status);
    ASSERT_EQ(Load(*b), 0);
    // The 9 shows up in the line's text alone; by its position this is post 6, as the count below
    // expects.
    server.AppendFile("/news/dat/1700000000.dat", DatLine(9));
    auto options = server.GetOptions();
    options.range = c.mode;
    server.SetOptions(options);
    server.Log().Clear();
    EXPECT_EQ(Load(*b), 0);
    EXPECT_EQ(server.Log().Count(), c.requests);
    EXPECT_EQ(b->Info().resCount, 6);
    // The next case opens a new board on the same server, so it needs the default options and the
    // five-post file again.
    server.SetOptions({});
    server.SetFile("/news/dat/1700000000.dat", dat);
  }
}

TEST_F(TwoChBoard, FailuresKeepTheStore) {
  auto b = Open("/test/read.cgi/news/1700000000/");
  int status = 0;
  b->LoadSubject(kWideUa, {}, 5000, status);
  ASSERT_EQ(Load(*b), 0);
  const auto held = b->HeldBytes();
  // There is a sixth post to fetch from here on, so a failed load that still changed the store
  // would show in the byte or post count.
  server.AppendFile("/news/dat/1700000000.dat", DatLine(6));

  BoardServer::Options o;
  o.failStatus = 503;
  server.SetOptions(o);
  // An error status ends the load with -4; the next failure, a gzip body cut short, gives -5
  // instead.
  EXPECT_EQ(Load(*b), -4);
  o = {};
  o.cutGzip = true;
  o.range = BoardServer::RangeMode::Refuse416;  // forces the gzip-compressed full fetch
  server.SetOptions(o);
  EXPECT_EQ(Load(*b), -5);
  EXPECT_EQ(b->HeldBytes(), held);
  EXPECT_EQ(b->Info().resCount, 5);
  // Ranges are still refused, so this load succeeds through the full fetch that failed just
  // before.
  o.cutGzip = false;
  server.SetOptions(o);
  EXPECT_EQ(Load(*b), 0);
  EXPECT_EQ(b->Info().resCount, 6);

  // An unchanged settings file answers 304 and keeps what was read.
  EXPECT_EQ(b->LoadSetting(kWideUa, {}, 5000, status), 1);
  EXPECT_EQ(status, 304);
  EXPECT_EQ(b->Info().site.boardTitle, L"ニュース板");
}

TEST_F(TwoChBoard, RangeReplyOfOnlyTheLineFeedIsNothingNew) {
  auto b = Open("/test/read.cgi/news/1700000000/");
  int status = 0;
  b->LoadSubject(kWideUa, {}, 5000, status);
  ASSERT_EQ(Load(*b), 0);
  BoardServer::Options o;
  // Without this the unchanged file would be answered with 304. Now the range from the last held
  // byte brings exactly one byte, the line feed, and that has to count as nothing new.
  o.ignoreIfModifiedSince = true;
  server.SetOptions(o);
  EXPECT_EQ(Load(*b), 1);
  EXPECT_EQ(server.Log().Last().Header("Range").value_or(""), "bytes=" + std::to_string(dat.size() - 1) + "-");
}

TEST_F(TwoChBoard, PlainAndGzipBodiesAndSlowServer) {
  for (const bool gzip : {true, false}) {
    BoardServer::Options o;
    o.gzip = gzip;
    server.SetOptions(o);
    auto b = Open("/test/read.cgi/news/1700000000/");
    int status = 0;
    ASSERT_EQ(b->LoadSubject(kWideUa, {}, 5000, status), 0);
    ASSERT_EQ(Load(*b), 0);
    EXPECT_EQ(b->Info().resCount, 5) << gzip;
  }
  // Opened before the delay is set, so the settings fetch is quick and the slow answer meets the
  // list request alone: 2000 ms of delay against a timeout of 200 ms.
  auto b = Open("/test/read.cgi/news/1700000000/");
  BoardServer::Options slow;
  slow.delayMs = 2000;
  server.SetOptions(slow);
  int status = 0;
  EXPECT_EQ(b->LoadSubject(kWideUa, {}, 200, status), -3);
  EXPECT_TRUE(b->Threads().empty());
}

// The list loads well and yet takes the thread away: once its key is no longer listed, key and
// address are cleared, and loading the dat gives -2.
TEST_F(TwoChBoard, ThreadListWithoutTheThreadClearsIt) {
  auto b = Open("/test/read.cgi/news/1700000000/");
  server.SetFile("/news/subject.txt", Sjis(L"1700000001.dat<>別スレ (1)\n"));
  int status = 0;
  ASSERT_EQ(b->LoadSubject(kWideUa, {}, 5000, status), 0);
  EXPECT_TRUE(b->Info().key.empty());
  EXPECT_TRUE(b->Info().threadUrl.empty());
  EXPECT_EQ(Load(*b), -2);
}

// A Shitaraba board with two threads and three posts in the first. Its list ends with a repeat of
// the first line, and BBS_THREAD_STOP supplies the limit of 500 posts. The log is handed to the
// board so that a test can look for its messages.
struct ShitarabaBoard : ::testing::Test {
  BoardServer server;
  utl::SyncLog log;
  void SetUp() override {
    server.SetFile("/bbs/api/setting.cgi/game/12345/", Euc(L"BBS_TITLE=テスト板\nBBS_THREAD_STOP=500\n"));
    const std::string first = Euc(L"1395690547.cgi,配信スレ(3)");
    server.SetFile("/game/12345/subject.txt", first + "\n" + Euc(L"1395690548.cgi,雑談(1)") + "\n" + first + "\n");
    for (int n = 1; n <= 3; ++n) Raw(n);
  }
  // Sets one rawmode line: number, name, mail, date, message, title, ID. Unlike a dat line it
  // carries its own number, so lines can be missing, and its ID is a field of its own instead of
  // part of the date. Setting a number again replaces its line.
  void Raw(int n) {
    server.SetRawLine("game", "12345", "1395690547", n,
                      Euc(L"" + std::to_wstring(n) + L"<>名無し<>sage<>2024/01/02(火) 03:04:05<>本文" +
                          std::to_wstring(n) + L" ～－∥①㈱髙<>" + (n == 1 ? L"配信スレ" : L"") + L"<>abc"));
  }
  // Also loads the thread list, which the other fixture's Open leaves to the test.
  std::unique_ptr<bbs::ShitarabaBBS> Open() {
    auto b = std::make_unique<bbs::ShitarabaBBS>(server.WideUrl("/bbs/read.cgi/game/12345/1395690547/"), kWideUa,
                                                 network::ProxySettings{}, 5000, &log);
    int status = 0;
    EXPECT_EQ(b->LoadSubject(kWideUa, {}, 5000, status), 0);
    return b;
  }
  int Load(bbs::BaseBBS& b) {
    int status = 0;
    return b.LoadDat(kWideUa, {}, 5000, status);
  }
  // The thread loaded, every post of it.
  bbs::ResShare LoadedPosts(bbs::BaseBBS& b) {
    EXPECT_EQ(Load(b), 0);
    bbs::ResShare list;
    int from = 0;
    b.GetResFrom(list, from);
    return list;
  }
};

TEST_F(ShitarabaBoard, LoadsListAndThread) {
  auto b = Open();
  ASSERT_TRUE(b->IsValid());
  EXPECT_EQ(b->Info().resLimit, 500);
  EXPECT_EQ(b->Info().site.boardTitle, L"テスト板");
  EXPECT_EQ(b->Info().site.codePage, 51932);
  EXPECT_EQ(b->Info().site.boardUrl, server.WideUrl("/game/12345/"));
  EXPECT_EQ(b->Threads().size(), 2u);  // the repeated first line is dropped
  EXPECT_EQ(b->Info().threadTitle, L"配信スレ");
  const bbs::ResShare list = LoadedPosts(*b);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(qvl::text::FromUtf16(list[2].message), L"本文3 ～－∥①㈱髙");
  EXPECT_EQ(list[2].id, L"abc");
}

// The reply is read as its whole text decoded at once: a three-byte character cut after its second
// byte by a line's end is two bad bytes before the line feed (a U+FFFD each), not a character cut
// at the end of a text (one), and the next line reads whole.
TEST_F(ShitarabaBoard, ACharacterCutByALinesEndReadsAsInTheWholeReply) {
  // Takes the place of the post 2 made in SetUp, so the thread still has three posts. The two
  // bytes are added outside Euc because they are no complete character.
  server.SetRawLine("game", "12345", "1395690547", 2,
                    Euc(L"2<>名無し<>sage<>2024/01/02(火) 03:04:05<>本文2") + "\x8F\xA1");
  auto b = Open();
  const bbs::ResShare list = LoadedPosts(*b);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(qvl::text::FromUtf16(list[1].message), L"本文2\uFFFD\uFFFD");
  EXPECT_EQ(qvl::text::FromUtf16(list[2].message), L"本文3 ～－∥①㈱髙");
  EXPECT_EQ(list[2].id, L"abc");
}

TEST_F(ShitarabaBoard, ReloadsFromNextNumberWithGapsAndIgnoresHugeNumbers) {
  auto b = Open();
  ASSERT_EQ(Load(*b), 0);
  bbs::ResShare list;
  int from = 0;
  b->GetResFrom(list, from);
  Raw(5);  // 4 was deleted
  // The largest int. Gaps are filled with absent posts, so accepting this number would call for
  // about two billion of them; the line is dropped and a message names it, as the end of the test
  // checks.
  server.SetRawLine("game", "12345", "1395690547", 2147483647, Euc(L"2147483647<>x<><>d<>m<><>"));
  server.Log().Clear();
  ASSERT_EQ(Load(*b), 0);
  // Posts 1 to 3 are held, so the request asks from 4 on, by number and not by byte offset.
  EXPECT_EQ(server.Log().Last().Path(), "/bbs/rawmode.cgi/game/12345/1395690547/4-");
  list.clear();
  from = 4;
  ASSERT_TRUE(b->GetResFrom(list, from));
  ASSERT_EQ(list.size(), 2u);
  // Post 4 never arrived, but an absent entry stands in for it and keeps position and number in
  // step: five posts are counted with four received.
  EXPECT_TRUE(list[0].absent);
  EXPECT_EQ(list[0].number, L"4");
  EXPECT_FALSE(list[1].absent);
  EXPECT_EQ(list[1].number, L"5");
  EXPECT_EQ(b->Info().resCount, 5);
  std::vector<utl::Log> entries;
  EXPECT_TRUE(log.TakeMatching(entries, [](const utl::Log& e) { return e.text.find(L"2147483647") != std::wstring::npos; }));
}

TEST_F(ShitarabaBoard, BoardAddressAndNoThreads) {
  bbs::ShitarabaBBS b(server.WideUrl("/game/12345/"), kWideUa, {}, 5000);
  ASSERT_TRUE(b.IsValid());
  EXPECT_TRUE(b.Info().key.empty());
  server.RemoveFile("/game/12345/subject.txt");  // Shitaraba answers 404 for a board without threads
  int status = 0;
  // The load reports the general -4 for an error status; the caller has to look at status to
  // recognise the 404 of an empty board.
  EXPECT_EQ(b.LoadSubject(kWideUa, {}, 5000, status), -4);
  EXPECT_EQ(status, 404);
}

}  // namespace

namespace {

// A board whose code page the converter does not know: every decode fails.
class UndecodableBoard : public bbs::BaseBBS {
public:
  using bbs::BaseBBS::BaseBBS;
  // Called after a first good load, so that there are posts to lose and the list has already been
  // decoded.
  void BreakCodePage() { info_.site.codePage = 12345; }
};

TEST_F(TwoChBoard, UndecodableTextLosesNoPost) {
  UndecodableBoard b(server.WideUrl("/test/read.cgi/news/1700000000/"), kWideUa, {}, 5000);
  int status = 0;
  ASSERT_EQ(b.LoadSubject(kWideUa, {}, 5000, status), 0);
  ASSERT_EQ(Load(b), 0);
  const auto held = b.HeldBytes();
  server.AppendFile("/news/dat/1700000000.dat", DatLine(6));
  b.BreakCodePage();
  // The new line arrives but cannot be decoded. Its bytes are not added to the store, so the
  // following load can ask for them again instead of skipping post 6.
  EXPECT_EQ(Load(b), -5);
  EXPECT_EQ(b.HeldBytes(), held);
  EXPECT_EQ(b.LoadSubject(kWideUa, {}, 5000, status), 1);  // unchanged list: 304 before any decoding
  EXPECT_EQ(b.Threads().size(), 2u);
}

TEST(HttpClientPost, SendsBodyAndHeaders) {
  BoardServer server;
  std::string seen;
  // Keeps the body as the server received it, to compare it byte for byte with what was sent.
  server.SetHandler("/test/bbs.cgi", [&](const qvl::testing::LoggedRequest& r) {
    seen = r.body;
    return BoardServer::Reply(200, "OK", "<title>書きこみました</title>");
  });
  network::HttpClient client;
  const std::string body = "submit=%8F%91&FROM=&mail=sage";
  // Several extra headers go in as one string, parted by CR LF and without one at the end; the
  // checks below make sure that both arrive as separate headers.
  ASSERT_TRUE(client.Post(server.WideUrl("/test/bbs.cgi"), kWideUa, {}, body.data(), body.size(),
                          L"Content-Type: application/x-www-form-urlencoded\r\nReferer: " +
                              server.WideUrl("/test/read.cgi/news/1/"),
                          5000));
  std::string reply;
  // ReadAll gives 1 for a reply read to its end.
  EXPECT_EQ(client.ReadAll(reply), 1);
  EXPECT_EQ(seen, body);
  const auto req = server.Log().Last();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
  EXPECT_EQ(req.Header("Referer").value_or(""), server.Url("/test/read.cgi/news/1/"));
}

}  // namespace

namespace {

// A 200 that is not the thread's lines (the archive's page, an empty body) is a failed read:
// what is held stays, and so does its date, so the next load still asks only for what is new.
TEST(MisbehavingDatReplies, AFailedReadKeepsThePostsAndTheirDate) {
  using Reply = BoardServer::DatReply;
  struct Case {
    bool shitaraba;
    Reply reply;
    int reload;  // what a reload gets once three posts are held
  };
  const Case cases[] = {
      {false, Reply::HtmlPage, -5},
      {false, Reply::Empty200, -5},
      {true, Reply::HtmlPage, -5},
      {true, Reply::Empty200, 0},  // rawmode's answer when nothing follows the last number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shitaraba " << c.shitaraba << " reply " << static_cast<int>(c.reply));
    BoardServer server;
    utl::SyncLog log;
    // Declared after log, so it is destroyed first; the board was given a pointer to that log.
    std::unique_ptr<bbs::BaseBBS> b;
    // Adds post n in the form of the board under test: a numbered rawmode line, or a line at the
    // end of the dat.
    auto post = [&](int n) {
      if (c.shitaraba)
        server.SetRawLine("game", "12", "1700000000", n,
                          Euc(std::to_wstring(n) + L"<>名無し<><>2024/01/02(火) 03:04:05<>本文" + std::to_wstring(n) +
                              L"<>" + (n == 1 ? L"スレ" : L"") + L"<>id"));
      else
        server.AppendFile("/b/dat/1700000000.dat", DatLine(n, n == 1 ? L"スレ" : L""));
    };
    if (c.shitaraba) {
      server.SetFile("/bbs/api/setting.cgi/game/12/", Euc(L"BBS_TITLE=板\n"));
      server.SetFile("/game/12/subject.txt", Euc(L"1700000000.cgi,スレ(3)") + "\n");
      b = std::make_unique<bbs::ShitarabaBBS>(server.WideUrl("/bbs/read.cgi/game/12/1700000000/"), kWideUa,
                                              network::ProxySettings{}, 5000, &log);
    } else {
      server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
      server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (3)\n"));
      b = std::make_unique<bbs::BaseBBS>(server.WideUrl("/test/read.cgi/b/1700000000/"), kWideUa,
                                         network::ProxySettings{}, 5000, &log);
    }
    for (int n = 1; n <= 3; ++n) post(n);
    int status = 0;
    ASSERT_EQ(b->LoadSubject(kWideUa, {}, 5000, status), 0);
    BoardServer::Options misbehave;
    misbehave.datReply = c.reply;
    server.SetOptions(misbehave);
    // With nothing held, even an empty rawmode reply is a failure: a thread has at least its first
    // post. The HTTP status is still 200, so the failure can be told from the return value alone.
    EXPECT_EQ(b->LoadDat(kWideUa, {}, 5000, status), -5);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(b->HeldBytes(), 0u);

    server.SetOptions({});
    ASSERT_EQ(b->LoadDat(kWideUa, {}, 5000, status), 0);
    const auto held = b->HeldBytes();
    server.SetOptions(misbehave);
    server.Log().Clear();
    EXPECT_EQ(b->LoadDat(kWideUa, {}, 5000, status), c.reload);
    // The date the failed reload sent belongs to the posts held. It is compared further down with
    // the date of the next request.
    const std::string dateOfWhatIsHeld = server.Log().Last().Header("If-Modified-Since").value_or("");
    EXPECT_FALSE(dateOfWhatIsHeld.empty());
    EXPECT_EQ(b->HeldBytes(), held);
    EXPECT_EQ(b->Info().resCount, 3);
    bbs::ResShare list;
    int from = 0;
    ASSERT_TRUE(b->GetResFrom(list, from));
    EXPECT_EQ(list.size(), 3u);

    server.SetOptions({});
    post(4);
    server.Log().Clear();
    ASSERT_EQ(b->LoadDat(kWideUa, {}, 5000, status), 0);
    // An empty rawmode reply counts as a good answer, so in that case the date is not compared.
    if (c.reload != 0) {
      EXPECT_EQ(server.Log().Last().Header("If-Modified-Since").value_or(""), dateOfWhatIsHeld);
    }
    EXPECT_EQ(b->Info().resCount, 4);
    std::vector<utl::Log> said;
    const bool failed = c.reload != 0;
    EXPECT_EQ(log.TakeMatching(said, [](const utl::Log& e) { return e.text.find(L"スレッドのデータではない応答") == 0; }), true);
    // The first load fails in all four cases and leaves one message; a reload that fails too adds
    // the second.
    EXPECT_EQ(said.size(), failed ? 2u : 1u);
  }
}

// The board's messages carry the program's entry type from the first request on: a settings
// file that does not gunzip is reported while the board object is still being made.
TEST(BoardLog, MessagesOfTheSettingsFetchHaveTheProgramsType) {
  BoardServer server;
  server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
  BoardServer::Options cut;
  cut.cutGzip = true;
  server.SetOptions(cut);
  // Two different types, so a board that logged its settings fetch with one fixed type could not
  // pass both rounds.
  for (const int type : {0, 2}) {
    utl::SyncLog log;
    bbs::BBSManager manager;
    manager.OpenBoard(server.WideUrl("/test/read.cgi/b/1700000000/"), L"x", kWideUa, {}, 5000, &log, type);
    std::vector<utl::Log> entries;
    ASSERT_TRUE(log.TakeMatching(entries, [](const utl::Log&) { return true; }));
    // The first entry has to be about the settings file, which shows that the type was already in
    // place for the earliest message.
    EXPECT_NE(entries.front().text.find(L"SETTING.TXT"), std::wstring::npos);
    EXPECT_EQ(entries.front().type, type);
  }
}

}  // namespace
