#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

#include "board/engine/tests/EncodedText.h"
#include "board/engine/BBSOperator.h"
#include "board/engine/BBSSkin.h"
#include "utl/Mlang.h"
#include "utl/ThreadSkin.h"
#include "testing/board/BoardServer.h"
#include "testing/board/PostDesk.h"
#include "testing/board/ViewSlotHold.h"
#include "platform/text/Utf8.h"
#include "testing/main/WaitFor.h"

namespace {

using qvl::testing::BoardServer;
using qvl::testing::PostDesk;
using namespace std::chrono_literals;


std::string Line(int n, const std::wstring& message = L"") {
  return Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA000" + std::to_wstring(n % 2) + L"<> " +
              (message.empty() ? L"本文" + std::to_wstring(n) : message) + L" <>" + (n == 1 ? L"スレ" : L"")) +
         "\n";
}

// Everything the callbacks reported, in order, with a wait for a condition.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> events;
  std::vector<int> countdowns;
  int resUpdates = 0;
  int postUpdates = 0;  // those that published a thread with posts
  int extracts = 0;
  std::vector<bool> postResults;

  int ResUpdates() {
    std::lock_guard lock(mutex);
    return resUpdates;
  }
  template <class F>
  bool WaitFor(F done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, qvl::testing::kWaitDeadline, [&] { return done(); });
  }
  void Install(bbs::BBSOperator& op) {
    op.onEvent.Set([this, &op](int code) {
      std::lock_guard lock(mutex);
      events.push_back(code);
      int c = 0;
      if (code == bbs::kEventCountdown) countdowns.push_back(op.countdown.Get(c) ? c : -1);
      changed.notify_all();
    });
    op.onResUpdate.Set([this, &op](bool) {
      std::shared_ptr<const std::vector<bbs::ResInfo>> list;
      const bool posts = op.newRes.Get(list) && list && !list->empty();
      std::lock_guard lock(mutex);
      ++resUpdates;
      if (posts) ++postUpdates;
      changed.notify_all();
    });
    op.onExtract.Set([this] {
      std::lock_guard lock(mutex);
      ++extracts;
      changed.notify_all();
    });
    op.onPostResult.Set([this](bool ok) {
      std::lock_guard lock(mutex);
      postResults.push_back(ok);
      changed.notify_all();
    });
  }
};

struct Operator : ::testing::Test {
  BoardServer server;
  bbs::BBSOperator op;
  Recorder rec;
  bbs::BoardControl control;
  std::string dat;

  void SetUp() override {
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=テスト板\nBBS_NONAME_NAME=名無し\n"));
    server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (5)\n1700000100.dat<>次スレ (3)\n"));
    for (int i = 1; i <= 5; ++i) dat += Line(i);
    server.SetFile("/b/dat/1700000000.dat", dat);
    server.SetFile("/b/dat/1700000100.dat", Line(1) + Line(2) + Line(3));
    control.userAgent = L"ua";
    control.timeout = 3000;
    control.shitaraba = L"jbbs\\.example";
    control.block = false;
    control.reload = false;
    rec.Install(op);
  }
  void TearDown() override { op.StopAll(); }
  std::wstring ThreadUrl(const std::string& key = "1700000000") {
    return server.WideUrl("/test/read.cgi/b/" + key + "/");
  }
  std::size_t DatRequests(const std::string& key = "1700000000") { return server.Log().CountPath("/b/dat/" + key + ".dat"); }
  // Until the thread's posts are published (an open after a thread was shown publishes it empty
  // first).
  void OpenAndWait(const std::wstring& url, bool movable = false) {
    int before = 0;
    {
      std::lock_guard lock(rec.mutex);
      before = rec.postUpdates;
    }
    op.Open(url, control, movable);
    ASSERT_TRUE(rec.WaitFor([&] { return rec.postUpdates > before; }));
  }
  // Reloads until one publishes the thread: a reload that finds nothing new and comes while the
  // view update before it is still ending (the view busy a moment longer) ends its load without
  // publishing, and the next is asked for.
  bool ReloadUntilPublished() {
    const auto ended = [this] {  // loads ended so far: each one's last event resets the countdown
      return std::count(rec.events.begin(), rec.events.end(), bbs::kEventCountdown);
    };
    const int before = rec.ResUpdates();
    return qvl::testing::WaitFor([&] {
      std::unique_lock lock(rec.mutex);
      const auto loads = ended();
      lock.unlock();
      if (!qvl::testing::WaitFor([&] { return op.Reload(); })) return false;
      lock.lock();
      rec.changed.wait_for(lock, qvl::testing::kWaitDeadline, [&] { return rec.resUpdates > before || ended() > loads; });
      return rec.changed.wait_for(lock, 100ms, [&] { return rec.resUpdates > before; });
    });
  }
  // One reload, until its load has ended.
  bool ReloadAndWait() {
    const auto ended = [this] { return std::count(rec.events.begin(), rec.events.end(), bbs::kEventCountdown); };
    std::unique_lock lock(rec.mutex);
    const auto loads = ended();
    lock.unlock();
    if (!qvl::testing::WaitFor([&] { return op.Reload(); })) return false;
    lock.lock();
    return rec.changed.wait_for(lock, qvl::testing::kWaitDeadline, [&] { return ended() > loads; });
  }
};

TEST_F(Operator, OpenedThreadIsPublishedWithTitlesAndHistory) {
  OpenAndWait(ThreadUrl());
  std::vector<bbs::ResInfo> list;
  bool full = false;
  ASSERT_TRUE(op.GetResUpdate(list, full));
  EXPECT_EQ(list.size(), 5u);
  EXPECT_TRUE(full);
  ASSERT_TRUE(op.GetResUpdate(list, full));
  EXPECT_FALSE(full);
  EXPECT_EQ(op.title.Get().value_or(L""), L"[ スレ ] (5)");
  EXPECT_EQ(list[1].idTotal, 2);
  std::vector<bbs::ResInfo> window;
  ASSERT_TRUE(op.resWindow.Get(window));
  EXPECT_EQ(window.size(), 5u);

  const int before = rec.ResUpdates();
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.ResetView(); }));  // the first view update may still be ending
  ASSERT_TRUE(rec.WaitFor([&] { return rec.resUpdates > before; }));
  ASSERT_TRUE(op.GetResUpdate(list, full));
  EXPECT_TRUE(full);

  auto lock = op.HistoryLock();
  ASSERT_EQ(op.visitedThreads.size(), 1u);
  EXPECT_EQ(op.visitedThreads[0], (bbs::Link{L"【テスト板】 スレ", ThreadUrl()}));
  ASSERT_EQ(op.visitedBoards.size(), 1u);
  EXPECT_EQ(op.visitedBoards[0].title, L"テスト板");
}

// While an extraction holds the view slot, an update asked for waits for it and runs once it
// ends; an extraction whose result would have no window to go to is refused. Extractions are
// cut to their limit.
TEST_F(Operator, ABusyViewSlotKeepsAnUpdateForItsEndAndExtractionsCut) {
  OpenAndWait(ThreadUrl());
  std::mutex gate;
  std::unique_lock closed(gate);
  std::atomic<bool> inside{false};
  op.onExtract.Set([&] {
    inside = true;
    std::lock_guard pass(gate);
  });
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.ExtractRange({1, 5}, 2, true); }));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return inside.load(); }));
  const int updates = rec.ResUpdates();
  EXPECT_TRUE(op.UpdateView());
  EXPECT_FALSE(op.ExtractRange({1, 5}, 0, true));
  EXPECT_EQ(op.WaitingRequests(), 1u);
  EXPECT_EQ(rec.ResUpdates(), updates);
  std::vector<bbs::ResInfo> out;
  ASSERT_TRUE(op.extractResult.Get(out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].number, L"4");
  rec.Install(op);
  closed.unlock();
  ASSERT_TRUE(rec.WaitFor([&] { return rec.resUpdates > updates; }));
  EXPECT_EQ(op.WaitingRequests(), 0u);

  int extracts = rec.extracts;
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.ExtractRange({1, 5}, 2, false); }));
  ASSERT_TRUE(rec.WaitFor([&] { return rec.extracts > extracts; }));
  ASSERT_TRUE(op.extractResult.Get(out));
  EXPECT_EQ(out[0].number, L"1");
  extracts = rec.extracts;
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.ExtractId(L"nothing", 0, true); }));
  ASSERT_TRUE(rec.WaitFor([&] { return rec.extracts > extracts; }));
  EXPECT_FALSE(op.extractResult.HasValue());
}

TEST_F(Operator, AutoReloadCountsDownThenReloads) {
  std::mutex m;
  std::vector<int> atSleep;
  op.SetSleep([&](int ms) {
    int c = 0;
    op.countdown.Get(c);
    std::size_t n;
    {
      std::lock_guard lock(m);
      atSleep.push_back(c);
      n = atSleep.size();
    }
    {
      std::lock_guard lock(rec.mutex);
      rec.changed.notify_all();
    }
    if (n >= 5) utl::SyncThread::Sleep(60000);  // parks until interrupted
    (void)ms;
  });
  control.reload = true;
  control.interval = 2;
  op.Open(ThreadUrl(), control, false);
  ASSERT_TRUE(rec.WaitFor([&] {
    std::lock_guard lock(m);
    return atSleep.size() >= 5;
  }));
  {
    std::lock_guard lock(m);
    EXPECT_EQ(atSleep, (std::vector<int>{2, 1, 2, 1, 2}));
  }
  EXPECT_EQ(DatRequests(), 3u);
  op.StopAll();
  EXPECT_FALSE(op.countdown.HasValue());
  std::lock_guard lock(rec.mutex);
  EXPECT_EQ(rec.countdowns.front(), 0);
  EXPECT_EQ(rec.countdowns.back(), -1);
}

TEST_F(Operator, StopAllDuringAutoReloadReturnsPromptlyAndNothingStartsAfter) {
  control.reload = true;
  control.interval = 7;
  op.Open(ThreadUrl(), control, false);
  ASSERT_TRUE(rec.WaitFor([&] { return !rec.countdowns.empty() && rec.countdowns.back() == 7; }));
  const auto start = std::chrono::steady_clock::now();
  op.StopAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s + std::chrono::milliseconds(control.timeout));
  EXPECT_FALSE(op.UpdateView());
  EXPECT_FALSE(op.Reload());
  EXPECT_FALSE(op.Post(L"n", L"", L"m"));
  const auto requests = server.Log().Count();
  op.Open(ThreadUrl("1700000100"), control, false);
  op.StopAll();
  EXPECT_EQ(server.Log().Count(), requests);
}

TEST_F(Operator, FullThreadMovesToTheNewestThreadThatIsNotFull) {
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (1000)\n1600000000.dat<>古い (10)\n"
                                        L"1700000200.dat<>満杯 (1000)\n1700000100.dat<>次スレ (50)\n"
                                        L"1700000150.dat<>遅い (20)\n"));
  control.thread = true;
  OpenAndWait(ThreadUrl(), true);
  EXPECT_EQ(op.currentUrl.Get(), ThreadUrl("1700000100"));
  EXPECT_EQ(DatRequests("1700000100"), 1u);
  EXPECT_EQ(DatRequests(), 0u);
  auto lock = op.HistoryLock();
  EXPECT_EQ(op.visitedThreads.front().url, ThreadUrl("1700000100"));
}

TEST_F(Operator, FindMoveTargetTakesTheFirstFastest) {
  OpenAndWait(ThreadUrl());
  auto thread = [](const wchar_t* key, int count, double momentum) {
    bbs::ThreadInfo t;
    t.key = key;
    t.count = count;
    t.momentum = momentum;
    return t;
  };
  op.threadList.Set({thread(L"1700000001", 10, 10), thread(L"1700000002", 10, 30), thread(L"1700000003", 10, 30),
                     thread(L"1700000004", 1000, 99), thread(L"1600000000", 1, 99), thread(L"1700000005", 1, 0)});
  bbs::ThreadInfo target;
  ASSERT_TRUE(op.FindMoveTarget(target));
  EXPECT_EQ(target.key, L"1700000002");
}

TEST_F(Operator, HoldKeepsLoadsBackAndASuccessfulPostLoadsAtOnce) {
  PostDesk desk(server, "/test/bbs.cgi", 932, server.Url("/test/read.cgi/b/1700000000/"));
  control.block = true;
  op.Open(ThreadUrl(), control, false);
  ASSERT_TRUE(rec.WaitFor([&] { return op.title.Get().value_or(L"") == L"[ スレ ] (5)"; }));
  EXPECT_EQ(DatRequests(), 0u);
  const int before = rec.ResUpdates();
  ASSERT_TRUE(op.Post(L"n", L"", L"m"));
  ASSERT_TRUE(rec.WaitFor([&] { return rec.resUpdates > before; }));
  EXPECT_EQ(DatRequests(), 1u);
  EXPECT_EQ(rec.postResults, std::vector<bool>{true});
  EXPECT_EQ(op.postText.Get().value_or(L""), L"書き込み成功");
}

TEST_F(Operator, FailedPostsReportStatusAndReply) {
  PostDesk desk(server, "/test/bbs.cgi", 932, server.Url("/test/read.cgi/b/1700000000/"));
  OpenAndWait(ThreadUrl());
  const std::vector<std::pair<PostDesk::Outcome, std::wstring>> cases = {
      {PostDesk::Outcome::Error, L"書き込み失敗 (200 ERROR)"},
      {PostDesk::Outcome::ServerError, L"通信失敗 (500)"},
  };
  for (const auto& [outcome, text] : cases) {
    desk.SetOutcome(outcome);
    const std::size_t before = rec.postResults.size();
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Post(L"n", L"", L"m"); }));
    ASSERT_TRUE(rec.WaitFor([&] { return rec.postResults.size() > before; }));
    EXPECT_FALSE(rec.postResults.back());
    EXPECT_EQ(op.postText.Get().value_or(L""), text);
  }
  EXPECT_EQ(DatRequests(), 1u);
}

TEST_F(Operator, ClearAndContactUrl) {
  OpenAndWait(ThreadUrl());
  {
    std::lock_guard lock(rec.mutex);
    rec.events.clear();
  }
  op.Clear();
  {
    std::lock_guard lock(rec.mutex);
    // The load's last title and status events may still arrive; the clear adds one reset.
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), bbs::kEventAll), 1) << ::testing::PrintToString(rec.events);
  }
  // What the views show of the thread before goes: an empty list, drawn anew.
  std::vector<bbs::ResInfo> list;
  bool full = false;
  ASSERT_TRUE(op.GetResUpdate(list, full));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(full);
  EXPECT_FALSE(op.resWindow.HasValue());
  EXPECT_FALSE(op.windowLinks.HasValue());
  {
    auto lock = op.HistoryLock();
    EXPECT_EQ(op.visitedThreads.size(), 1u);
  }
  EXPECT_TRUE(op.SetContactUrl(ThreadUrl()));
  EXPECT_FALSE(op.SetContactUrl(ThreadUrl()));
  EXPECT_TRUE(op.newContact.Get());
}

// The first thread a program opens (its views show nothing yet) is published with its posts, not
// as an empty list first, and a clear before anything was shown publishes nothing; once a thread
// was shown, the next one opened clears the views at once (ClearAndContactUrl).
TEST_F(Operator, TheFirstThreadOpenedPublishesItsPostsFirst) {
  op.Clear();
  EXPECT_FALSE(op.newRes.HasValue());
  EXPECT_EQ(rec.ResUpdates(), 0);
  OpenAndWait(ThreadUrl());
  std::lock_guard lock(rec.mutex);
  EXPECT_EQ(rec.resUpdates, rec.postUpdates);
}

TEST_F(Operator, ThreadHistoryKeepsNewestFirstWithoutDuplicates) {
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>A (5)\n1700000100.dat<>B (3)\n1700000200.dat<>C (1)\n"));
  server.SetFile("/b/dat/1700000200.dat", Line(1));
  {
    const int before = rec.ResUpdates();
    op.Open(server.WideUrl("/b/"), control, false);
    // The open publishes its board (nothing was shown before it: its reset publishes nothing).
    ASSERT_TRUE(rec.WaitFor([&] { return rec.resUpdates >= before + 1; }));
  }
  // The thread list loads on a worker of its own; a thread is found by key only once it is there.
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.threadList.HasValue(); }));
  auto open = [&](const wchar_t* key) {
    int before = 0;
    {
      std::lock_guard lock(rec.mutex);
      before = rec.postUpdates;
    }
    ASSERT_TRUE(op.OpenThread(key));
    ASSERT_TRUE(rec.WaitFor([&] { return rec.postUpdates > before; }));
  };
  auto titles = [&] {
    auto lock = op.HistoryLock();
    std::vector<std::wstring> out;
    for (const auto& l : op.visitedThreads) out.push_back(l.title);
    return out;
  };
  open(L"1700000000");
  open(L"1700000100");
  open(L"1700000000");
  EXPECT_EQ(titles(), (std::vector<std::wstring>{L"【テスト板】 A", L"【テスト板】 B"}));
  auto s = op.settings.Get();
  s.threadHistory = 2;
  op.settings.Set(s);
  open(L"1700000200");
  EXPECT_EQ(titles(), (std::vector<std::wstring>{L"【テスト板】 C", L"【テスト板】 A"}));
  s.threadHistory = -3;
  op.settings.Set(s);
  op.TrimHistory(true);
  EXPECT_TRUE(titles().empty());
}

TEST_F(Operator, HostileThreadRendersInertThroughTheDefaultSkin) {
  dat = Line(1, L"普通 &gt;&gt;1 http://example.com/") +
        Sjis(L"<a href=\"javascript:alert(1)\">名</a><>\"<>2024/09/10(火) 07:22:23.16 ID:a\"b<script>c<><script>alert(1)</script>"
             L"<img src=x onerror=alert(1)><iframe src=\"http://e/\"></iframe>javascript://x <b>open<>\n");
  server.SetFile("/b/dat/1700000000.dat", dat);
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (2)\n"));
  OpenAndWait(ThreadUrl());
  std::vector<bbs::ResInfo> list;
  bool full = false;
  ASSERT_TRUE(op.GetResUpdate(list, full));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(qvl::text::FromUtf16(list[0].message),
            L"普通 <a class=\"anchor:1\" href=\"\">&gt;&gt;1</a> <a href=\"http://example.com/\">http://example.com/</a>");
  utl::ThreadSkin texts;
  utl::LoadThreadSkin(texts, std::filesystem::path(QVL_SOURCE_ROOT) / "board", L"default", L"default");
  const bbs::BBSSkin skin(sl::SkinConfig::ThreadDefaults(), L"名無し");
  std::wstring page = skin.ExpandHeader(texts.header);
  for (const auto& r : list) page += skin.ExpandRes(texts.res, r) + skin.ExpandRes(texts.popupRes, r);
  for (const wchar_t* bad : {L"<script", L"<img", L"<iframe", L"javascript:alert", L"href=\"javascript", L"a\"b"})
    EXPECT_EQ(page.find(bad), std::wstring::npos) << bad;
}

}  // namespace

namespace {

TEST_F(Operator, OpeningTheCurrentAddressAgainOnlyRefreshesTheThreadList) {
  OpenAndWait(ThreadUrl());
  const auto requests = server.Log().Count();
  std::atomic<int> ended{0};
  op.onThreadList.Set([&](bool started) {
    if (!started) ++ended;
    std::lock_guard lock(rec.mutex);
    rec.changed.notify_all();
  });
  op.Open(ThreadUrl(), control, false);
  ASSERT_TRUE(rec.WaitFor([&] { return ended > 0; }));
  op.StopAll();
  const auto all = server.Log().All();
  ASSERT_EQ(all.size(), requests + 1);
  EXPECT_EQ(all.back().Path(), "/b/subject.txt");
}

TEST_F(Operator, ReloadWithNothingNewClearsTheNewMarks) {
  control.latest = true;
  OpenAndWait(ThreadUrl());
  std::vector<bbs::ResInfo> list;
  bool full = false;
  ASSERT_TRUE(op.GetResUpdate(list, full));
  EXPECT_TRUE(list.back().isNew);
  ASSERT_TRUE(ReloadUntilPublished());
  ASSERT_TRUE(op.GetResUpdate(list, full));
  EXPECT_FALSE(list.back().isNew);
  EXPECT_FALSE(full);
}

// Posts a load brought while the view was busy are published by the next reload, even one that
// finds nothing new.
TEST_F(Operator, AReloadWithNothingNewPublishesWhatABusyViewCouldNotTake) {
  OpenAndWait(ThreadUrl());
  std::vector<bbs::ResInfo> list;
  bool full = false;
  ASSERT_TRUE(op.GetResUpdate(list, full));
  const auto counted = [this] {
    bbs::BoardInfo info;
    return op.Manager().GetInfo(info) ? info.resCount : -1;
  };
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    server.AppendFile("/b/dat/1700000000.dat", Line(6));
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); }));
    // The load has counted the new post and then set the title with it: only after its view
    // update was refused.
    ASSERT_TRUE(rec.WaitFor([&] { return counted() == 6 && op.title.Get().value_or(L"").ends_with(L"6)"); }))
        << qvl::text::ToUtf8(op.title.Get().value_or(L""));
  }
  // Nothing has published the sixth post since; a reload that finds nothing new does.
  ASSERT_TRUE(ReloadUntilPublished());
  ASSERT_TRUE(op.GetResUpdate(list, full));
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list.back().number, L"6");
}

}  // namespace

namespace {

// A thread that cannot be read when it is opened, by its address or from the thread list, is
// published empty, once, with its failure status: never with the posts of the thread shown
// before it. A thread already read keeps its posts through a failed reload, and the fallen
// thread's posts come as a fresh page once its dat answers again.
TEST_F(Operator, AThreadThatCannotBeReadWhenOpenedIsPublishedEmpty) {
  const std::string fallen = "/b/dat/1700000000.dat";
  server.SetFile("/b/kako/1700000000.html", BoardServer::HtmlPage());
  const struct {
    const char* name;
    bool fromList;
    std::function<void()> fall, back;
    std::wstring status;
  } cases[] = {
      {"302 to the archive's page, opened by address", false,
       [&] { server.SetHandler(fallen, BoardServer::RedirectTo(server.Url("/b/kako/1700000000.html"))); },
       [&] { server.RemoveHandler(fallen); }, L"読み込み失敗 (200)"},
      {"404, opened from the list", true, [&] { server.RemoveFile(fallen); }, [&] { server.SetFile(fallen, dat); },
       L"通信失敗 (404)"},
      {"no answer, opened by address", false,
       [&] { server.SetHandler(fallen, [](const qvl::testing::LoggedRequest&) { return std::string(); }); },
       [&] { server.RemoveHandler(fallen); }, L"接続失敗"},
  };
  const auto statusShown = [this] {  // the end of a load: its status is there for its delay
    return std::count(rec.events.begin(), rec.events.end(), bbs::kEventStatusDelayed);
  };
  std::vector<bbs::ResInfo> list;
  bool full = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string key : {"1700000100", "1700000000"}) OpenAndWait(ThreadUrl(key));
    ASSERT_TRUE(op.GetResUpdate(list, full));
    ASSERT_EQ(list.size(), 5u);
    c.fall();
    // Shown and read before: a failed reload keeps its posts and publishes nothing.
    {
      std::unique_lock lock(rec.mutex);
      const auto loads = statusShown();
      const int updates = rec.resUpdates;
      lock.unlock();
      ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); }));
      ASSERT_TRUE(rec.WaitFor([&] { return statusShown() > loads && op.status.Get().value_or(L"") == c.status; }));
      EXPECT_EQ(rec.resUpdates, updates);
    }
    OpenAndWait(ThreadUrl("1700000100"));
    ASSERT_TRUE(op.GetResUpdate(list, full));
    ASSERT_EQ(list.size(), 3u);
    int before = rec.ResUpdates();
    if (c.fromList) {
      ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.OpenThread(L"1700000000"); }));
    } else {
      op.Open(ThreadUrl(), control, false);
    }
    ASSERT_TRUE(rec.WaitFor([&] { return rec.resUpdates > before && op.status.Get().value_or(L"") == c.status; }))
        << qvl::text::ToUtf8(op.status.Get().value_or(L""));
    ASSERT_TRUE(op.GetResUpdate(list, full));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(full);
    EXPECT_FALSE(op.resWindow.HasValue());
    EXPECT_EQ(op.title.Get().value_or(L""), L"[ スレ ] (5)");  // as the thread list counts it
    std::wstring url;
    ASSERT_TRUE(op.Manager().GetThreadUrl(url));
    EXPECT_EQ(url, ThreadUrl());
    // Failing again: told once already.
    {
      std::unique_lock lock(rec.mutex);
      const auto loads = statusShown();
      before = rec.resUpdates;
      lock.unlock();
      ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); }));
      ASSERT_TRUE(rec.WaitFor([&] { return statusShown() > loads; }));
      EXPECT_EQ(rec.resUpdates, before);
    }
    c.back();
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); }));
    ASSERT_TRUE(rec.WaitFor([&] { return rec.resUpdates > before; }));
    ASSERT_TRUE(op.GetResUpdate(list, full));
    EXPECT_EQ(list.size(), 5u);
    EXPECT_TRUE(full);
  }
}

// A request the busy view slot is asked for runs once the slot is free: the latest of each kind
// of each window, in the order first asked; an extraction's window becomes its target as it
// starts. What was asked for the thread before another was opened never runs.
TEST_F(Operator, WhatTheBusyViewSlotIsAskedRunsOnceItIsFree) {
  OpenAndWait(ThreadUrl());
  std::vector<bbs::ResInfo> list;
  bool full = false;
  ASSERT_TRUE(op.GetResUpdate(list, full));
  std::mutex m;
  std::vector<std::string> started;
  const int windowA = 1, windowB = 2;
  const auto asker = [&](const int* window, std::string name) {
    return bbs::RequestAsker{window, [&m, &started, name] {
                               std::lock_guard lock(m);
                               started.push_back(name);
                             }};
  };
  const auto startedNow = [&] {
    std::lock_guard lock(m);
    return started;
  };
  int updates = 0;
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    updates = rec.ResUpdates();
    EXPECT_TRUE(op.ResetView());
    EXPECT_TRUE(op.ExtractByLink(L"anchor:1", asker(&windowA, "a1")));
    EXPECT_TRUE(op.ExtractByLink(L"anchor:2", asker(&windowB, "b2")));
    EXPECT_TRUE(op.ExtractNumbers({3}, asker(&windowA, "a3")));
    EXPECT_TRUE(op.ExtractByLink(L"anchor:4", asker(&windowA, "a4")));
    EXPECT_FALSE(op.ExtractRange({1, 1}, 0, true));  // no window for its result
    EXPECT_EQ(op.WaitingRequests(), 4u);
    EXPECT_EQ(rec.ResUpdates(), updates);
    EXPECT_TRUE(startedNow().empty());
  }
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return startedNow().size() == 3 && op.WaitingRequests() == 0; }));
  ASSERT_TRUE(rec.WaitFor([&] { return rec.extracts >= 3; }));
  EXPECT_EQ(startedNow(), (std::vector<std::string>{"a4", "b2", "a3"}));
  EXPECT_GT(rec.ResUpdates(), updates);
  ASSERT_TRUE(op.GetResUpdate(list, full));
  EXPECT_TRUE(full);  // the reset ran
  std::vector<bbs::ResInfo> out;
  ASSERT_TRUE(op.extractResult.Get(out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].number, L"3");

  {
    std::lock_guard lock(m);
    started.clear();
  }
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    EXPECT_TRUE(op.ExtractByLink(L"anchor:1", asker(&windowA, "before")));
    EXPECT_TRUE(op.ResetView());
    EXPECT_TRUE(op.ScrollView(-2));
    op.Open(ThreadUrl("1700000100"), control, false);
    // The other thread's load waits for the view as well; the requests for the one before went.
    ASSERT_TRUE(rec.WaitFor([&] {
      std::wstring url;
      return op.Manager().GetThreadUrl(url) && url == ThreadUrl("1700000100") && op.WaitingRequests() == 1;
    }));
  }
  ASSERT_TRUE(rec.WaitFor([&] {
    std::shared_ptr<const std::vector<bbs::ResInfo>> shown;
    return op.newRes.Get(shown) && shown && shown->size() == 3;
  }));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.WaitingRequests() == 0; }));
  EXPECT_TRUE(startedNow().empty());
}

// A reload asked while the same thread's load waits on its server would only ask again right after
// its answer: it is dropped. An automatic reload asked then starts once that load ends, with its
// countdown, not with a load of its own: one request during the hold, the next after the count.
TEST_F(Operator, AReloadAskedDuringTheSameReloadIsDroppedAnAutomaticOneIsNot) {
  std::mutex m;
  std::vector<int> atSleep;  // the countdown at each of its steps
  std::atomic<std::size_t> allowed{0};  // steps that may pass; the next one waits
  op.SetSleep([&](int) {
    int c = 0;
    op.countdown.Get(c);
    std::size_t n = 0;
    {
      std::lock_guard lock(m);
      atSleep.push_back(c);
      n = atSleep.size();
    }
    {
      std::lock_guard lock(rec.mutex);
      rec.changed.notify_all();
    }
    while (n > allowed) utl::SyncThread::Sleep(5);  // until the test lets it count on (interruptible)
  });
  const auto steps = [&] {
    std::lock_guard lock(m);
    return atSleep;
  };
  control.interval = 2;
  OpenAndWait(ThreadUrl());
  const std::string datPath = "/b/dat/1700000000.dat";
  server.Hold(datPath);
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); }));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(datPath) == 1; }));
  EXPECT_FALSE(op.Reload());
  EXPECT_FALSE(op.Reload());
  EXPECT_EQ(op.WaitingRequests(), 0u);
  EXPECT_TRUE(op.StartAutoReload());
  EXPECT_FALSE(op.countdown.HasValue());
  server.Release(datPath);
  ASSERT_TRUE(rec.WaitFor([&] { return !steps().empty(); }));
  EXPECT_EQ(steps(), std::vector<int>{2});  // counting from the start
  EXPECT_EQ(DatRequests(), 2u);  // the open's and the held one
  EXPECT_EQ(op.WaitingRequests(), 0u);
  allowed = 2;
  ASSERT_TRUE(rec.WaitFor([&] { return steps().size() == 3; }));
  EXPECT_EQ(DatRequests(), 3u);  // the automatic one, once counted down
  EXPECT_EQ(steps(), (std::vector<int>{2, 1, 2}));
  op.StopAutoReload();
  ASSERT_TRUE(rec.WaitFor([&] { return !op.countdown.HasValue(); }));
}

// Another thread of the list, chosen while the thread before waits on its server (or the board's
// list does), opens at once: the held load is let go, and its answer never shows; the list that
// comes late is the list from then on.
TEST_F(Operator, AThreadOfTheListChosenWhileAnotherWaitsOnItsServerOpensAtOnce) {
  control.timeout = 120000;  // far beyond the common wait: only letting go of it can pass
  const std::string list = "/b/subject.txt";
  const struct {
    const char* name;
    std::string held;
    std::function<bool()> ask;
    std::size_t datRequests;  // of the first thread
  } cases[] = {
      {"the thread's posts", "/b/dat/1700000000.dat", [&] { return op.Reload(); }, 2},
      {"the board's list", list, [&] { return op.LoadThreadList(); }, 1},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    server.Log().Clear();
    server.SetFile(list, Sjis(L"1700000000.dat<>スレ (5)\n1700000100.dat<>次スレ (3)\n1700000200.dat<>三スレ (1)\n"));
    server.SetFile("/b/dat/1700000200.dat", Line(1));
    OpenAndWait(ThreadUrl());
    server.Hold(t.held);
    // What comes late: a list with a thread more.
    server.SetFile(list, Sjis(L"1700000000.dat<>スレ (5)\n1700000100.dat<>次スレ (3)\n1700000200.dat<>三スレ (1)\n"
                              L"1700000300.dat<>四スレ (1)\n"));
    ASSERT_TRUE(qvl::testing::WaitFor(t.ask));
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(t.held) == 1; }));
    const auto shows = [&](const std::string& key, std::size_t posts, const std::wstring& title) {
      return rec.WaitFor([&] {
        std::shared_ptr<const std::vector<bbs::ResInfo>> shown;
        std::wstring url;
        return op.Manager().GetThreadUrl(url) && url == ThreadUrl(key) && op.newRes.Get(shown) && shown &&
               shown->size() == posts && op.title.Get().value_or(L"") == title && !op.status.HasValue();
      });
    };
    ASSERT_TRUE(op.OpenThread(L"1700000100"));
    ASSERT_TRUE(shows("1700000100", 3, L"[ 次スレ ] (3)"));
    EXPECT_EQ(server.Held(t.held), 1);  // shown while the server still holds the answer
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.OpenThread(L"1700000200"); }));
    ASSERT_TRUE(shows("1700000200", 1, L"[ 三スレ ] (1)"));
    server.Release(t.held);
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(t.held) == 0; }));
    ASSERT_TRUE(ReloadAndWait());
    ASSERT_TRUE(shows("1700000200", 1, L"[ 三スレ ] (1)"));
    EXPECT_EQ(DatRequests(), t.datRequests);  // the held one never asked again
    if (t.held == list) {
      ASSERT_TRUE(qvl::testing::WaitFor([&] {
        std::vector<bbs::ThreadInfo> threads;
        return op.threadList.Get(threads) && threads.size() == 4;
      }));
    }
  }
}

// Going on from a thread to another whose server takes the request and never answers (or answers
// late), then back to the first or on to a third: that one shows at once, the title speaks of it,
// and the late answer never shows.
TEST_F(Operator, AnotherAddressAskedWhileOneWaitsOnItsServerOpensAtOnce) {
  control.timeout = 120000;  // far beyond the common wait: only letting go of it can pass
  server.SetFile("/b/subject.txt",
                 Sjis(L"1700000000.dat<>スレ (5)\n1700000100.dat<>次スレ (3)\n1700000200.dat<>三スレ (1)\n"));
  server.SetFile("/b/dat/1700000200.dat", Line(1));
  server.SetFile("/s/SETTING.TXT", Sjis(L"BBS_TITLE=別板\n"));
  server.SetFile("/s/subject.txt", Sjis(L"1800000000.dat<>別スレ (1)\n"));
  server.SetFile("/s/dat/1800000000.dat", Line(1));
  struct Case {
    const char* name;
    std::string b;     // the address of B
    std::string held;  // what B's server holds
    bool late;         // answers once the next thread shows
    std::string next;  // A again or C
    std::size_t posts;
    const wchar_t* title;
  };
  const std::string a = "/test/read.cgi/b/1700000000/";
  const std::string c = "/test/read.cgi/b/1700000200/";
  const std::vector<Case> cases = {
      {"other board silent, back", "/test/read.cgi/s/1800000000/", "/s/SETTING.TXT", false, a, 5, L"[ スレ ] (5)"},
      {"other board late, on", "/test/read.cgi/s/1800000000/", "/s/SETTING.TXT", true, c, 1, L"[ 三スレ ] (1)"},
      {"its list silent, on", "/test/read.cgi/s/1800000000/", "/s/subject.txt", false, c, 1, L"[ 三スレ ] (1)"},
      {"same board silent, back", "/test/read.cgi/b/1700000100/", "/b/dat/1700000100.dat", false, a, 5,
       L"[ スレ ] (5)"},
      {"same board late, on", "/test/read.cgi/b/1700000100/", "/b/dat/1700000100.dat", true, c, 1,
       L"[ 三スレ ] (1)"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    op.Open(server.WideUrl(c == t.next ? a : c), control, false);
    ASSERT_TRUE(rec.WaitFor([&] { return op.title.Get().value_or(L"") == (c == t.next ? L"[ スレ ] (5)" : L"[ 三スレ ] (1)"); }));
    server.Hold(t.held);
    op.Open(server.WideUrl(t.b), control, false);
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(t.held) == 1; }));
    op.Open(server.WideUrl(t.next), control, false);
    ASSERT_TRUE(rec.WaitFor([&] {
      std::shared_ptr<const std::vector<bbs::ResInfo>> shown;
      return op.currentUrl.Get() == server.WideUrl(t.next) && op.newRes.Get(shown) && shown &&
             shown->size() == t.posts && op.title.Get().value_or(L"") == t.title && !op.status.HasValue();
    }));
    EXPECT_EQ(server.Held(t.held), 1);
    server.Release(t.held);
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(t.held) == 0; }));
    if (t.late) {
      ASSERT_TRUE(ReloadAndWait());
    }
    std::shared_ptr<const std::vector<bbs::ResInfo>> shown;
    ASSERT_TRUE(op.newRes.Get(shown) && shown);
    EXPECT_EQ(shown->size(), t.posts);
    EXPECT_EQ(op.title.Get().value_or(L""), t.title);
    EXPECT_EQ(op.currentUrl.Get(), server.WideUrl(t.next));
  }
}

// A view update made while the thread chosen waits on its server, opened while the load of the
// thread before waited too, hands over nothing: the posts the manager holds are not its own.
TEST_F(Operator, AViewUpdateWhileTheNextThreadWaitsNeverPublishesThePostsBefore) {
  control.timeout = 120000;
  OpenAndWait(ThreadUrl());
  const std::string before = "/b/dat/1700000000.dat", next = "/b/dat/1700000100.dat";
  server.Hold(before);
  server.Hold(next);
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); }));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(before) == 1; }));
  ASSERT_TRUE(op.OpenThread(L"1700000100"));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(next) == 1; }));
  ASSERT_TRUE(rec.WaitFor([&] {
    std::shared_ptr<const std::vector<bbs::ResInfo>> shown;
    return op.newRes.Get(shown) && shown && shown->empty();
  }));
  std::atomic<int> answered{0};
  bbs::RequestAsker asker{&answered, [] {}, [&answered](const std::vector<bbs::ResInfo>*) { ++answered; }};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.UpdateView(); }));
    // An extraction after it in the same slot: once it answers, the update has ended.
    ASSERT_TRUE(op.ExtractRange({1, 1}, 0, true, asker));
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return answered == i + 1; }));
    std::shared_ptr<const std::vector<bbs::ResInfo>> shown;
    ASSERT_TRUE(op.newRes.Get(shown) && shown);
    EXPECT_TRUE(shown->empty()) << shown->size() << " posts of the thread before";
  }
  server.Release(before);
  server.Release(next);
  ASSERT_TRUE(rec.WaitFor([&] {
    std::shared_ptr<const std::vector<bbs::ResInfo>> shown;
    return op.newRes.Get(shown) && shown && shown->size() == 3;
  }));
}

// The channel's contact opening on a server that holds its answer, then an address the user asks
// for: the address opens at once and stays, also when the channel's next update asks for the contact
// again; a contact asked again for the contact already opened changes nothing.
TEST_F(Operator, AnAddressAskedWhileTheContactOpensStaysAfterIt) {
  control.timeout = 120000;
  server.SetFile("/s/SETTING.TXT", Sjis(L"BBS_TITLE=別板\n"));
  EXPECT_TRUE(op.SetContactUrl(L"http://127.0.0.1:1/stream/A"));
  server.Hold("/s/SETTING.TXT");
  op.Open(server.WideUrl("/test/read.cgi/s/1800000000/"), control, false, true);
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held("/s/SETTING.TXT") == 1; }));
  OpenAndWait(ThreadUrl());
  op.Open(server.WideUrl("/test/read.cgi/s/1800000000/"), control, false, true);
  EXPECT_FALSE(op.newContact.Get());
  ASSERT_TRUE(ReloadAndWait());
  EXPECT_EQ(op.currentUrl.Get(), ThreadUrl());
  EXPECT_EQ(op.title.Get().value_or(L""), L"[ スレ ] (5)");
  server.Release("/s/SETTING.TXT");
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held("/s/SETTING.TXT") == 0; }));
  ASSERT_TRUE(ReloadAndWait());
  EXPECT_EQ(op.currentUrl.Get(), ThreadUrl());
  EXPECT_EQ(server.Log().CountPath("/s/SETTING.TXT"), 1u);
}

// A channel change, a clear, a new address and the program's end never wait for a request on a
// server that holds its answer: the settings, the thread list or the posts.
TEST_F(Operator, NothingAskedWaitsForARequestOnItsServer) {
  control.timeout = 120000;
  struct Case {
    const char* name;
    std::string held;
    std::function<void()> ask;
    std::string next;  // opened while it holds
  };
  server.SetFile("/s/SETTING.TXT", Sjis(L"BBS_TITLE=別板\n"));
  server.SetFile("/s/subject.txt", Sjis(L"1800000000.dat<>別スレ (1)\n"));
  server.SetFile("/s/dat/1800000000.dat", Line(1));
  const std::string other = "/test/read.cgi/s/1800000000/";
  const std::vector<Case> cases = {
      {"posts", "/b/dat/1700000000.dat", [&] { ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); })); },
       "/test/read.cgi/b/1700000100/"},
      {"thread list", "/b/subject.txt", [&] { ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.LoadThreadList(); })); },
       other},
      {"settings", "/s/SETTING.TXT", [&] { op.Open(server.WideUrl(other), control, false); },
       "/test/read.cgi/b/1700000100/"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    OpenAndWait(ThreadUrl());
    server.Hold(t.held);
    t.ask();
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(t.held) == 1; }));
    const auto within = [](const std::function<void()>& f) {
      auto done = std::async(std::launch::async, f);
      return done.wait_for(qvl::testing::kWaitDeadline) == std::future_status::ready;
    };
    ASSERT_TRUE(within([&] { op.SetContactUrl(server.WideUrl(t.held)); }));
    ASSERT_TRUE(within([&] { op.Clear(); }));
    EXPECT_EQ(server.Held(t.held), 1);
    OpenAndWait(server.WideUrl(t.next));
    EXPECT_EQ(server.Held(t.held), 1);
    server.Release(t.held);
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held(t.held) == 0; }));
  }
  OpenAndWait(ThreadUrl());
  server.Hold("/b/dat/1700000000.dat");
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return op.Reload(); }));
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return server.Held("/b/dat/1700000000.dat") == 1; }));
  auto stopped = std::async(std::launch::async, [&] { op.StopAll(); });
  ASSERT_EQ(stopped.wait_for(qvl::testing::kWaitDeadline), std::future_status::ready);
  EXPECT_EQ(server.Held("/b/dat/1700000000.dat"), 1);
}

}  // namespace
