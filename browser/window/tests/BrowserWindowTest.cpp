/*
 * Drives the real main window against a local board server and checks what a user would see, what
 * the server receives and what lands in the program folder. The fixture supplies a new folder,
 * renewed global values and a three-post thread; a test changes server files or settings first,
 * since the window reads them from Start on. Loading and drawing run through the event loop, so
 * results are awaited by serving events until a condition holds, not read right after a command.
 * Saved settings are read back only after Close. The thread list registry is tested apart, with an
 * operator of its own and no main window.
 */
#include <gtest/gtest.h>
#include <QTranslator>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <memory>
#include <sstream>

#include "views/BrowserDlg.h"
#include "views/ExtractDlg.h"
#include "views/tests/ViewTestApp.h"
#include "browser/settings/BoardBrowserConfig.h"
#include "browser/window/BasePostDlg.h"
#include "browser/window/CustomToolBar.h"
#include "browser/window/FrameDlg.h"
#include "browser/window/GlobalValues.h"
#include "browser/window/MainDlg.h"
#include "platform/ui/ProgramStart.h"
#include "testing/qt/ContextMenuTexts.h"
#include "common/controls/CustomListCtrl.h"
#include "common/controls/MoveSnapper.h"
#include "common/controls/LogDlg.h"
#include "browser/window/PostDlg.h"
#include "browser/window/ThreadListRegistry.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowTarget.h"
#include "common/controls/CustomEdit.h"
#include "common/controls/LayoutCtrl.h"
#include "utl/Mlang.h"
#include "platform/ui/PlainText.h"
#include "testing/board/BoardServer.h"
#include "testing/board/PostDesk.h"
#include "testing/main/TempDir.h"

#include "browser/window/tests/BrowserWindowFixture.h"

namespace browser_window_test {

// Covers both kinds of load: the first one, where no post counts as new, and a reload after the
// server's file has grown.
TEST_F(BrowserWindow, TwoChThreadShowsEveryPostThenOnlyTheNewOnesAsNew) {
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  EXPECT_EQ(Count(View(), ".new-res"), 0);
  ASSERT_TRUE(ServeEventsUntil([&] { return main->windowTitle() == QStringLiteral("【テスト板】 スレ - QVLBrowser"); }))
      << main->windowTitle().toStdString();

  // The dat grows from three posts to five. Reload is then called again on each pass until it
  // returns true, so a refusal while the first load winds down doesn't fail the test.
  server.AppendFile("/b/dat/1700000000.dat", DatLine(4) + DatLine(5));
  ASSERT_TRUE(ServeEventsUntil([] { return gl::GlobalValues::Get().bbsOperator.Reload(); }));
  ASSERT_TRUE(WaitRendered(5));
  // Posts 4 and 5 carry the class; 1 to 3, drawn before the reload, must not.
  EXPECT_EQ(Count(View(), ".new-res"), 2);
  // The address bar shows the thread once the board's list is in.
  ASSERT_TRUE(ServeEventsUntil([&] { return main->Frame().AddressBar().text() == qvl::ui::ToQString(TwoChThread()); }));
}

TEST_F(BrowserWindow, ShitarabaThreadShowsEveryPost) {
  server.SetFile("/bbs/api/setting.cgi/game/1234/", Euc(L"BBS_TITLE=したらば板\n"));
  server.SetFile("/game/1234/subject.txt", Euc(L"1700000000.cgi,雑談(4)") + "\n");
  for (int n = 1; n <= 4; ++n)
    server.SetRawLine("game", "1234", "1700000000", n,
                      Euc(std::to_wstring(n) + L"<>名無し<>sage<>2024/01/02(火) 03:04:05<>本文" + std::to_wstring(n) +
                          L"<>" + (n == 1 ? L"雑談" : L"") + L"<>ID" + std::to_wstring(n)));
  // The value is a regular expression matched against the host, hence the escaped dots. It has to
  // be on disk before Start, or the local server's address would not be taken for this kind of
  // board.
  WriteSettings("shitaraba=\"127\\.0\\.0\\.1\"");
  Start(server.WideUrl("/bbs/read.cgi/game/1234/1700000000/"));
  ASSERT_TRUE(WaitRendered(4));
  ASSERT_TRUE(ServeEventsUntil([&] { return main->windowTitle().startsWith(QStringLiteral("【したらば板】 雑談")); }));
}

// Follows one accepted and one refused post through the form, the request body, the status bar and
// the log file.
TEST_F(BrowserWindow, PostPaneRepliesInTheBoardsCodePageAndLogsOnlySuccess) {
  // The log path is relative: the file is expected below the program folder, in a logs directory
  // the fixture doesn't create.
  WriteSettings("log=\"true\" path=\"logs/post.txt\" write=\"false\"");
  PostDesk desk(server, "/test/bbs.cgi", 932, server.Url("/test/read.cgi/b/1700000000/"));
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  CBasePostDlg& form = main->PostPane();
  form.NameEdit().setText(QStringLiteral("名無し"));
  form.SageBox().setChecked(false);
  form.MessageEdit().setPlainText(QStringLiteral("本文 a&b"));
  QTest::mouseClick(&form.WriteButton(), Qt::LeftButton);
  // The log file appearing is the sign that the post went through, so the request can be read from
  // the server's log afterwards.
  ASSERT_TRUE(ServeEventsUntil([&] { return std::filesystem::exists(folder / "logs/post.txt"); }));
  const auto request = server.Log().Last();
  EXPECT_EQ(request.Path(), "/test/bbs.cgi");
  // The fields are percent-encoded Shift_JIS bytes: 名 is 96 BC, 無 is 96 B3, し is 82 B5. In the
  // message the space becomes %20 and the ampersand %26, as a bare ampersand would end the field
  // early.
  EXPECT_NE(request.body.find("FROM=%96%BC%96%B3%82%B5"), std::string::npos) << request.body;
  EXPECT_NE(request.body.find("MESSAGE=%96%7B%95%B6%20a%26b"), std::string::npos) << request.body;
  EXPECT_NE(request.body.find("bbs=b&key=1700000000"), std::string::npos) << request.body;
  // After success the form is unlocked and emptied. Waiting for both keeps the second message, set
  // below, from being wiped by the first post's ending.
  ASSERT_TRUE(ServeEventsUntil([&] { return form.MessageEdit().isEnabled() && form.MessageEdit().toPlainText().isEmpty(); }));
  const std::string log = ReadFile(folder / "logs/post.txt");
  EXPECT_NE(log.find("【テスト板】スレ\r\n"), std::string::npos) << log;
  // The Mail line is empty because the sage box was unchecked before writing.
  EXPECT_NE(log.find("Name:名無し\r\nMail:\r\n本文 a&b\r\n"), std::string::npos) << log;

  desk.SetOutcome(PostDesk::Outcome::Error);
  form.MessageEdit().setPlainText(QStringLiteral("二回目"));
  // The first post's worker may still hold the post slot for a moment: write until it is taken.
  ASSERT_TRUE(ServeEventsUntil([&] {
    // Clicks only while the button is enabled and fewer than two posts have reached the server, so
    // repeated passes stop posting once the second request is logged.
    if (server.Log().CountPath("/test/bbs.cgi") < 2 && form.WriteButton().isEnabled())
      QTest::mouseClick(&form.WriteButton(), Qt::LeftButton);
    return main->StatusText(0).contains(QStringLiteral("ERROR"));
  }))
      << main->StatusText(0).toStdString() << " posts=" << server.Log().CountPath("/test/bbs.cgi") << " text="
      << [] { std::wstring t; gl::GlobalValues::Get().bbsOperator.postText.Get(t); return qvl::ui::ToQString(t).toStdString(); }();
  EXPECT_TRUE(main->StatusText(0).startsWith(QStringLiteral("書き込み失敗")));
  ASSERT_TRUE(ServeEventsUntil([&] { return form.MessageEdit().isEnabled(); }));
  EXPECT_EQ(form.MessageEdit().toPlainText(), QStringLiteral("二回目"));  // a refused post keeps its text
  EXPECT_EQ(ReadFile(folder / "logs/post.txt"), log);                     // and adds nothing to the log
}

// A round trip through the settings file: the first window is moved, its post pane shown and then
// closed; a second window has to come up the same way.
TEST_F(BrowserWindow, ClosingSavesAndTheNextStartRestoresPlacementAndHistory) {
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  main->setGeometry(33, 44, 500, 600);
  // Read back instead of reusing the numbers above, because the window system or a minimum size
  // may alter what was asked for.
  const QRect placed = main->geometry();
  main->OnCommand(CMainDlg::ID_POST_PANE);
  Close();
  ASSERT_TRUE(std::filesystem::exists(folder / "QVLBrowser.xml"));
  sl::BoardBrowserConfig saved;
  sl::BoardBrowserConfig::Load(folder, saved);
  // The saved right and bottom are exclusive, so they are left plus width and top plus height.
  // With 33 and 500 the right is 533, where QRect::right() would give 532.
  EXPECT_EQ(saved.placement, (qvl::RECT{placed.left(), placed.top(), placed.left() + placed.width(),
                                        placed.top() + placed.height()}));
  EXPECT_TRUE(saved.show.post);
  ASSERT_FALSE(saved.detail.board.threads.empty());
  EXPECT_EQ(saved.detail.board.threads.front().url, TwoChThread());

  main = std::make_unique<CMainDlg>();
  main->show();
  EXPECT_EQ(main->geometry(), placed);
  EXPECT_TRUE(main->Layout().IsSecondPaneShown());
  EXPECT_EQ(main->windowTitle(), QStringLiteral("QVLBrowser"));  // nothing opened without an argument
  auto& op = gl::GlobalValues::Get().bbsOperator;
  // Held while the history is read. As a local it is released when the test body ends, before
  // TearDown closes the window.
  auto lock = op.HistoryLock();
  ASSERT_FALSE(op.visitedThreads.empty());
  EXPECT_EQ(op.visitedThreads.front().url, TwoChThread());
}

// Board and thread titles come from the server, so tags in them must appear as typed in the window
// title, the labels and the reply window.
TEST_F(BrowserWindow, MarkupInTitlesStaysLiteralText) {
  server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=<b>太字</b>\n"));
  server.SetFile("/b/dat/1700000000.dat", DatLine(1, L"<i>斜体</i> & <img src=x>") + DatLine(2));
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(2));
  ASSERT_TRUE(ServeEventsUntil([&] { return main->windowTitle().contains(QStringLiteral("<b>太字</b>")); }))
      << main->windowTitle().toStdString();
  std::wstring thread;
  // The expected title is built from the thread title as the manager holds it, so this test
  // doesn't fix how the dat's markup is stored, only that the window shows the same text.
  ASSERT_TRUE(gl::GlobalValues::Get().bbsOperator.Manager().GetThreadTitle(thread));
  EXPECT_EQ(main->windowTitle(), qvl::ui::ToQString(L"【<b>太字</b>】 " + thread + L" - QVLBrowser"));
  const auto labels = main->findChildren<QLabel*>();
  // A QLabel guesses its format by default and would draw this title as rich text, so a label
  // holding the tag must be set to plain text. Other labels are passed over.
  for (const QLabel* label : labels)
    if (label->text().contains(QStringLiteral("<b>"))) { EXPECT_EQ(label->textFormat(), Qt::PlainText); }
  main->OnCommand(CMainDlg::ID_REPLY);
  ASSERT_NE(main->ReplyWindow(), nullptr);
  EXPECT_TRUE(main->ReplyWindow()->windowTitle().contains(QStringLiteral("【<b>太字</b>】")));
}

// Started with a thread, the window is whole once the thread is drawn: its bars, made once the
// page began loading, sit around the view, and the status bar shows the thread.
TEST_F(BrowserWindow, StartedWithAThreadTheBarsComeWithThePage) {
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  const auto* bar = main->findChild<CCustomToolBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  // QRect::bottom() is the last row inside the bar, so one more is the first row below it: the
  // layout starts there without gap or overlap.
  EXPECT_EQ(main->Layout().geometry().top(), bar->geometry().bottom() + 1);
  ASSERT_TRUE(ServeEventsUntil([&] { return main->StatusText(0).contains(QStringLiteral("【テスト板】")); }))
      << main->StatusText(0).toStdString();
  EXPECT_FALSE(main->StatusText(1).isEmpty());
}

// Runs the switch commands and checks that the configuration, the widgets and the menus' check
// marks agree.
TEST_F(BrowserWindow, ToolBarMenusFollowTheLiveSwitches) {
  Start(L"");
  const auto& buttons = CCustomToolBar::Buttons();
  // An ASSERT, because the indexes up to 6 used below need seven entries.
  ASSERT_EQ(buttons.size(), 7u);
  EXPECT_EQ(buttons[0].command, CMainDlg::ID_UPDATE);
  EXPECT_EQ(buttons[6].command, CMainDlg::ID_OPTIONS);
  QMenu* update = main->ToolBar().DropDown(0);
  ASSERT_EQ(update->actions().size(), 1);
  EXPECT_EQ(update->actions()[0]->text(), QStringLiteral("自動更新"));
  EXPECT_FALSE(update->actions()[0]->isChecked());
  // The command toggles the counter: the first call turns the status text to dashes, the second
  // brings back the text for a stopped countdown.
  main->OnCommand(CMainDlg::ID_COUNTER);
  EXPECT_EQ(main->StatusText(1), QStringLiteral("---"));
  main->OnCommand(CMainDlg::ID_COUNTER);
  EXPECT_EQ(main->StatusText(1), QStringLiteral("停止"));
  main->OnCommand(CMainDlg::ID_ADDRESS_BAR);
  EXPECT_FALSE(gl::GlobalValues::Get().config.show.address);
  EXPECT_FALSE(main->Frame().AddressBar().isVisible());
  // Fetched after the address bar was switched off, so its check mark has to reflect the present
  // setting; the browser name switch was left alone and stays checked.
  QMenu* options = main->ToolBar().DropDown(6);
  const QAction* address = qvl::ui::FindMenuAction(*options, CMainDlg::ID_ADDRESS_BAR);
  ASSERT_NE(address, nullptr);
  EXPECT_FALSE(address->isChecked());
  EXPECT_TRUE(qvl::ui::FindMenuAction(*options, CMainDlg::ID_BROWSER_NAME)->isChecked());
  // A click on the status bar shows the post pane.
  EXPECT_FALSE(main->Layout().IsSecondPaneShown());
  main->OnCommand(CMainDlg::ID_POST_PANE);
  EXPECT_TRUE(main->Layout().IsSecondPaneShown());
}

}  // namespace browser_window_test

namespace browser_window_test {

// The operator and the global values log under different types, 0 and 1. Filtering by the second
// leaves out the operator's entries, and the first one left must be the address given at start.
TEST_F(BrowserWindow, LogsWithTheBrowsersTypesAndTheCommandLineAddressFirst) {
  auto& g = gl::GlobalValues::Get();
  EXPECT_EQ(g.bbsOperator.LogType(), gl::kLogBBS);
  EXPECT_EQ(g.LogType(), gl::kLogNone);
  EXPECT_EQ(gl::kLogBBS, 0);
  EXPECT_EQ(gl::kLogNone, 1);
  Start(TwoChThread());
  std::vector<utl::Log> taken;
  ASSERT_TRUE(g.log.TakeMatching(taken, [](const utl::Log& entry) { return entry.type == gl::kLogNone; }));
  EXPECT_EQ(taken.front().text, TwoChThread());
}

TEST_F(BrowserWindow, ChevronListsWhatDoesNotFitAndMenusSwitchLikeAMenuBar) {
  Start(L"");
  CCustomToolBar& bar = main->ToolBar();
  QApplication::processEvents();
  EXPECT_EQ(bar.CountVisibleButtons(), 7);
  // Narrow enough for three buttons and the chevron.
  QToolButton* third = bar.ButtonAt(2);
  // Room for three whole buttons and half of the fourth, which therefore doesn't fit; the 24
  // pixels added below leave space for the chevron.
  const int fits = third->geometry().right() + 1 + (bar.ButtonAt(3)->width() / 2);
  main->resize(std::max(fits + 24, main->minimumSizeHint().width()), main->height());
  // The window can't shrink below its minimum size hint, which may be wider than wanted, so the
  // bar's own width is fixed as well.
  bar.setFixedWidth(fits + 24);
  QApplication::processEvents();
  ASSERT_EQ(bar.CountVisibleButtons(), 3);
  QMenu* chevron = bar.ChevronMenu();
  QStringList texts;
  for (QAction* a : chevron->actions()) texts << a->text();
  // Buttons 3 to 6, in bar order. The last keeps its drop-down as a submenu.
  EXPECT_EQ(texts, (QStringList{"スレ一覧...", "レス...", "検索...", "オプション"}));
  EXPECT_NE(chevron->actions()[3]->menu(), nullptr);
  // setFixedWidth set both the minimum and the maximum, so both are lifted before the bar can grow
  // with the window again.
  bar.setMinimumWidth(0);
  bar.setMaximumWidth(QWIDGETSIZE_MAX);
  main->resize(700, main->height());
  QApplication::processEvents();
  // The "更新" drop-down is up and the pointer goes to "オプション": that menu opens next.
  const QPoint options = bar.ButtonAt(6)->mapToGlobal(bar.ButtonAt(6)->rect().center());
  EXPECT_EQ(bar.HitTest(options), 6);
  EXPECT_FALSE(bar.OnMenuHover(6, options));  // over its own button: nothing
  // The first argument is the button whose menu is open, the second the pointer's place. Over
  // another button the hover is accepted and that button's index is kept for NextMenu.
  EXPECT_TRUE(bar.OnMenuHover(0, options));
  EXPECT_EQ(bar.NextMenu(), 6);
  EXPECT_EQ(bar.HitTest(bar.mapToGlobal(QPoint(-5, -5))), -1);
}

// Starts from hand-written settings, changes two values in the log window and expects these in the
// saved file beside the untouched ones.
TEST_F(BrowserWindow, LogWindowLayoutComesFromTheSettingsAndGoesBackAtClose) {
  std::ofstream(folder / "QVLBrowser.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><dialog><log width=\"420\" height=\"380\" "
         "column=\"90,70,120\" ideal=\"150\" visible=\"false\"/></dialog></root>\n";
  Start(L"");
  main->OnCommand(CMainDlg::ID_SHOW_LOG);
  ASSERT_NE(main->LogWindow(), nullptr);
  CLogDlg& log = *main->LogWindow();
  const CLogDlg::Layout loaded = log.GetLayout();
  EXPECT_EQ(loaded.columns[0], 90);
  EXPECT_EQ(loaded.columns[1], 70);
  EXPECT_EQ(loaded.split, 150);
  EXPECT_FALSE(loaded.detailShown);
  log.ToggleDetail();  // as a click on its status bar does
  log.ListCtrl().SetColumnWidth(0, 111);
  Close();
  sl::BoardBrowserConfig saved;
  sl::BoardBrowserConfig::Load(folder, saved);
  // Column 0 went from 90 to 111 and the detail part from hidden to shown; column 1 and the split
  // keep the loaded 70 and 150.
  EXPECT_EQ(saved.logDialog.column[0], 111);
  EXPECT_EQ(saved.logDialog.column[1], 70);
  EXPECT_EQ(saved.logDialog.ideal, 150);
  EXPECT_TRUE(saved.logDialog.visible);
}

// The mouse button is replaced by a function the test sets, so a drag can be acted out: held while
// moving, released before Settle.
TEST_F(BrowserWindow, MovingSnapsOnlyWithASnapSwitchOn) {
  Start(L"");
  QApplication::processEvents();
  auto& live = gl::GlobalValues::Get().config;
  main->Snapper().leftButtonHeld = [] { return false; };
  main->Snapper().Settle();  // the placement at start was no drag: nothing snaps
  main->Snapper().leftButtonHeld = [] { return true; };
  // With both switches off a move under a held button must not even count as a drag; with the
  // first one on, the same move does.
  live.snap = {false, false};
  main->move(main->pos() + QPoint(5, 5));
  main->Snapper().OnMoved();
  EXPECT_FALSE(main->Snapper().Moving());
  live.snap = {true, false};
  main->move(main->pos() + QPoint(5, 5));
  main->Snapper().OnMoved();
  EXPECT_TRUE(main->Snapper().Moving());
  main->Snapper().leftButtonHeld = [] { return false; };
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  // Six pixels from the work area's left edge, near enough for Settle to pull the frame onto it
  // once the button is up.
  main->move(work.left() + 6, main->pos().y());
  main->Snapper().OnMoved();
  main->Snapper().Settle();
  EXPECT_EQ(main->frameGeometry().left(), work.left());
}

// No fixture here, so the test brings up the application itself before events are delivered.
TEST(ThreadListRegistry, EveryRegisteredWindowHearsBothEndsOfALoadUntilRemoved) {
  bbs::BBSOperator op;
  ThreadListRegistry registry(op);
  std::vector<int> first, second;
  struct Receiver : QObject {
    std::vector<int>* got;
    bool event(QEvent* e) override {
      // Only the application's message events are recorded, by their wParam; anything else takes
      // QObject's usual way.
      if (e->type() != qvl::ui::AppMessageEvent::EventType()) return QObject::event(e);
      got->push_back(static_cast<int>(static_cast<qvl::ui::AppMessageEvent*>(e)->wParam));
      return true;
    }
  };
  ViewTestApp();
  Receiver a, b;
  a.got = &first;
  b.got = &second;
  qvl::ui::WindowTarget ta(&a), tb(&b);
  EXPECT_FALSE(op.onThreadList.Get());
  registry.Register(&a, ta.Handle());
  registry.Register(&b, tb.Handle());
  ASSERT_TRUE(op.onThreadList.Get());
  // True announces the start of a load and false its end. Each receiver should get 32803 and then
  // 32805, in that order, once the events are processed.
  op.onThreadList.Get()(true);
  op.onThreadList.Get()(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(first, (std::vector<int>{32803, 32805}));
  EXPECT_EQ(second, (std::vector<int>{32803, 32805}));
  // One window leaving must not silence the other, so the callback stays until the second is
  // removed too.
  registry.Unregister(&a);
  ASSERT_TRUE(op.onThreadList.Get());
  registry.Unregister(&b);
  EXPECT_FALSE(op.onThreadList.Get()) << "the last window gone clears the operator's callback";
  tb.Clear();
}

// Qt's own texts in the main window read Japanese, as the program loads Qt's translation at its
// start: the address bar's context menu, opened by a right click.
TEST_F(BrowserWindow, TheAddressBarsMenuReadsJapanese) {
  ASSERT_TRUE(qvl::ui::ProgramStart::AfterApplication()) << "qtbase_ja.qm (qt6-translations-l10n) is not installed";
  Start(TwoChThread());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  const QStringList texts = qvl::testing::ContextMenuTexts(main->Frame().AddressBar());
  // The translators belong to the application, which outlives this test, so they are taken out to
  // keep later tests on untranslated texts. The menu's texts were copied before, and findChildren
  // returns its own list, so deleting inside the loop doesn't disturb it.
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  for (const char* expected : {"元に戻す", "切り取り", "コピー", "貼り付け", "すべてを選択"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " not in " << texts.join(u'|').toStdString();
}

}  // namespace browser_window_test
