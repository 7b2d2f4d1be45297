#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>

#include "board/engine/tests/EncodedText.h"
#include "board/engine/BBSManager.h"
#include "utl/Mlang.h"
#include "testing/board/BoardServer.h"
#include "testing/main/WaitFor.h"
#include "platform/text/Utf8.h"

namespace manager_test {

using qvl::testing::BoardServer;


std::string Line(int n, const std::wstring& id = L"", const std::wstring& message = L"") {
  return Sjis(L"名無し<><>2024/09/10(火) 07:22:22.16" + (id.empty() ? L"" : L" ID:" + id) + L"<> " +
              (message.empty() ? L"本文" + std::to_wstring(n) : message) + L" <>" + (n == 1 ? L"スレ" : L"")) +
         "\n";
}

struct Manager : ::testing::Test {
  BoardServer server;
  bbs::BBSManager manager;
  std::string dat;

  void Serve(int count, int total = 0) {
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\nBBS_NONAME_NAME=名無し\n"));
    server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (" + std::to_wstring(total ? total : count) + L")\n"));
    for (int i = 1; i <= count; ++i) dat += Line(i);
    server.SetFile("/b/dat/1700000000.dat", dat);
  }
  void Append(const std::string& lines) {
    dat += lines;
    server.SetFile("/b/dat/1700000000.dat", dat);
  }
  void Open() {
    ASSERT_TRUE(manager.OpenBoard(server.WideUrl("/test/read.cgi/b/1700000000/"), L"jbbs\\.example", L"ua", {}, 5000));
    int status = 0;
    ASSERT_EQ(manager.LoadThreadList(L"ua", {}, 5000, status), 0);
  }
  int Load(bool latest = false, int range = 5) {
    int status = 0;
    const int r = manager.LoadThread(L"ua", {}, 5000, status);
    manager.MergeRes(latest, range, {});
    return r;
  }
  std::vector<bbs::ResInfo> All() {
    std::vector<bbs::ResInfo> out;
    bool rebuilt = false;
    manager.TakeAllRes(out, rebuilt);
    return out;
  }
  static std::vector<std::wstring> Numbers(const std::vector<bbs::ResInfo>& list) {
    std::vector<std::wstring> out;
    for (const auto& r : list) out.push_back(r.number);
    return out;
  }
  static std::vector<std::wstring> Span(int a, int b) {
    std::vector<std::wstring> out;
    for (int i = a; i <= b; ++i) out.push_back(std::to_wstring(i));
    return out;
  }
};

TEST_F(Manager, NewMarksOnFirstAndFollowingLoads) {
  for (bool latest : {false, true}) {
    dat.clear();
    Serve(100);
    Open();
    ASSERT_EQ(Load(latest), 0);
    auto all = All();
    ASSERT_EQ(all.size(), 100u);
    for (const auto& r : all) EXPECT_EQ(r.isNew, latest);
  }
  Append(Line(101) + Line(102) + Line(103));
  ASSERT_EQ(Load(true), 0);
  const auto all = All();
  ASSERT_EQ(all.size(), 103u);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].isNew, i >= 100) << i;
  EXPECT_EQ(Load(true), 1);
  EXPECT_TRUE(manager.ClearNewMarks());
  EXPECT_FALSE(manager.ClearNewMarks());
}

TEST_F(Manager, ResWindowMovesAndFollowsTheEnd) {
  Serve(120);
  Open();
  Load();
  std::vector<bbs::ResInfo> w;
  ASSERT_TRUE(manager.GetResWindow(w, 0, 10));
  EXPECT_EQ(Numbers(w), Span(111, 120));
  ASSERT_TRUE(manager.GetResWindow(w, -10, 10));
  EXPECT_EQ(Numbers(w), Span(101, 110));
  ASSERT_TRUE(manager.GetResWindow(w, -200, 10));
  EXPECT_EQ(Numbers(w), Span(1, 10));
  EXPECT_FALSE(manager.GetResWindow(w, -5, 10));  // would not move
  ASSERT_TRUE(manager.GetResWindow(w, bbs::BBSManager::kMoveToEnd, 10));
  EXPECT_EQ(Numbers(w), Span(111, 120));

  Append(Line(121) + Line(122) + Line(123) + Line(124) + Line(125));
  Load();
  ASSERT_TRUE(manager.GetResWindow(w, 0, 10));
  EXPECT_EQ(Numbers(w).back(), L"125");
  ASSERT_TRUE(manager.GetResWindow(w, -65, 10));
  int p = 0;
  ASSERT_TRUE(manager.GetPosition(p));
  EXPECT_EQ(p, 60);
  Append(Line(126));
  Load();
  ASSERT_TRUE(manager.GetPosition(p));
  EXPECT_EQ(p, 60);
}

// The referrers worked out from the anchors' side equal the per-post rule (CollectReferrers over
// every anchor held) after each of several differential loads: quotes back, forward to posts not
// yet delivered, ranges, ranges wider than the limit, and one post quoting another twice.
TEST_F(Manager, ReferrersOfAThreadLoadedInStepsFollowThePerPostRule) {
  constexpr int kPosts = 200;
  constexpr int kRange = 5;
  std::map<int, std::vector<bbs::Range>> anchors;
  std::vector<std::string> lines;
  unsigned seed = 7;
  auto next = [&seed](int bound) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(bound));
  };
  for (int k = 1; k <= kPosts; ++k) {
    std::wstring message = L"本文";
    for (int a = next(4); a > 0; --a) {
      const int first = 1 + next(kPosts);
      const int width = next(3) == 0 ? next(9) : 0;  // now and then wider than the limit
      const int last = std::min(kPosts, first + width);
      message += L" &gt;&gt;" + std::to_wstring(first) + (last > first ? L"-" + std::to_wstring(last) : L"");
      anchors[k].push_back({first, last});
    }
    if (k % 10 == 0) {  // the same post twice
      message += L" &gt;&gt;" + std::to_wstring(k - 1) + L" &gt;&gt;" + std::to_wstring(k - 1);
      anchors[k].push_back({k - 1, k - 1});
      anchors[k].push_back({k - 1, k - 1});
    }
    lines.push_back(Line(k, L"", message));
  }
  Serve(0, kPosts);
  int loaded = 0;
  for (int upTo : {37, 80, 81, 150, kPosts}) {
    std::string part;
    for (; loaded < upTo; ++loaded) part += lines[static_cast<std::size_t>(loaded)];
    Append(part);
    if (upTo == 37) Open();
    ASSERT_EQ(Load(false, kRange), 0);
    const auto all = All();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(upTo));
    std::map<int, std::vector<bbs::Range>> held(anchors.begin(), anchors.upper_bound(upTo));
    for (int n = 1; n <= upTo; ++n) {
      bbs::ResInfo expected;
      bbs::BBSManager::CollectReferrers(n, kRange, expected, held);
      EXPECT_EQ(all[static_cast<std::size_t>(n - 1)].referrers, expected.referrers) << "post " << n << " after " << upTo;
    }
  }
}

TEST_F(Manager, IdsReferrersAndSelections) {
  Serve(0, 12);
  Append(Line(1, L"AAAA0000") + Line(2, L"BBBB1111") + Line(3, L"AAAA0000") + Line(4, L"???") + Line(5) + Line(6) +
         Line(7, L"AAAA0000") + Line(8) + Line(9, L"", L"&gt;&gt;1-100") + Line(10, L"", L"&gt;&gt;3-4 &gt;&gt;12"));
  Open();
  Load();
  auto all = All();
  ASSERT_EQ(all.size(), 10u);
  for (int i : {0, 2, 6}) {
    EXPECT_EQ(all[i].idTotal, 3);
    EXPECT_EQ(all[i].idSerial, 1);
  }
  EXPECT_EQ(all[0].idOrdinal, 1);
  EXPECT_EQ(all[2].idOrdinal, 2);
  EXPECT_EQ(all[6].idOrdinal, 3);
  EXPECT_EQ(all[1].idSerial, 2);
  EXPECT_EQ(all[3].idOrdinal + all[3].idTotal + all[3].idSerial, 0);
  EXPECT_EQ(all[2].referrers, std::vector<int>{10});
  EXPECT_EQ(all[3].referrers, std::vector<int>{10});
  EXPECT_TRUE(all[0].referrers.empty());  // 1-100 is wider than the range limit
  EXPECT_NE(all[9].message.find(u"<a class=\"anchor:3-4\" href=\"\">&gt;&gt;3-4</a>"), std::u16string::npos);

  Append(Line(11) + Line(12));
  Load();
  all = All();
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[11].referrers, std::vector<int>{10});
  EXPECT_EQ(all[2].referrers, std::vector<int>{10});  // recorded once

  std::vector<bbs::ResInfo> out;
  EXPECT_TRUE(manager.SelectNumbers(out, {3, 3, 1, 999, -1}));
  EXPECT_EQ(Numbers(out), (std::vector<std::wstring>{L"3", L"3", L"1"}));
  out.clear();
  EXPECT_TRUE(manager.SelectRange(out, {8, 2}));
  EXPECT_EQ(Numbers(out), Span(2, 8));
  out.clear();
  EXPECT_TRUE(manager.GetResByLink(out, L"id:AAAA0000", true));
  EXPECT_EQ(Numbers(out), (std::vector<std::wstring>{L"1", L"3", L"7"}));
  out.clear();
  EXPECT_TRUE(manager.GetResByLink(out, L"ref:3", true));
  EXPECT_EQ(Numbers(out), std::vector<std::wstring>{L"10"});
  out.clear();
  EXPECT_TRUE(manager.GetResByLink(out, L"anchor:11-400", true));
  EXPECT_EQ(Numbers(out), Span(11, 12));
  out.clear();
  EXPECT_FALSE(manager.GetResByLink(out, L"http://x/", true));
  EXPECT_FALSE(manager.SelectReferrers(out, 13));
  EXPECT_FALSE(manager.SelectRange(out, {13, 20}));
  EXPECT_TRUE(manager.GetResByLink(out, L"BBBB1111", false));
}

TEST_F(Manager, MessageRulesApplyBeforeTheLinks) {
  Serve(0, 1);
  Append(Line(1, L"", L"ttp://x/ NG語"));
  Open();
  int status = 0;
  manager.LoadThread(L"ua", {}, 5000, status);
  manager.MergeRes(false, 5, {utl::ReplaceElement(true, L"", L"NG語", L"**"), utl::ReplaceElement(true, L"", L"(", L"x")});
  const auto all = All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(qvl::text::FromUtf16(all[0].message), L" <a href=\"http://x/\">ttp://x/</a> ** ");
  EXPECT_EQ(all[0].urls, std::vector<std::wstring>{L"http://x/"});
}

// A post's web addresses are listed as the post shows them: its references decoded.
TEST_F(Manager, WebAddressesOfAPostAreDecoded) {
  Serve(0, 1);
  Append(Line(1, L"", L"http://example.com/?a=1&amp;b=2 と ttp://x/&#126;y"));
  Open();
  ASSERT_EQ(Load(), 0);
  const auto all = All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].urls, (std::vector<std::wstring>{L"http://example.com/?a=1&b=2", L"http://x/~y"}));
  // The page keeps the markup, which its parser decodes the same way.
  EXPECT_NE(qvl::text::FromUtf16(all[0].message).find(L"href=\"http://example.com/?a=1&amp;b=2\""), std::wstring::npos);
}

// The posts are handed over, not kept twice: a reset parses the lines held again, from every
// load (a full one and a differential one), with the rules of now; and a list a view holds is
// never changed under it.
TEST_F(Manager, ResetParsesTheHeldLinesAgainAndASharedListStaysAsItWas) {
  Serve(3);
  Open();
  ASSERT_EQ(Load(), 0);
  Append(Line(4, L"", L"猫 犬") + Line(5, L"", L"犬"));
  ASSERT_EQ(Load(), 0);
  std::shared_ptr<const std::vector<bbs::ResInfo>> held;
  bool rebuilt = false;
  ASSERT_TRUE(manager.TakeAllRes(held, rebuilt));
  ASSERT_EQ(held->size(), 5u);

  manager.ReloadAll();
  manager.MergeRes(false, 5, {utl::ReplaceElement(true, L"", L"犬", L"**")});
  const auto all = All();
  ASSERT_EQ(Numbers(all), Span(1, 5));
  EXPECT_EQ(qvl::text::FromUtf16(all[0].message), L" 本文1 ");
  EXPECT_EQ(qvl::text::FromUtf16(all[3].message), L" 猫 ** ");
  EXPECT_EQ(qvl::text::FromUtf16(all[4].message), L" ** ");
  EXPECT_EQ(qvl::text::FromUtf16((*held)[4].message), L" 犬 ");  // the view's copy, as it was rendered

  // And a reload after the reset goes on from the last post.
  Append(Line(6));
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Numbers(All()), Span(1, 6));
  EXPECT_EQ(held->size(), 5u);
}

TEST_F(Manager, MissingNumbersBecomePlaceholders) {
  server.SetFile("/bbs/api/setting.cgi/game/1/", Mlang::GetInstance().FromWide(L"BBS_TITLE=板\n", 51932));
  server.SetFile("/game/1/subject.txt", Mlang::GetInstance().FromWide(L"1700000000.cgi,スレ(6)\n", 51932));
  for (int n : {1, 2, 3, 4, 6})
    server.SetRawLine("game", "1", "1700000000", n,
                      Mlang::GetInstance().FromWide(std::to_wstring(n) + L"<>n<><>d<>m<><>ID1", 51932));
  ASSERT_TRUE(manager.OpenBoard(server.WideUrl("/bbs/read.cgi/game/1/1700000000/"), L"127\\.0\\.0\\.1", L"ua", {}, 5000));
  int status = 0;
  ASSERT_EQ(manager.LoadThreadList(L"ua", {}, 5000, status), 0);
  Load();
  const auto all = All();
  EXPECT_EQ(Numbers(all), (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"6"}));
  EXPECT_EQ(all[4].idTotal, 5);
  std::vector<bbs::ResInfo> w;
  ASSERT_TRUE(manager.GetResWindow(w, 0, 2));
  EXPECT_EQ(Numbers(w), (std::vector<std::wstring>{L"4", L"6"}));
  std::vector<bbs::ResInfo> r;
  EXPECT_TRUE(manager.SelectRange(r, {4, 6}));
  EXPECT_EQ(r.size(), 2u);
}

// Loads as steps, on both board kinds: what each fetch answers, whether the view takes the
// update (a busy view does not merge), and then what the view holds. After every merge the view
// holds what the board counts, and at the end a new parse of the lines held gives the same posts.
namespace steps {

enum class Kind { TwoCh, Shitaraba };
// A line of the reply: post n, or a line holding only a CR with no line feed after it, or an
// empty line.
constexpr int kCr = -1;
constexpr int kEmpty = -2;
constexpr int kCrLine = -3;  // a line holding only CR, its line feed after it

struct Step {
  std::vector<int> lines;  // 2ch-style: the whole dat now; Shitaraba: this fetch's reply
  bool merge;
  std::vector<int> shown;  // the numbers the view holds after the step
  int count;               // the board's count after the step
};
struct Row {
  const char* name;
  Kind kind;
  std::vector<Step> steps;
};

std::string Lines(Kind kind, const std::vector<int>& lines) {
  std::string out;
  for (int n : lines) {
    if (n == kCr) {
      out += "\r";
    } else if (n == kEmpty) {
      out += "\n";
    } else if (n == kCrLine) {
      out += "\r\n";
    } else if (kind == Kind::TwoCh) {
      out += Sjis(L"名無し<><>2024/09/10(火) 07:22:22.16 ID:ab<> 本文" + std::to_wstring(n) + L" <>") + "\n";
    } else {
      out += Euc(std::to_wstring(n) + L"<>名無し<><>2024/09/10<> 本文" + std::to_wstring(n) + L" <><>ab") + "\n";
    }
  }
  return out;
}

}  // namespace steps

TEST_F(Manager, StepsOfLoadsKeepEveryPostInItsPlace) {
  using namespace steps;
  const std::vector<int> upTo5{1, 2, 3, 4, 5}, upTo6{1, 2, 3, 4, 5, 6}, upTo7{1, 2, 3, 4, 5, 6, 7};
  const Row rows[] = {
      {"a load the view could not take", Kind::TwoCh,
       {{{1, 2, 3}, true, {1, 2, 3}, 3},
        {upTo5, false, {1, 2, 3}, 5},
        {upTo6, true, upTo6, 6},
        {upTo7, true, upTo7, 7}}},
      {"a load the view could not take", Kind::Shitaraba,
       {{{1, 2, 3}, true, {1, 2, 3}, 3}, {{4, 5}, false, {1, 2, 3}, 5}, {{6}, true, upTo6, 6}, {{7}, true, upTo7, 7}}},
      {"two loads the view could not take", Kind::Shitaraba,
       {{{1}, true, {1}, 1}, {{2}, false, {1}, 2}, {{3, 4}, false, {1}, 4}, {{5}, true, upTo5, 5}}},
      {"a reply with a line out of place", Kind::Shitaraba,
       {{{1, 2}, true, {1, 2}, 2}, {{1, 4}, true, {1, 2, 4}, 4}, {{5}, true, {1, 2, 4, 5}, 5}}},
      {"a line out of place the view could not take yet", Kind::Shitaraba,
       {{{1, 2}, true, {1, 2}, 2}, {{1, 4}, false, {1, 2}, 4}, {{5}, true, {1, 2, 4, 5}, 5}}},
      {"a line out of place in posts the view has not taken yet", Kind::Shitaraba,
       {{{1, 2}, true, {1, 2}, 2}, {{3, 4}, false, {1, 2}, 4}, {{3, 5}, true, upTo5, 5}, {{6}, true, upTo6, 6}}},
      {"a first load out of order", Kind::Shitaraba, {{{5, 1, 7}, true, {1, 5, 7}, 7}, {{8}, true, {1, 5, 7, 8}, 8}}},
      // The board holds 3 to 5; the reply to 3- carries 4 and 5 only, the one to 6- brings 3.
      {"a post that comes after the posts behind it", Kind::Shitaraba,
       {{{1, 2}, true, {1, 2}, 2}, {{4, 5}, true, {1, 2, 4, 5}, 5}, {{3}, true, upTo5, 5}, {{6}, true, upTo6, 6}}},
      {"a late post with new ones after it", Kind::Shitaraba,
       {{{1, 2}, true, {1, 2}, 2}, {{4, 5}, true, {1, 2, 4, 5}, 5}, {{3, 6}, true, upTo6, 6}}},
      {"a late post the view could not take at once", Kind::Shitaraba,
       {{{1, 2}, true, {1, 2}, 2},
        {{4, 5}, true, {1, 2, 4, 5}, 5},
        {{3}, false, {1, 2, 4, 5}, 5},
        {{6}, true, upTo6, 6},
        {{7}, true, upTo7, 7}}},
      {"a late post sent again", Kind::Shitaraba,
       {{{1, 2}, true, {1, 2}, 2}, {{4, 5}, true, {1, 2, 4, 5}, 5}, {{3}, true, upTo5, 5}, {{3, 6}, true, upTo6, 6}}},
      {"two late posts, one still missing", Kind::Shitaraba,
       {{{1}, true, {1}, 1}, {{5}, true, {1, 5}, 5}, {{4, 2}, true, {1, 2, 4, 5}, 5}, {{3, 6}, true, upTo6, 6}}},
      // A differential reply whose first new line is blank: a broken post, and the thread goes on.
      {"a differential reply starting with an empty line", Kind::TwoCh,
       {{{1, 2}, true, {1, 2}, 2}, {{1, 2, kEmpty, 4}, true, {1, 2, 3, 4}, 4}, {{1, 2, kEmpty, 4, 5}, true, upTo5, 5},
        {{1, 2, kEmpty, 4, 5, 6}, true, upTo6, 6}}},
      {"a differential reply starting with a line of only CR", Kind::TwoCh,
       {{{1, 2}, true, {1, 2}, 2}, {{1, 2, kCrLine, 4}, true, {1, 2, 3, 4}, 4},
        {{1, 2, kCrLine, 4, 5}, true, upTo5, 5}, {{1, 2, kCrLine, 4, 5, kEmpty, 7}, true, upTo7, 7}}},
      {"a differential reply of a blank line alone", Kind::TwoCh,
       {{{1, 2}, true, {1, 2}, 2}, {{1, 2, kEmpty}, true, {1, 2, 3}, 3}, {{1, 2, kEmpty, 4}, true, {1, 2, 3, 4}, 4}}},
      {"a fetch ending in a line holding only CR", Kind::TwoCh,
       {{{1, 2, kCr}, true, {1, 2, 3}, 3}, {{1, 2, kEmpty, 4}, true, {1, 2, 3, 4}, 4}}},
      {"a fetch ending in a line holding only CR", Kind::Shitaraba,
       {{{1, 2, kCr}, true, {1, 2}, 2}, {{3, kEmpty, 4}, true, {1, 2, 3, 4}, 4}}},
  };
  const std::string raw = "/bbs/rawmode.cgi/game/1/1700000000/";
  // A row that fails ends alone.
  const auto run = [&raw](const Row& row) {
    SCOPED_TRACE(std::string(row.name) + (row.kind == Kind::TwoCh ? " (2ch)" : " (Shitaraba)"));
    BoardServer board;
    bbs::BBSManager m;
    if (row.kind == Kind::TwoCh) {
      board.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
      board.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (9)\n"));
      ASSERT_TRUE(m.OpenBoard(board.WideUrl("/test/read.cgi/b/1700000000/"), L"jbbs\\.example", L"ua", {}, 5000));
    } else {
      board.SetFile("/bbs/api/setting.cgi/game/1/", Euc(L"BBS_TITLE=板\n"));
      board.SetFile("/game/1/subject.txt", Euc(L"1700000000.cgi,スレ(9)\n"));
      ASSERT_TRUE(m.OpenBoard(board.WideUrl("/bbs/read.cgi/game/1/1700000000/"), L"127\\.0\\.0\\.1", L"ua", {}, 5000));
    }
    int status = 0;
    ASSERT_EQ(m.LoadThreadList(L"ua", {}, 5000, status), 0);
    int count = 0;
    for (const auto& step : row.steps) {
      const std::string body = Lines(row.kind, step.lines);
      if (row.kind == Kind::TwoCh) {
        board.SetFile("/b/dat/1700000000.dat", body);
      } else {
        // Asked from the number after the board's count, as the board counted it.
        const std::string path = raw + (count == 0 ? "" : std::to_string(count + 1) + "-");
        board.SetHandler(path, [body](const qvl::testing::LoggedRequest&) {
          return BoardServer::Reply(200, "OK", body, {{"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}});
        });
      }
      ASSERT_EQ(m.LoadThread(L"ua", {}, 5000, status), 0) << status;
      if (step.merge) m.MergeRes(false, 5, {});
      std::vector<bbs::ResInfo> view;
      bool rebuilt = false;
      ASSERT_TRUE(m.TakeAllRes(view, rebuilt));
      std::vector<std::wstring> shown;
      for (int n : step.shown) shown.push_back(std::to_wstring(n));
      EXPECT_EQ(Numbers(view), shown);
      for (const auto& r : view) {
        const std::wstring message = qvl::text::FromUtf16(r.message);
        if (!message.empty()) {
          EXPECT_EQ(message, L" 本文" + r.number + L" ") << "post " << r.number;
        }
      }
      bbs::BoardInfo info;
      ASSERT_TRUE(m.GetInfo(info));
      EXPECT_EQ(info.resCount, step.count);
      count = info.resCount;
      if (step.merge) {
        // Every number up to the board's count has its place, the last a post.
        std::vector<bbs::ResInfo> last;
        ASSERT_TRUE(m.SelectNumbers(last, {count}));
        EXPECT_FALSE(last.back().absent);
        EXPECT_FALSE(m.SelectNumbers(last, {count + 1}));
      }
    }
    std::vector<bbs::ResInfo> built;
    bool rebuilt = false;
    ASSERT_TRUE(m.TakeAllRes(built, rebuilt));
    m.ReloadAll();
    m.MergeRes(false, 5, {});
    std::vector<bbs::ResInfo> again;
    ASSERT_TRUE(m.TakeAllRes(again, rebuilt));
    ASSERT_EQ(Numbers(again), Numbers(built));
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(again[i].message, built[i].message) << i;
  };
  for (const auto& row : rows) run(row);
}

// The post that comes late, as the view and the board bar meet it: counted with its ID, quoting
// and quoted, in the range a popup selects and in the res window, and new until the next load.
TEST_F(Manager, ALatePostTakesItsPlaceWithItsIdAndReferences) {
  server.SetFile("/bbs/api/setting.cgi/game/1/", Euc(L"BBS_TITLE=板\n"));
  server.SetFile("/game/1/subject.txt", Euc(L"1700000000.cgi,スレ(6)\n"));
  const auto line = [](int n, const std::wstring& id, const std::wstring& message) {
    return Euc(std::to_wstring(n) + L"<>名無し<><>2024/01/02(火) 03:04:05<>" + message + L"<>" + (n == 1 ? L"スレ" : L"") +
               L"<>" + id) +
           "\n";
  };
  const std::string raw = "/bbs/rawmode.cgi/game/1/1700000000/";
  const auto reply = [&](const std::string& range, const std::string& body) {
    server.SetHandler(raw + range, [body](const qvl::testing::LoggedRequest&) {
      return BoardServer::Reply(200, "OK", body, {{"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}});
    });
  };
  reply("", line(1, L"aaa", L"一") + line(2, L"bbb", L"&gt;&gt;3"));
  ASSERT_TRUE(manager.OpenBoard(server.WideUrl("/bbs/read.cgi/game/1/1700000000/"), L"127\\.0\\.0\\.1", L"ua", {}, 5000));
  int status = 0;
  ASSERT_EQ(manager.LoadThreadList(L"ua", {}, 5000, status), 0);
  ASSERT_EQ(Load(), 0);
  reply("3-", line(4, L"aaa", L"&gt;&gt;3") + line(5, L"aaa", L"五"));
  ASSERT_EQ(Load(), 0);
  reply("6-", line(3, L"aaa", L"&gt;&gt;1 &gt;&gt;5"));
  ASSERT_EQ(Load(), 0);

  const auto all = All();
  ASSERT_EQ(Numbers(all), Span(1, 5));
  // The ID's posts in number order, the late one among them.
  for (int k : {0, 2, 3, 4}) {
    EXPECT_EQ(all[k].idTotal, 4) << k;
    EXPECT_EQ(all[k].idSerial, 1) << k;
  }
  EXPECT_EQ(all[0].idOrdinal, 1);
  EXPECT_EQ(all[2].idOrdinal, 2);
  EXPECT_EQ(all[3].idOrdinal, 3);
  EXPECT_EQ(all[4].idOrdinal, 4);
  // Quoted by the posts before it and after it; its own quotes land back and forward.
  EXPECT_EQ(all[2].referrers, (std::vector<int>{2, 4}));
  EXPECT_EQ(all[0].referrers, std::vector<int>{3});
  EXPECT_EQ(all[4].referrers, std::vector<int>{3});
  EXPECT_NE(qvl::text::FromUtf16(all[2].message).find(L"anchor:1"), std::wstring::npos);
  std::vector<bbs::ResInfo> out;
  ASSERT_TRUE(manager.GetResByLink(out, L"anchor:3", true));
  EXPECT_EQ(Numbers(out), std::vector<std::wstring>{L"3"});
  out.clear();
  ASSERT_TRUE(manager.GetResByLink(out, L"ref:3", true));
  EXPECT_EQ(Numbers(out), (std::vector<std::wstring>{L"2", L"4"}));
  out.clear();
  ASSERT_TRUE(manager.GetResByLink(out, L"aaa", false));
  EXPECT_EQ(Numbers(out), (std::vector<std::wstring>{L"1", L"3", L"4", L"5"}));
  // The newest posts of the bar hold it; it alone is new.
  std::vector<bbs::ResInfo> window;
  ASSERT_TRUE(manager.GetResWindow(window, 0, 3));
  EXPECT_EQ(Numbers(window), Span(3, 5));
  for (const auto& r : all) EXPECT_EQ(r.isNew, r.number == L"3") << r.number;

  // A reload that finds nothing new takes its mark as it takes those at the end.
  EXPECT_TRUE(manager.ClearNewMarks());
  for (const auto& r : All()) EXPECT_FALSE(r.isNew) << r.number;
  EXPECT_FALSE(manager.ClearNewMarks());
  // A parse of the lines held gives what the merges gave.
  manager.ReloadAll();
  manager.MergeRes(false, 5, {});
  const auto again = All();
  ASSERT_EQ(Numbers(again), Numbers(all));
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(again[i].message, all[i].message) << i;
    EXPECT_EQ(again[i].referrers, all[i].referrers) << i;
    EXPECT_EQ(again[i].idOrdinal, all[i].idOrdinal) << i;
    EXPECT_EQ(again[i].idTotal, all[i].idTotal) << i;
  }
}

// Whether the call ends within the common wait (a call that waits for a held server does not);
// when it does not, unblock lets the server go so that the call ends.
bool Within(const std::function<void()>& call, const std::function<void()>& unblock) {
  auto done = std::async(std::launch::async, call);
  const bool ended = done.wait_for(qvl::testing::kWaitDeadline) == std::future_status::ready;
  if (!ended) unblock();
  return ended;
}

// Lets the held path go when the test ends however it ends, before the calls still waiting on it
// are waited for.
struct ReleaseAtEnd {
  BoardServer& server;
  std::string path;
  ~ReleaseAtEnd() { server.Release(path); }
};

// The path's first request waits until let go (or the gate's end) and answers first; those after
// it answer later at once.
class FirstHeld {
public:
  FirstHeld(BoardServer& server, std::string path, std::string first, std::string later)
      : server_(server), path_(std::move(path)) {
    server_.SetHandler(path_, [this, first = std::move(first),
                               later = std::move(later)](const qvl::testing::LoggedRequest&) {
      if (++asked_ > 1) return later;
      std::unique_lock lock(m_);
      changed_.wait(lock, [&] { return letGo_; });
      return first;
    });
  }
  ~FirstHeld() {
    LetGo();
    server_.RemoveHandler(path_);
  }
  void LetGo() {
    std::lock_guard lock(m_);
    letGo_ = true;
    changed_.notify_all();
  }
  int Asked() const { return asked_; }
  // Lets the first request go when the test ends however it ends, before the calls still waiting
  // on it are waited for.
  struct AtEnd {
    FirstHeld& gate;
    ~AtEnd() { gate.LetGo(); }
  };

private:
  BoardServer& server_;
  std::string path_;
  std::mutex m_;
  std::condition_variable changed_;
  bool letGo_ = false;
  std::atomic<int> asked_{0};
};

// While the board's list waits on its server, another thread of the list is set and loaded at
// once; the list that comes then fills the list and speaks of that thread. A list that comes for a
// board no longer current (another opened, or none) fills nothing.
TEST_F(Manager, AHeldThreadListHoldsNoThreadAndFillsTheListWhenItComes) {
  constexpr int kLong = 120000;  // far beyond the common wait
  const std::string subject = "/b/subject.txt";
  Serve(5);
  server.SetFile(subject, Sjis(L"1700000000.dat<>スレ (5)\n1700000100.dat<>次スレ (1)\n"));
  server.SetFile("/b/dat/1700000100.dat", Line(1));
  server.SetFile("/s/SETTING.TXT", Sjis(L"BBS_TITLE=別板\n"));
  Open();
  server.SetFile(subject, Sjis(L"1700000000.dat<>スレ (5)\n1700000100.dat<>次スレ (2)\n1700000200.dat<>三スレ (1)\n"));
  server.Hold(subject);
  int status = 0;
  auto list = std::async(std::launch::async, [&] { return manager.LoadThreadList(L"ua", {}, kLong, status); });
  const ReleaseAtEnd release{server, subject};
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(subject) == 1; }));
  bool set = false;
  int loaded = 99;
  ASSERT_TRUE(Within([&] {
    set = manager.SetThread(L"1700000100");
    int value = 0;
    loaded = manager.LoadThread(L"ua", {}, kLong, value);
  }, [&] { server.Release(subject); })) << "the thread waited for the list";
  EXPECT_TRUE(set);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(server.Held(subject), 1);
  server.Release(subject);
  ASSERT_EQ(list.get(), 0);
  std::vector<bbs::ThreadInfo> threads;
  ASSERT_TRUE(manager.GetThreads(threads));
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_EQ(threads[2].key, L"1700000200");
  bbs::BoardInfo info;
  ASSERT_TRUE(manager.GetInfo(info));
  EXPECT_EQ(info.key, L"1700000100");
  EXPECT_EQ(info.threadTitle, L"次スレ");
  EXPECT_EQ(info.resCount, 2);  // as the list that came counts it

  const struct {
    const char* name;
    std::function<void()> change;
    bool hasBoard;
    bool listChanged;  // else the server answers "not modified"
  } dropped[] = {
      {"another board", [&] { ASSERT_TRUE(manager.OpenBoard(server.WideUrl("/s/"), L"jbbs\\.example", L"ua", {}, kLong)); },
       true, true},
      {"another board, the list unchanged",
       [&] { ASSERT_TRUE(manager.OpenBoard(server.WideUrl("/s/"), L"jbbs\\.example", L"ua", {}, kLong)); }, true, false},
      {"none", [&] { manager.Reset(); }, false, true},
  };
  int count = 6;
  for (const auto& t : dropped) {
    SCOPED_TRACE(t.name);
    Open();
    if (t.listChanged) server.SetFile(subject, Sjis(L"1700000000.dat<>スレ (" + std::to_wstring(count++) + L")\n"));
    server.Hold(subject);
    auto late = std::async(std::launch::async, [&] { return manager.LoadThreadList(L"ua", {}, kLong, status); });
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(subject) == 1; }));
    ASSERT_TRUE(Within(t.change, [&] { server.Release(subject); }));
    server.Release(subject);
    EXPECT_EQ(late.get(), -1);
    EXPECT_FALSE(manager.GetThreads(threads));
    std::wstring title;
    EXPECT_EQ(manager.GetBoardTitle(title), t.hasBoard);
    if (t.hasBoard) {
      EXPECT_EQ(title, L"別板");
    }
  }
}

// Two lists of one board on their way together: the one asked later stays, whichever comes last.
TEST_F(Manager, AListAskedEarlierThatComesLastLeavesTheLaterOne) {
  Serve(5);
  Open();
  FirstHeld gate(server, "/b/subject.txt", BoardServer::Reply(200, "OK", Sjis(L"1700000000.dat<>スレ (5)\n")),
                 BoardServer::Reply(200, "OK", Sjis(L"1700000000.dat<>スレ (6)\n1700000100.dat<>次スレ (1)\n")));
  const auto release = [&] { gate.LetGo(); };
  int status = 0;
  auto first = std::async(std::launch::async, [&] { return manager.LoadThreadList(L"ua", {}, 120000, status); });
  const FirstHeld::AtEnd atEnd{gate};
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return gate.Asked() == 1; }));
  int later = 99;
  ASSERT_TRUE(Within([&] {
    int value = 0;
    later = manager.LoadThreadList(L"ua", {}, 120000, value);
  }, release)) << "the later list waited for the first";
  EXPECT_EQ(later, 0);
  release();
  EXPECT_EQ(first.get(), 1);  // as good as unchanged: the later list stays
  std::vector<bbs::ThreadInfo> threads;
  ASSERT_TRUE(manager.GetThreads(threads));
  EXPECT_EQ(threads.size(), 2u);
  bbs::BoardInfo info;
  ASSERT_TRUE(manager.GetInfo(info));
  EXPECT_EQ(info.resCount, 6);
}

// While a thread's posts wait on their server, the board's list, another thread of it and a
// second load of the same thread go on at once; the held answer, when it comes, is applied only to
// what it was asked from: dropped for another thread, and for the same thread once a load applied
// meanwhile (not modified, also when it is an error), and applied when nothing changed.
TEST_F(Manager, AHeldThreadLoadHoldsNoOtherRequestAndItsLateAnswerFitsWhatItWasAskedFrom) {
  constexpr int kLong = 120000;  // far beyond the common wait
  const std::string subject = "/b/subject.txt", held = "/b/dat/1700000000.dat";
  const std::wstring listOfTwo = L"1700000000.dat<>スレ (6)\n1700000100.dat<>次スレ (1)\n";
  const auto posts = [&] {
    manager.MergeRes(false, 5, {});
    return All().size();
  };
  const struct {
    const char* name;
    std::function<int()> meanwhile;  // its result, 0 when it did what it asks; ends at once
    std::size_t postsMeanwhile;
    int heldResult;
    std::size_t postsAfter;
    std::wstring keyAfter;
    std::size_t threadsAfter;
    bool heldFails = false;  // the held request answers an error
  } cases[] = {
      {"the board's list",
       [&] {
         server.SetFile(subject, Sjis(listOfTwo + L"1700000200.dat<>三スレ (1)\n"));
         int status = 0;
         return manager.LoadThreadList(L"ua", {}, kLong, status);
       },
       5, 0, 6, L"1700000000", 3},
      {"another thread",
       [&] {
         if (!manager.SetThread(L"1700000100")) return -99;
         int status = 0;
         return manager.LoadThread(L"ua", {}, kLong, status);
       },
       1, bbs::BBSManager::kLetGo, 1, L"1700000100", 2},
      {"a load of the same thread",
       [&] {
         int status = 0;
         return manager.LoadThread(L"ua", {}, kLong, status);
       },
       7, 1, 7, L"1700000000", 2},
      {"a load of the same thread, the held one failing",
       [&] {
         int status = 0;
         return manager.LoadThread(L"ua", {}, kLong, status);
       },
       7, 1, 7, L"1700000000", 2, true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    dat.clear();
    Serve(5);
    server.SetFile(subject, Sjis(listOfTwo));
    server.SetFile("/b/dat/1700000100.dat", Line(1));
    Open();
    ASSERT_EQ(Load(), 0);
    // The first request after these five posts brings post 6 once let go, those after it posts 6
    // and 7 at once.
    FirstHeld gate(server, held,
                   t.heldFails ? BoardServer::Reply(500, "Internal Server Error", "")
                               : BoardServer::Reply(206, "Partial Content", "\n" + Line(6)),
                   BoardServer::Reply(206, "Partial Content", "\n" + Line(6) + Line(7)));
    const auto release = [&] { gate.LetGo(); };
    int status = 0;
    auto load = std::async(std::launch::async, [&] { return manager.LoadThread(L"ua", {}, kLong, status); });
    const FirstHeld::AtEnd atEnd{gate};
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return gate.Asked() == 1; }));
    int meanwhile = 99;
    ASSERT_TRUE(Within([&] { meanwhile = t.meanwhile(); }, release)) << "it waited for the held posts";
    EXPECT_EQ(meanwhile, 0);
    EXPECT_EQ(posts(), t.postsMeanwhile);
    release();
    const int r = load.get();
    EXPECT_EQ(r, t.heldResult);
    EXPECT_EQ(posts(), t.postsAfter);
    bbs::BoardInfo info;
    ASSERT_TRUE(manager.GetInfo(info));
    EXPECT_EQ(info.key, t.keyAfter);
    EXPECT_EQ(info.resCount, static_cast<int>(t.postsAfter));
    std::vector<bbs::ThreadInfo> threads;
    ASSERT_TRUE(manager.GetThreads(threads));
    EXPECT_EQ(threads.size(), t.threadsAfter);
  }
}

TEST(ManagerHost, ShitarabaPatternMustMatchTheWholeHost) {
  EXPECT_TRUE(bbs::BBSManager::IsShitarabaHost(L"jbbs.shitaraba.net", L"jbbs\\.shitaraba\\.net"));
  EXPECT_FALSE(bbs::BBSManager::IsShitarabaHost(L"jbbs.shitaraba.net.example", L"jbbs\\.shitaraba\\.net"));
  EXPECT_FALSE(bbs::BBSManager::IsShitarabaHost(L"x", L"("));
}

}  // namespace
