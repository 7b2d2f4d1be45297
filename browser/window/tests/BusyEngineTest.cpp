// What the running board browser asks of a busy engine is not lost: the extraction windows, the
// options' redraw, the update commands and the thread list each get what they asked for once
// the engine's slot is free.
#include "browser/window/tests/BrowserWindowFixture.h"

#include <string>

#include "browser/options/OptionDlg.h"
#include "views/ExtractBrowserDlg.h"
#include "views/ThreadDlg.h"
#include "views/ViewEnvironment.h"
#include "views/ViewMenu.h"
#include "views/tests/ThreadListClick.h"
#include "testing/board/ViewSlotHold.h"

namespace browser_window_test {
namespace {

std::string ThreadOf(int posts, const std::wstring& title, const std::wstring& text) {
  std::string dat;
  for (int n = 1; n <= posts; ++n)
    dat += PostLine(n, text + std::to_wstring(n) + (n > 1 ? L" &gt;&gt;1" : L""), n == 1 ? title : L"");
  return dat;
}

}  // namespace

// Two extraction windows are opened while a popup's extraction holds the view: the referrers of
// post 1 from the view's menu, and the page's "本文" from the main window's extraction command.
// Nothing shows while the view is held; once it is free each window shows its own posts.
TEST_F(BrowserWindow, ExtractionWindowsOpenedWhileTheViewIsBusyShowTheirOwnPostsOnceItIsFree) {
  server.SetFile("/b/dat/1700000000.dat", ThreadOf(5, L"スレ", L"本文"));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(5));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  auto& env = ViewEnvironment::Get();
  CExtractBrowserDlg* byLink = nullptr;
  CExtractBrowserDlg* byKeyword = nullptr;
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    env.trackMenu = [](QMenu&, const QPoint&) { return ViewMenu::Id(ViewMenu::kExtractRef, false); };
    ViewBridge::Link ref;
    ref.className = QStringLiteral("ref:1");
    CBrowserDlg::RunContextMenu(View(), 5, QPoint(10, 10), &ref, CBrowserDlg::kMenuThread, true, TwoChThread());
    env.trackMenu = nullptr;
    ASSERT_EQ(CExtractDlg::Instances().size(), 1u);
    byLink = &CExtractDlg::Instances().back()->View();
    CBrowserDlg::SetMenuText(L"本文3");
    main->OnCommand(CMainDlg::ID_EXTRACT);
    ASSERT_EQ(CExtractDlg::Instances().size(), 2u);
    byKeyword = &CExtractDlg::Instances().back()->View();
    // The keyword is found in the page; its extraction waits for the view.
    ASSERT_TRUE(ServeEventsUntil([&] { return byKeyword->Hits() == 1 && op.WaitingRequests() == 2; }));
    for (auto* extract : {byLink, byKeyword}) {
      EXPECT_TRUE(extract->Responses().empty());
      EXPECT_EQ(Eval(*extract, QStringLiteral("document.querySelectorAll('div[id^=\"res:\"]').length")).toInt(), 0);
    }
  }
  ASSERT_TRUE(ServeEventsUntil([&] { return byLink->MarkingDone() && byKeyword->MarkingDone(); }));
  ASSERT_EQ(byLink->Responses().size(), 4u);  // 2 to 5 refer to 1
  EXPECT_EQ(byLink->Responses().front().number, L"2");
  EXPECT_EQ(byLink->StatusText(), L"レス数:4 参照レス番号:\"1\"");
  ASSERT_EQ(byKeyword->Responses().size(), 1u);
  EXPECT_EQ(byKeyword->Responses().front().number, L"3");
  EXPECT_EQ(byKeyword->StatusText(), L"レス数:1 抽出数:1 キーワード:\"本文3\"");
  EXPECT_TRUE(Eval(*byLink, "document.body.textContent").toString().contains(QStringLiteral("本文5")));
  EXPECT_FALSE(Eval(*byKeyword, "document.body.textContent").toString().contains(QStringLiteral("本文5")));
}

// The options are confirmed while the view is held: the thread is drawn again with them (only
// the first and the last two posts) once it is free.
TEST_F(BrowserWindow, OptionsConfirmedWhileTheViewIsBusyRedrawTheThreadOnceItIsFree) {
  server.SetFile("/b/dat/1700000000.dat", ThreadOf(6, L"スレ", L"本文"));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(6));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    main->runOptions = [](COptionDlg& d) {
      d.detail.board.def = 2;
      return true;
    };
    main->OnCommand(CMainDlg::ID_OPTIONS);
    EXPECT_EQ(op.WaitingRequests(), 1u);
    EXPECT_EQ(Count(View(), "div[id^=\"res:\"]"), 6);
  }
  ASSERT_TRUE(ServeEventsUntil([&] { return Count(View(), "div[id^=\"res:\"]") == 3 && !View().ChunkTimerActive(); }));
  for (const char* shown : {"res:1", "res:5", "res:6"})
    EXPECT_EQ(Count(View(), (std::string("div[id=\"") + shown + "\"]").c_str()), 1) << shown;
}

// The update commands while a load of the thread waits on a server that holds its answer: an 更新
// or an F5 then would only ask again right after that answer and is dropped; 自動更新 starts
// counting once the load has ended (its first load comes after the count).
TEST_F(BrowserWindow, UpdatesAskedWhileTheSameLoadIsHeldAreDroppedTheAutomaticOneRuns) {
  const std::string dat = "/b/dat/1700000000.dat";
  WriteSettings("reload=\"false\" interval=\"600\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  QToolButton* update = main->ToolBar().ButtonAt(0);  // "更新"
  ASSERT_NE(update, nullptr);
  server.Hold(dat);
  update->click();
  ASSERT_TRUE(ServeEventsUntil([&] { return server.Held(dat) == 1; }));
  std::size_t asked = server.Log().CountPath(dat);
  update->click();
  update->click();
  EXPECT_EQ(op.WaitingRequests(), 0u);
  main->OnCommand(CMainDlg::ID_AUTO_UPDATE);
  EXPECT_FALSE(op.countdown.HasValue());
  server.AppendFile(dat, DatLine(4));
  server.Release(dat);
  ASSERT_TRUE(ServeEventsUntil([&] { return op.countdown.HasValue(); }));
  ASSERT_TRUE(WaitRendered(4));
  // Counting down, with nothing asked for the dropped updates nor a load of its own right after
  // the held one.
  const auto counting = [&] {
    int seconds = 0;
    return op.countdown.Get(seconds) && seconds > 0 && op.WaitingRequests() == 0;
  };
  ASSERT_TRUE(ServeEventsUntil(counting));
  EXPECT_EQ(server.Log().CountPath(dat), asked);
  main->OnCommand(CMainDlg::ID_AUTO_UPDATE);
  ASSERT_TRUE(ServeEventsUntil([&] { return !op.countdown.HasValue(); }));

  server.Hold(dat);
  update->click();
  ASSERT_TRUE(ServeEventsUntil([&] { return server.Held(dat) == 1; }));
  asked = server.Log().CountPath(dat);
  main->OnCommand(CMainDlg::ID_AUTO_UPDATE);  // the automatic reload waits for the held load
  QWidget* page = CCustomDHtmlDialog::FindBrowserWindow(&View());
  ASSERT_NE(page, nullptr);
  QTest::keyClick(page, Qt::Key_F5);
  EXPECT_EQ(op.WaitingRequests(), 0u);
  server.AppendFile(dat, DatLine(5));
  server.Release(dat);
  ASSERT_TRUE(WaitRendered(5));
  ASSERT_TRUE(ServeEventsUntil(counting));
  EXPECT_EQ(server.Log().CountPath(dat), asked);
}

// Another thread chosen from the thread list while a load of the thread before waits on its
// server: it opens at once, the title speaks of it, and so does one chosen after it; the held
// answer never shows.
TEST_F(BrowserWindow, AThreadChosenWhileAnotherWaitsOnItsServerOpensAtOnce) {
  const std::string held = "/b/dat/1700000000.dat";
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレA (3)\n1700000001.dat<>スレB (1)\n1700000002.dat<>スレC (2)\n"));
  server.SetFile(held, ThreadOf(3, L"スレA", L"本文"));
  server.SetFile("/b/dat/1700000001.dat", ThreadOf(1, L"スレB", L"Bの"));
  server.SetFile("/b/dat/1700000002.dat", ThreadOf(2, L"スレC", L"Cの"));
  // Far beyond the common wait: only letting go of the held load can open the next in time.
  WriteSettings("reload=\"false\" timeout=\"120000\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  main->OnCommand(CMainDlg::ID_THREAD_LIST);
  ASSERT_NE(main->ThreadList(), nullptr);
  CThreadDlg& list = *main->ThreadList();
  ASSERT_TRUE(ServeEventsUntil([&] { return list.VisibleRows().size() == 3; }));
  server.Hold(held);
  main->OnCommand(CMainDlg::ID_UPDATE);
  ASSERT_TRUE(ServeEventsUntil([&] { return server.Held(held) == 1; }));
  ASSERT_TRUE(ClickThreadRow(list, L"1700000001"));
  ASSERT_TRUE(ServeEventsUntil([&] { return main->windowTitle().contains(QStringLiteral("スレB")); }))
      << main->windowTitle().toStdString();
  ASSERT_TRUE(WaitRendered(1));
  EXPECT_TRUE(Eval(View(), QStringLiteral("document.body.innerText.includes('Bの1')")).toBool());
  EXPECT_EQ(server.Held(held), 1);
  ASSERT_TRUE(ClickThreadRow(list, L"1700000002"));
  ASSERT_TRUE(ServeEventsUntil([&] { return main->windowTitle().contains(QStringLiteral("スレC")); }))
      << main->windowTitle().toStdString();
  ASSERT_TRUE(WaitRendered(2));
  server.Release(held);
  ASSERT_TRUE(ServeEventsUntil([&] { return server.Held(held) == 0; }));
  EXPECT_TRUE(Eval(View(), QStringLiteral("document.body.innerText.includes('Cの2')")).toBool());
  EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("スレC")));
  EXPECT_EQ(server.Log().CountPath(held), 2u);  // the first load and the held one
}

}  // namespace browser_window_test
