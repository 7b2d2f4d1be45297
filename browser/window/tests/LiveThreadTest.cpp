// A live thread in the running board browser: the reader at its end sees the new posts come in
// (whatever the pace of the page), the user's wheel ends that scroll when so set, and a thread
// that cannot be read when it is opened never shows the posts of the one shown before.
#include "browser/window/tests/BrowserWindowFixture.h"

#include <functional>
#include <string>

#include "views/tests/FirstClickEdit.h"
#include "views/tests/PageScroll.h"

namespace browser_window_test {

// A thread of that many posts, the first one titled.
std::string LiveDat(int posts, const std::wstring& title = L"スレ") {
  std::string dat;
  for (int n = 1; n <= posts; ++n) dat += DatLine(n, n == 1 ? title : L"");
  return dat;
}

// Opened at its end with the default scroll settings, new posts start the auto-scroll, which
// runs to the end of the grown page and stops there: on a page that takes them at once and on
// one that reports its new size only after the first steps were due, again and again.
TEST_F(BrowserWindow, NewPostsAtTheEndScrollIntoViewWhateverThePagesPace) {
  server.SetFile("/b/dat/1700000000.dat", LiveDat(40));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  main->resize(700, 500);
  ASSERT_TRUE(WaitRendered(40));
  ASSERT_TRUE(ServeEventsUntil([&] { return PageAtEnd(View()); })) << PageTop(View());
  auto& op = gl::GlobalValues::Get().bbsOperator;
  int posts = 40;
  for (const int slow : {0, 400, 0}) {
    SCOPED_TRACE(slow);
    if (slow) SlowDownNewPosts(View(), slow);  // stays with the page from now on
    const int top = PageTop(View());
    for (int i = 0; i < 3; ++i) server.AppendFile("/b/dat/1700000000.dat", DatLine(++posts));
    ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
    ASSERT_TRUE(WaitRendered(posts));
    ASSERT_TRUE(ServeEventsUntil([&] { return PageAtEnd(View()) && !View().ScrollTimerActive(); }))
        << "at " << PageTop(View()) << " from " << top << ", auto-scroll " << View().AutoScrolling();
    EXPECT_GT(PageTop(View()), top);
    EXPECT_TRUE(PostInView(View(), posts));
    EXPECT_FALSE(View().AutoScrolling());  // it ended at the end
  }
}

// The user's wheel while new posts scroll in: with "手動スクロールで停止" the view stays where the
// user put it; without, the scroll goes on to the end.
TEST_F(BrowserWindow, TheWheelDuringTheScrollToNewPostsEndsItOnlyWhenSoSet) {
  for (const bool manual : {true, false}) {
    SCOPED_TRACE(manual);
    server.SetFile("/b/dat/1700000000.dat", LiveDat(40));
    WriteSettingsXml(std::string("<detail><board reload=\"false\"/><scroll delta=\"3\" manual=\"") +
                     (manual ? "true" : "false") + "\"/></detail>");
    if (!manual) {  // a program started anew, with its engine
      gl::GlobalValues::Renew();
      gl::GlobalValues::Get().programFolder = {folder, folder};
    }
    Start(TwoChThread());
    main->resize(700, 500);
    ASSERT_TRUE(WaitRendered(40));
    ASSERT_TRUE(ServeEventsUntil([&] { return PageAtEnd(View()); }));
    const int end = PageTop(View());
    for (int n = 41; n <= 60; ++n) server.AppendFile("/b/dat/1700000000.dat", DatLine(n));
    auto& op = gl::GlobalValues::Get().bbsOperator;
    ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
    ASSERT_TRUE(WaitRendered(60));
    ASSERT_TRUE(ServeEventsUntil([&] { return View().AutoScrolling() && PageTop(View()) > end + 10; }))
        << PageTop(View()) << " from " << end;
    const int before = PageTop(View());
    ASSERT_TRUE(WheelOver(View(), 3));
    ASSERT_TRUE(ServeEventsUntil([&] { return PageTop(View()) < before - 50; })) << PageTop(View());
    if (manual) {
      ASSERT_TRUE(ServeEventsUntil([&] { return !View().AutoScrolling() && !View().ScrollTimerActive(); }));
      // It stays: nothing takes it down again for a while (the wheel's own motion may still go on up).
      const int left = PageTop(View());
      EXPECT_FALSE(ServeEventsUntil([&] { return PageTop(View()) > left; }, std::chrono::milliseconds(500)));
      EXPECT_FALSE(PageAtEnd(View()));
    } else {
      ASSERT_TRUE(ServeEventsUntil([&] { return PageAtEnd(View()) && !View().ScrollTimerActive(); }))
          << PageTop(View());
      EXPECT_TRUE(PostInView(View(), 60));
    }
    Close();
  }
}

// スレA was read; then its dat answers as a fallen thread's does (302 to the archive's page, or
// 404). スレB is opened from the address bar, then スレA again: the title, the address bar and
// the status bar say スレA, its failure status shows, and the view is empty, not スレB's posts,
// through a reload that fails again; when the dat answers again スレA's posts come.
TEST_F(BrowserWindow, AThreadThatCannotBeReadWhenOpenedShowsNoOtherThreadsPosts) {
  const std::string fallen = "/b/dat/1700000000.dat";
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレA (11)\n1700000001.dat<>スレB (4)\n"));
  server.SetFile(fallen, LiveDat(11, L"スレA"));
  server.SetFile("/b/dat/1700000001.dat", LiveDat(4, L"スレB"));
  server.SetFile("/b/kako/1700000000.html", BoardServer::HtmlPage());
  WriteSettings("reload=\"false\"");
  Start(L"");
  ASSERT_TRUE(Activate(*main));
  CCustomEdit& bar = main->Frame().AddressBar();
  const std::wstring a = TwoChThread(), b = server.WideUrl("/test/read.cgi/b/1700000001/");
  const auto titled = [&](const QString& name) {
    return main->windowTitle() == QStringLiteral("【テスト板】 %1 - QVLBrowser").arg(name);
  };
  TypeAddress(bar, a);
  ASSERT_TRUE(WaitRendered(11));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  const struct {
    const char* name;
    std::function<void()> fall, back;
    QString status;
  } cases[] = {
      {"302 to the archive's page",
       [&] { server.SetHandler(fallen, BoardServer::RedirectTo(server.Url("/b/kako/1700000000.html"))); },
       [&] { server.RemoveHandler(fallen); }, QStringLiteral("読み込み失敗 (200)")},
      {"404", [&] { server.RemoveFile(fallen); }, [&] { server.SetFile(fallen, LiveDat(11, L"スレA")); },
       QStringLiteral("通信失敗 (404)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.fall();
    TypeAddress(bar, b);
    ASSERT_TRUE(WaitRendered(4));
    ASSERT_TRUE(ServeEventsUntil([&] { return titled(QStringLiteral("スレB")); })) << main->windowTitle().toStdString();
    for (int pass = 0; pass < 2; ++pass) {  // opened, then reloaded
      SCOPED_TRACE(pass);
      if (pass == 0) {
        TypeAddress(bar, a);
      } else {
        ASSERT_TRUE(ServeEventsUntil([&] { return !main->StatusText(0).startsWith(c.status); }));
        ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
      }
      ASSERT_TRUE(ServeEventsUntil([&] { return main->StatusText(0).startsWith(c.status); }))
          << main->StatusText(0).toStdString();
      ASSERT_TRUE(ServeEventsUntil([&] {
        return View().Rendered() == 0 && !View().IsLoading() && Count(View(), "div[id^=\"res:\"]") == 0;
      })) << View().Rendered();
      EXPECT_FALSE(Eval(View(), QStringLiteral("document.body.innerText.includes('本文')")).toBool());
      EXPECT_TRUE(titled(QStringLiteral("スレA"))) << main->windowTitle().toStdString();
      EXPECT_EQ(bar.text(), qvl::ui::ToQString(a));
    }
    c.back();
    ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
    ASSERT_TRUE(WaitRendered(11));
    EXPECT_TRUE(Eval(View(), QStringLiteral("document.body.innerText.includes('本文11')")).toBool());
  }
}

// スレA (10 posts) is shown; スレB is opened from the address bar while its server answers at
// once, late, never (the connection stays open until the request times out) or with an error.
// From the moment it is asked for the view shows nothing of スレA, the title, the address bar and
// the status name スレB, and 通信中 stays in the status bar until the answer or the failure
// comes: then スレB's posts, or its failure over the empty view.
TEST_F(BrowserWindow, AThreadThatHasNotAnsweredYetShowsNothingOfTheThreadBefore) {
  const std::string threadB = "/b/dat/1700000001.dat";
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレA (10)\n1700000001.dat<>スレB (2)\n"));
  server.SetFile("/b/dat/1700000000.dat", LiveDat(10, L"スレA"));
  server.SetFile(threadB, PostLine(1, L"Bの一", L"スレB") + PostLine(2, L"Bの二"));
  const std::wstring a = TwoChThread(), b = server.WideUrl("/test/read.cgi/b/1700000001/");
  const QString connecting = QStringLiteral("通信中");
  const auto showsA = [&] {
    return View().Rendered() > 0 && Eval(View(), QStringLiteral("document.body.innerText.includes('本文')")).toBool();
  };
  const auto empty = [&] { return View().Rendered() == 0 && !View().IsLoading() && Count(View(), "div[id^=\"res:\"]") == 0; };
  // Every status text shown until done, and whether スレA's posts came back meanwhile.
  struct Seen {
    std::vector<QString> statuses;
    bool showedA = false;
  };
  const auto watch = [&](Seen& seen, const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    return ServeEventsUntil(
        [&] {
          const QString status = main->StatusText(0);
          if (seen.statuses.empty() || seen.statuses.back() != status) seen.statuses.push_back(status);
          // Without a look into the page, which can take longer than a failure stays shown: until
          // スレB answers whatever is drawn is スレA.
          if (View().Rendered() > 0) seen.showedA = true;
          return done();
        },
        deadline);
  };
  enum class Answer { AtOnce, Late, Never, Error };
  const struct {
    const char* name;
    Answer answer;
    QString outcome;  // the status the failure leaves
  } cases[] = {
      {"answers at once", Answer::AtOnce, {}},
      {"answers late", Answer::Late, {}},
      {"never answers", Answer::Never, QStringLiteral("接続失敗")},
      {"answers 500", Answer::Error, QStringLiteral("通信失敗 (500)")},
  };
  // With the automatic reload スレA counts down to its next load when スレB is asked for.
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "automatic reload" : "no automatic reload");
    WriteSettings(std::string("timeout=\"6000\" interval=\"2\" reload=\"") + (automatic ? "true" : "false") + "\"");
    if (automatic) {  // a program started anew, with its engine
      gl::GlobalValues::Renew();
      gl::GlobalValues::Get().programFolder = {folder, folder};
    }
    Start(L"");
    ASSERT_TRUE(Activate(*main));
    CCustomEdit& bar = main->Frame().AddressBar();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      TypeAddress(bar, a);
      ASSERT_TRUE(WaitRendered(10));
      ASSERT_TRUE(ServeEventsUntil([&] { return showsA(); }));
      const bool held = c.answer == Answer::Late || c.answer == Answer::Never;
      if (held) server.Hold(threadB);
      if (c.answer == Answer::Error)
        server.SetHandler(threadB, [](const qvl::testing::LoggedRequest&) { return BoardServer::Reply(500, "Internal Server Error", ""); });
      TypeAddress(bar, b);
      if (held) {
        // Asked for, not answered: nothing of スレA, and the thread named.
        ASSERT_TRUE(ServeEventsUntil([&] { return server.Held(threadB) == 1 && empty() && main->StatusText(0).startsWith(connecting); }))
            << main->StatusText(0).toStdString();
        EXPECT_EQ(main->windowTitle(), QStringLiteral("【テスト板】 スレB - QVLBrowser"));
        EXPECT_EQ(bar.text(), qvl::ui::ToQString(b));
        EXPECT_TRUE(main->StatusText(0).contains(QStringLiteral("スレB"))) << main->StatusText(0).toStdString();
        Seen seen;
        if (c.answer == Answer::Late) {
          // It stays so for as long as the server keeps its answer.
          EXPECT_FALSE(watch(seen, [&] { return !main->StatusText(0).startsWith(connecting); }, std::chrono::milliseconds(1500)))
              << seen.statuses.back().toStdString();
          server.Release(threadB);
          ASSERT_TRUE(WaitRendered(2));
        } else {
          // Until the request times out: the first other status is the failure.
          ASSERT_TRUE(watch(seen, [&] { return !main->StatusText(0).startsWith(connecting); }, qvl::testing::kWaitDeadline));
          EXPECT_TRUE(main->StatusText(0).startsWith(c.outcome)) << main->StatusText(0).toStdString();
          ASSERT_TRUE(watch(seen, empty, qvl::testing::kWaitDeadline));
          server.Release(threadB);
        }
        EXPECT_FALSE(seen.showedA);
      } else if (c.answer == Answer::Error) {
        ASSERT_TRUE(ServeEventsUntil([&] { return main->StatusText(0).startsWith(c.outcome); })) << main->StatusText(0).toStdString();
        ASSERT_TRUE(ServeEventsUntil(empty));
        EXPECT_FALSE(showsA());
        server.RemoveHandler(threadB);
      } else {
        ASSERT_TRUE(WaitRendered(2));
      }
      if (c.outcome.isEmpty()) {
        EXPECT_TRUE(Eval(View(), QStringLiteral("document.body.innerText.includes('Bの二')")).toBool());
        EXPECT_FALSE(showsA());
      }
      EXPECT_EQ(main->windowTitle(), QStringLiteral("【テスト板】 スレB - QVLBrowser"));
    }
    Close();
  }
}

}  // namespace browser_window_test
