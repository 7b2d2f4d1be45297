// The main window's commands and callback texts in the running board browser.
#include "browser/window/tests/BrowserWindowFixture.h"

#include <signal.h>

#include <QTreeWidget>

#include <cerrno>
#include <string>

#include "browser/options/OptionDlg.h"
#include "common/options/OptionPage.h"
#include "platform/ui/DialogFit.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/tests/ShownWhole.h"

namespace browser_window_test {

// OK copies the option records back, applies them (the splitter from the thread skin page wins
// over the one inside the option set) and saves only them: a window switch toggled meanwhile
// waits for the close. Cancel applies and saves nothing but keeps the page the dialog was on.
TEST_F(BrowserWindow, OptionsApplyAndSaveOnOkAndCancelKeepsOnlyThePage) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  auto& g = gl::GlobalValues::Get();
  main->OnCommand(CMainDlg::ID_COUNTER);
  ASSERT_TRUE(g.config.show.counter);
  {
    auto lock = g.bbsOperator.HistoryLock();
    ASSERT_FALSE(g.bbsOperator.visitedThreads.empty());
  }
  main->runOptions = [&](COptionDlg& d) {
    EXPECT_EQ(d.detail.board.interval, g.config.detail.board.interval);  // copied in
    EXPECT_EQ(d.Splitter().split, g.config.detail.splitter.split);
    d.detail.board.interval = 30;
    d.detail.board.threadHistory = 0;
    d.detail.splitter.split = 3;
    sl::SplitterConfig page = d.Splitter();
    page.split = 9;
    d.SetSplitter(page);
    d.snap.screen = 25;
    d.detail.fonts.post = {L"IPAGothic", 12};
    d.state.select = 4;
    return true;
  };
  main->OnCommand(CMainDlg::ID_OPTIONS);
  EXPECT_EQ(g.config.detail.board.interval, 30);
  EXPECT_EQ(g.bbsOperator.settings.Get().interval, 30);
  EXPECT_EQ(g.config.detail.splitter.split, 9);
  EXPECT_EQ(main->Layout().barWidth, 9);
  EXPECT_EQ(g.config.snapDistance.screen, 25);
  EXPECT_EQ(main->PostPane().font().pointSize(), 12);
  {
    auto lock = g.bbsOperator.HistoryLock();
    EXPECT_TRUE(g.bbsOperator.visitedThreads.empty());  // trimmed to the new length
  }
  EXPECT_EQ(g.config.optionState.select, 4);
  sl::BoardBrowserConfig saved;
  sl::BoardBrowserConfig::Load(folder, saved);
  EXPECT_EQ(saved.detail.board.interval, 30);
  EXPECT_EQ(saved.detail.splitter.split, 9);
  EXPECT_EQ(saved.snapDistance.screen, 25);
  EXPECT_FALSE(saved.show.counter);         // the toggle goes with the close
  EXPECT_EQ(saved.optionState.select, 0);   // as loaded: the page is the window's to keep
  const std::string file = ReadFile(folder / "QVLBrowser.xml");

  main->runOptions = [](COptionDlg& d) {
    d.detail.board.interval = 99;
    d.snap.screen = 1;
    d.state.select = 7;
    return false;
  };
  main->OnCommand(CMainDlg::ID_OPTIONS);
  EXPECT_EQ(g.config.detail.board.interval, 30);
  EXPECT_EQ(g.bbsOperator.settings.Get().interval, 30);
  EXPECT_EQ(g.config.snapDistance.screen, 25);
  EXPECT_EQ(g.config.optionState.select, 7);
  EXPECT_EQ(ReadFile(folder / "QVLBrowser.xml"), file);
  Close();
  sl::BoardBrowserConfig::Load(folder, saved);
  EXPECT_TRUE(saved.show.counter);
  EXPECT_EQ(saved.optionState.select, 7);
}

// "オプション" opened on each of its pages in turn, with the desktop's font and a larger one: it
// opens as large as its largest page, whichever page it opens on, and stays so as the pages are
// gone through; each page shows every control whole the first time it is shown.
TEST_F(BrowserWindow, EveryOptionPageShowsWholeAtTheDialogsFirstOpening) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  auto& g = gl::GlobalValues::Get();
  AtTheDesktopsFontAndALargerOne([&](int percent) {
    SCOPED_TRACE(percent);
    QSize opened;
    const auto check = [&](COptionDlg& d, std::size_t page, const char* when) {
      QCoreApplication::processEvents();
      const std::string name = qvl::ui::ToQString(d.Pages()[page].name).toStdString() + " (" + std::to_string(page) + ")";
      EXPECT_EQ(d.size(), opened) << name << " " << when;
      ASSERT_TRUE(d.Pages()[page].page->HasWindow()) << name;
      QWidget& window = *d.Pages()[page].page->Window();
      EXPECT_TRUE(window.isVisible()) << name;
      EXPECT_EQ(CutControls(window), std::vector<std::string>{}) << name << " " << when;
    };
    for (std::size_t page = 0; page < 12; ++page) {
      // Opened where it was left (on that page), and opened on its first page with that page
      // then picked from the tree.
      for (const bool picked : {false, true}) {
        g.config.optionState.select = picked ? 0 : static_cast<int>(page);
        main->runOptions = [&](COptionDlg& d) {
          d.show();
          if (!ServeEventsUntil([&] { return d.isVisible(); })) return false;
          QCoreApplication::processEvents();
          if (opened.isEmpty()) opened = d.size();
          if (picked) d.Tree().setCurrentItem(d.Pages()[page].item);
          check(d, page, picked ? "picked after the first page" : "opened on it");
          // The last opening goes through every page from the tree, the last first.
          if (page == 11 && picked) {
            for (std::size_t other = 12; other-- > 0;) {
              d.Tree().setCurrentItem(d.Pages()[other].item);
              check(d, other, "shown from the tree");
            }
          }
          return false;
        };
        main->OnCommand(CMainDlg::ID_OPTIONS);
      }
    }
  });
}

// "オプション" with the room of a 1024 x 768 screen at the desktop's font: the dialog takes the
// size its pages and captions ask, and no caption is cut with "…" on any page, in its tree or in
// a table's headers (an edit is as wide as its value needs, the caption column as its texts), nor
// a cell of the default rules.
TEST_F(BrowserWindow, WithACommonScreensRoomNoCaptionOfTheOptionDialogIsCut) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  const QSize room = QSize(1024, 768).shrunkBy(qvl::ui::LikelyFrameMargins());
  bool ran = false;
  main->runOptions = [&](COptionDlg& d) {
    d.show();
    if (!ServeEventsUntil([&] { return d.isVisible(); })) return false;
    d.Fit().Fit(room);
    EXPECT_FALSE(d.Fit().Scrolls()) << "the pages scroll with room for them: " << d.Fit().NaturalSize().width() << "x"
                                    << d.Fit().NaturalSize().height();
    for (std::size_t page = 0; page < d.Pages().size(); ++page) {
      d.Tree().setCurrentItem(d.Pages()[page].item);
      QCoreApplication::processEvents();
      const std::string name = qvl::ui::ToQString(d.Pages()[page].name).toStdString();
      EXPECT_TRUE(d.Pages()[page].page->HasWindow()) << name;
      if (!d.Pages()[page].page->HasWindow()) continue;
      EXPECT_EQ(ElidedCaptions(*d.Pages()[page].page->Window()), std::vector<std::string>{}) << name;
      EXPECT_EQ(CutControls(*d.Pages()[page].page->Window()), std::vector<std::string>{}) << name;
      // The rule tables: their columns as wide as their texts.
      EXPECT_EQ(CutCells(*d.Pages()[page].page->Window()), std::vector<std::string>{}) << name;
    }
    d.Tree().expandAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(ElidedCaptions(d.Tree()), std::vector<std::string>{}) << "the tree of pages";
    ran = true;
    return false;
  };
  main->OnCommand(CMainDlg::ID_OPTIONS);
  EXPECT_TRUE(ran);
}

// The operator's status and post texts stand before the base text for 3 s, then the base text
// comes back; without a title nothing of theirs is shown.
TEST_F(BrowserWindow, StatusAndPostTextsClearAfterTheirDelay) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  const QString base = qvl::ui::ToQString(main->FormatStatusBase());
  ASSERT_FALSE(base.isEmpty());
  struct Case {
    int command;
    utl::SyncOptional<std::wstring>& text;
    const wchar_t* value;
  };
  const Case cases[] = {{CMainDlg::ID_STATUS_DELAYED_CLEAR, op.status, L"読み込み失敗 (200)"},
                        {CMainDlg::ID_POST_DELAYED_CLEAR, op.postText, L"書き込み成功"}};
  for (const Case& c : cases) {
    c.text.Set(c.value);
    main->OnCommand(c.command);
    EXPECT_EQ(main->StatusText(0), qvl::ui::ToQString(c.value) + QStringLiteral(" - ") + base);
    ASSERT_TRUE(main->ClearTimer().isActive());
    EXPECT_EQ(main->ClearTimer().interval(), CMainDlg::kClearDelay);
    EXPECT_EQ(CMainDlg::kClearDelay, 3000);
    main->ClearTimer().start(0);  // its 3 s are up
    ASSERT_TRUE(ServeEventsUntil([&] { return main->StatusText(0) == base; }));
    EXPECT_FALSE(main->ClearTimer().isActive());
    c.text.Reset();
    main->OnCommand(c.command);  // nothing to show: the title, and no timer
    EXPECT_EQ(main->StatusText(0), base);
    EXPECT_FALSE(main->ClearTimer().isActive());
  }
  op.title.Reset();
  op.status.Set(L"通信中");
  main->OnCommand(CMainDlg::ID_STATUS_UPDATE);
  EXPECT_EQ(main->StatusText(0), base);
  op.status.Reset();
}

// The auto-update command ends a running countdown and starts one when none runs; the menu
// and the counter pane follow.
TEST_F(BrowserWindow, AutoUpdateTogglesTheCountdown) {
  Start(TwoChThread());  // `reload` is on: the countdown starts with the thread
  ASSERT_TRUE(WaitRendered(3));
  main->OnCommand(CMainDlg::ID_COUNTER);
  auto& op = gl::GlobalValues::Get().bbsOperator;
  auto checked = [&] { return main->MainMenu()[0].children[1].checked; };
  auto digits = [&] {
    bool number = false;
    return main->StatusText(1).toInt(&number) > 0 && number;
  };
  ASSERT_TRUE(ServeEventsUntil([&] { return op.countdown.HasValue() && digits(); }));
  EXPECT_TRUE(checked());
  main->OnCommand(CMainDlg::ID_AUTO_UPDATE);
  ASSERT_TRUE(ServeEventsUntil([&] { return !op.countdown.HasValue() && main->StatusText(1) == QStringLiteral("---"); }));
  EXPECT_FALSE(checked());
  main->OnCommand(CMainDlg::ID_AUTO_UPDATE);
  ASSERT_TRUE(ServeEventsUntil([&] { return op.countdown.HasValue() && digits(); }));
  EXPECT_TRUE(checked());
}

// "書き込み欄" (32940) shows the post pane with the context menu's text at the caret.
TEST_F(BrowserWindow, ShowPostPaneInsertsTheMenuText) {
  Start(L"");
  CBasePostDlg& pane = main->PostPane();
  pane.MessageEdit().setPlainText(QStringLiteral("前後"));
  QTextCursor cursor = pane.MessageEdit().textCursor();
  cursor.setPosition(1);
  pane.MessageEdit().setTextCursor(cursor);
  ASSERT_FALSE(main->Layout().IsSecondPaneShown());
  CBrowserDlg::SetMenuText(L">>12\n");
  main->OnCommand(CMainDlg::ID_SHOW_POST_PANE);
  EXPECT_TRUE(main->Layout().IsSecondPaneShown());
  EXPECT_TRUE(gl::GlobalValues::Get().config.show.post);
  EXPECT_EQ(pane.MessageEdit().toPlainText(), QStringLiteral("前>>12\n後"));
  EXPECT_TRUE(CBrowserDlg::TakeMenuText().empty());  // taken
  main->OnCommand(CMainDlg::ID_SHOW_POST_PANE);      // shown already: stays, nothing more inserted
  EXPECT_TRUE(main->Layout().IsSecondPaneShown());
  EXPECT_EQ(pane.MessageEdit().toPlainText(), QStringLiteral("前>>12\n後"));
}

// "BBSブラウザで開く" (32958) starts the configured board browser with the menu's text as its
// one argument, whatever blanks or quotes it holds, and closes it at exit when so set.
TEST_F(BrowserWindow, OpenInBoardBrowserStartsItWithTheTextAndClosesItAtExit) {
  const std::filesystem::path program = folder / "別のブラウザ";
  std::ofstream(program) << "#!/bin/sh\necho $$ > \"$0.pid\"\nprintf '%s' \"$1\" > \"$0.arg\"\nexec sleep 60\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  WriteSettingsXml("<detail><browser bbs=\"" + program.string() + "\" close=\"true\"/></detail>");
  Start(L"");
  const std::wstring text = L"http://127.0.0.1/test/read.cgi/b/1/ \"; rm -rf x";
  CBrowserDlg::SetMenuText(text);
  main->OnCommand(CMainDlg::ID_OPEN_IN_BOARD_BROWSER);
  const std::filesystem::path pidFile = program.string() + ".pid";
  ASSERT_TRUE(ServeEventsUntil([&] { return !ReadFile(program.string() + ".arg").empty(); }));
  EXPECT_EQ(ReadFile(program.string() + ".arg"), qvl::ui::ToQString(text).toStdString());
  const pid_t pid = std::stoi(ReadFile(pidFile));
  EXPECT_EQ(::kill(pid, 0), 0);
  Close();
  EXPECT_EQ(::kill(pid, 0), -1);  // ended and reaped
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace browser_window_test
