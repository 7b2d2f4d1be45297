// The thread frame as a user drives it in the running board browser: a thread typed into the
// address bar and opened with Enter, the tool bar's scroll to the top, and the edits of the
// thread list and of the page search.
#include "browser/window/tests/BrowserWindowFixture.h"

#include <functional>
#include <string>

#include "views/SearchDlg.h"
#include "views/ThreadDlg.h"
#include "views/tests/FirstClickEdit.h"

namespace browser_window_test {

// How far down the view's page is scrolled, as the page says.
int ScrollTop(CBrowserDlg& view) { return Eval(view, QStringLiteral("Math.round(window.scrollY)")).toInt(); }

// From an empty start the typed thread opens; typed over it, another thread takes its place,
// and the first comes back the same way.
TEST_F(BrowserWindow, EnterInTheAddressBarOpensTheTypedThread) {
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (3)\n1700000001.dat<>別のスレ (4)\n"));
  server.SetFile("/b/dat/1700000001.dat", DatLine(1, L"別のスレ") + DatLine(2) + DatLine(3) + DatLine(4));
  WriteSettings("reload=\"false\"");
  Start(L"");
  ASSERT_TRUE(Activate(*main));
  CCustomEdit& bar = main->Frame().AddressBar();
  const std::wstring other = server.WideUrl("/test/read.cgi/b/1700000001/");
  const auto title = [&] { return main->windowTitle().toStdString(); };
  const std::pair<std::wstring, int> steps[] = {{TwoChThread(), 3}, {other, 4}, {TwoChThread(), 3}};
  for (const auto& [address, posts] : steps) {
    SCOPED_TRACE(qvl::ui::ToQString(address).toStdString());
    TypeAddress(bar, address);
    EXPECT_EQ(bar.text(), qvl::ui::ToQString(address)) << "typed over the old address";
    ASSERT_TRUE(WaitRendered(posts));
    const QString name = posts == 4 ? QStringLiteral("別のスレ") : QStringLiteral("スレ");
    ASSERT_TRUE(ServeEventsUntil([&] { return main->windowTitle() == QStringLiteral("【テスト板】 %1 - QVLBrowser").arg(name); }))
        << title();
    ASSERT_TRUE(ServeEventsUntil([&] { return bar.text() == qvl::ui::ToQString(address); }));
  }
  EXPECT_EQ(server.Log().CountPath("/b/dat/1700000001.dat"), 1u);
}

// A thread opens at its end; "上端へスクロール" takes the view to its top, again after a scroll to
// the end, and the view's own record of its place follows (a resize puts the page back there).
TEST_F(BrowserWindow, ScrollToTopFromTheToolBar) {
  std::string dat;
  for (int n = 1; n <= 60; ++n) dat += DatLine(n, n == 1 ? L"スレ" : L"");
  server.SetFile("/b/dat/1700000000.dat", dat);
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  main->resize(700, 500);
  ASSERT_TRUE(WaitRendered(60));
  ASSERT_TRUE(ServeEventsUntil([&] { return ScrollTop(View()) > 1000; })) << ScrollTop(View());
  QToolButton* top = main->ToolBar().ButtonAt(1);
  ASSERT_NE(top, nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    QTest::mouseClick(top, Qt::LeftButton);
    ASSERT_TRUE(ServeEventsUntil([&] { return ScrollTop(View()) == 0; })) << ScrollTop(View());
    int at = -1, height = 0, client = 0;
    ASSERT_TRUE(ServeEventsUntil([&] { return View().GetScrollMetrics(at, height, client) && at == 0; })) << at;
    main->resize(700, 520);
    ASSERT_TRUE(ServeEventsUntil([&] { return Eval(View(), QStringLiteral("innerHeight")).toInt() == View().height(); }));
    EXPECT_EQ(ScrollTop(View()), 0);
    main->OnCommand(CMainDlg::ID_SCROLL_BOTTOM);
    ASSERT_TRUE(ServeEventsUntil([&] { return ScrollTop(View()) > 1000; })) << ScrollTop(View());
    main->resize(700, 500);
  }
}

// "ページ内検索" (its command) and its text box.
FirstClickEdit SearchEdit(CMainDlg& main, const QString& typed) {
  return {"search", [&main] { main.OnCommand(CMainDlg::ID_SEARCH); }, [&main] { return main.Search(); },
          [&main]() -> QLineEdit* { return main.Search() ? &main.Search()->Edit() : nullptr; }, typed};
}

// The thread list's address and the search text select all on the first click, after another
// control had the focus, after the main window had it, and in the dialog opened a second time.
TEST_F(BrowserWindow, TheListAndSearchEditsSelectAllOnTheFirstClick) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  SelectsAllInEachOpening(*main, {"thread list", [&] { main->OnCommand(CMainDlg::ID_THREAD_LIST); },
                                   [&] { return main->ThreadList(); },
                                   [&]() -> QLineEdit* { return main->ThreadList() ? &main->ThreadList()->AddressEdit() : nullptr; },
                                   {}});
  SelectsAllInEachOpening(*main, SearchEdit(*main, QStringLiteral("本文")));
}

// "ページ内検索" takes the keyboard at every opening with its text selected: the words typed
// replace what it held.
TEST_F(BrowserWindow, TheSearchTextIsSelectedAtEveryOpening) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  TypingReplacesTheTextAtEveryOpening(*main, SearchEdit(*main, {}));
}

// "ページ内検索" opens over the middle of the main window, wherever that stands.
TEST_F(BrowserWindow, TheSearchWindowOpensCentredOnTheMainWindow) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  for (const QPoint at : {QPoint(40, 30), QPoint(300, 200)}) {
    main->move(at);
    main->OnCommand(CMainDlg::ID_SEARCH);
    ASSERT_NE(main->Search(), nullptr);
    ASSERT_TRUE(main->Search()->isVisible());
    const QPoint offset = main->Search()->frameGeometry().center() - main->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();  // centres of even sizes round
    main->Search()->close();
  }
}

}  // namespace browser_window_test
