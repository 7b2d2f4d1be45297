/*
 * Runs the thread list window against a board served on this machine, or against lists put
 * straight into the operator. A board opened through op is fetched in the background and the
 * window learns of it by posted commands, so a test has to serve events before it looks at the
 * rows. The window then leaves out full threads unless told to show them, and brings status, title
 * and menu up to date. What would leave the window, such as opening an address or asking a
 * question, is caught by callbacks the tests set.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>

#include "views/ThreadDlg.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "views/tests/ViewTestApp.h"
#include "utl/Mlang.h"
#include "testing/board/BoardServer.h"
#include "testing/qt/ServeEventsUntil.h"

namespace {

using qvl::testing::BoardServer;

// The served files have to be in the boards' own encodings: 932 is the Windows code page for
// Shift_JIS, 51932 the one for EUC-JP.
std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }
std::string Euc(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 51932); }

bbs::ThreadInfo Thread(const wchar_t* number, const wchar_t* key, const wchar_t* title, int count, double momentum) {
  return {number, key, title, count, momentum};
}

// The order of the members matters: op comes before dlg, which is built on it, so the window is
// destroyed first and can still reach the operator. server stands before both and outlasts them.
struct ThreadDlgTest : ::testing::Test {
  QApplication& app = ViewTestApp();
  BoardServer server;
  bbs::BBSOperator op;
  std::unique_ptr<CThreadDlg> dlg = std::make_unique<CThreadDlg>(op);
  sl::BoardConfig control;
  std::vector<std::wstring> opened;

  void SetUp() override {
    control.userAgent = L"ua";
    control.timeout = 3000;
    // The local server's address does not match this pattern, so a board counts as the two-channel
    // kind unless a test changes it.
    control.shitaraba = L"jbbs\\.example";
    control.reload = false;
    control.block = false;
    // Returns control as it is at each call, so a change a test makes after SetUp still counts.
    dlg->boardSettings = [this] { return control; };
  }
  // The message box hook is global to the program, so one left set would answer for the next test.
  void TearDown() override {
    op.StopAll();
    qvl::ui::SetMessageBoxHook(nullptr);
  }

  // Runs the posted commands until the window holds the board's thread list.
  bool WaitForThreads(std::size_t count) {
    // The title comes from a file of its own, so waiting for the count alone could end before it
    // is there. The count includes the full threads that are not shown.
    return qvl::testing::ServeEventsUntil([&] {
      std::wstring title;
      return dlg->AllThreads().size() == count && op.Manager().GetBoardTitle(title);
    });
  }
  void Show() { dlg->show(); }
  QString Status() { return dlg->StatusBar().currentMessage(); }
  QString Cell(int row, int column) {
    return dlg->Model().data(dlg->Model().index(row, column), Qt::DisplayRole).toString();
  }
  std::wstring Titles() {
    std::wstring out;
    for (const auto& t : dlg->VisibleRows()) out += t.title + L",";
    return out;
  }
  // Skips the network and the event loop: the list is set and the window updated in the same call.
  void Inject(std::vector<bbs::ThreadInfo> threads) {
    op.threadList.Set(std::move(threads));
    dlg->OnListUpdated();
  }
  void OpenBoard() {
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=テスト板\nBBS_NONAME_NAME=名無し\n"));
    // The setting file names no limit, so 1000 applies: a thread of 999 posts stays listed, one of
    // 1000 counts as full. The ① is in code page 932 but not in the plain JIS set.
    server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ & 1 (999)\n1700000100.dat<>満杯 (1000)\n"
                                          L"1600000000.dat<>古い ① (10)\n"));
    Show();
    op.Open(server.WideUrl("/b/"), control, false);
    ASSERT_TRUE(WaitForThreads(3));
  }
};

TEST_F(ThreadDlgTest, TwoChannelBoardListHidesFullThreads) {
  OpenBoard();
  EXPECT_EQ(Titles(), L"スレ & 1,古い ①,");
  EXPECT_EQ(Status(), QStringLiteral("スレッド数:2/3 デフォルト名:\"名無し\""));
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("スレッド選択 【テスト板】"));
  EXPECT_EQ(dlg->AddressEdit().text(), QString::fromStdString(server.Url("/b/")));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("スレ & 1"));
  EXPECT_EQ(Cell(0, 3), QStringLiteral("999"));
  dlg->OnCommand(CThreadDlg::kShowStopped);
  EXPECT_EQ(Status(), QStringLiteral("スレッド数:3 デフォルト名:\"名無し\""));
  EXPECT_TRUE(qvl::ui::FindMenuAction(dlg->Menu(), CThreadDlg::kShowStopped)->isChecked());
}

TEST_F(ThreadDlgTest, ShitarabaBoardInEucJpWithItsOwnLimit) {
  // Now the server's address matches, so the board is read the other way: settings from the api
  // path and both files in EUC-JP. Its own limit of 500 keeps the thread of 499 posts and hides
  // the one of 500.
  control.shitaraba = L"127\\.0\\.0\\.1";
  server.SetFile("/bbs/api/setting.cgi/game/12345/", Euc(L"BBS_TITLE=したらば板\nBBS_THREAD_STOP=500\n"));
  server.SetFile("/game/12345/subject.txt",
                 Euc(L"1395690547.cgi,配信スレ髙(499)\n1395690548.cgi,終了(500)\n1395690549.cgi,雑談∥(3)\n"));
  Show();
  op.Open(server.WideUrl("/game/12345/"), control, false);
  ASSERT_TRUE(WaitForThreads(3));
  EXPECT_EQ(Titles(), L"配信スレ髙,雑談∥,");
  EXPECT_EQ(Status(), QStringLiteral("スレッド数:2/3"));
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("スレッド選択 【したらば板】"));
}

TEST_F(ThreadDlgTest, WithoutBoardSettingsTheLimitIs1000) {
  Show();
  Inject({Thread(L"1", L"1", L"a", 1000, 0), Thread(L"2", L"2", L"<b>b</b>&amp;", 999, 0)});
  EXPECT_EQ(Titles(), L"<b>b</b>&amp;,");
  EXPECT_EQ(Cell(0, 2), QStringLiteral("<b>b</b>&amp;"));  // shown as it is
  EXPECT_EQ(Status(), QStringLiteral("スレッド数:1/2"));
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("スレッド選択"));
  Inject({});
  EXPECT_EQ(Status(), QStringLiteral("スレッド数:0/0"));
}

TEST_F(ThreadDlgTest, SortingIsStableAndFlipsOnTheSameColumn) {
  Show();
  Inject({Thread(L"1", L"1700000010", L"スレ10", 5, 2.5), Thread(L"2", L"1700000002", L"スレ2", 7, 1.0),
          Thread(L"3", L"1700000003", L"スレ3", 5, 9.0), Thread(L"10", L"1600000000", L"あ", 1, 0.5)});
  dlg->SortByColumn(3);
  EXPECT_EQ(Titles(), L"あ,スレ10,スレ3,スレ2,");  // equal counts keep the board's order
  // A second sort by the same column turns the direction but not the order of equals: スレ10 and
  // スレ3, both at 5, stay as they were, which a plain reversal of the rows would break.
  dlg->SortByColumn(3);
  EXPECT_EQ(Titles(), L"スレ2,スレ10,スレ3,あ,");
  dlg->SortByColumn(2);
  EXPECT_EQ(Titles(), L"あ,スレ2,スレ3,スレ10,");  // digits by value
  // Column 1 compares the numbers by value, 1, 2, 3, 10, and a newly chosen column starts
  // ascending.
  dlg->SortByColumn(1);
  EXPECT_EQ(Titles(), L"スレ10,スレ2,スレ3,あ,");
  dlg->SortByColumn(1);
  EXPECT_EQ(Titles(), L"あ,スレ3,スレ2,スレ10,");
  dlg->SortByColumn(4);
  EXPECT_EQ(Titles(), L"あ,スレ2,スレ10,スレ3,");
  dlg->SortByColumn(5);
  EXPECT_EQ(Titles(), L"あ,スレ2,スレ3,スレ10,");
  dlg->SortByColumn(0);
  EXPECT_EQ(Titles(), L"あ,スレ2,スレ3,スレ10,");
  // Column 0 left the order alone; Refilter goes back to the order of the board.
  dlg->Refilter();
  EXPECT_EQ(Titles(), L"スレ10,スレ2,スレ3,あ,");
  dlg->ListView().horizontalHeader()->sectionClicked(3);
  EXPECT_EQ(Titles(), L"あ,スレ10,スレ3,スレ2,");
}

TEST_F(ThreadDlgTest, DateColumnTexts) {
  const char* tz = std::getenv("TZ");
  // Copied, because setenv may invalidate what getenv returned. Whether TZ was set at all is kept
  // apart from its text, so the end can restore either state.
  const std::string saved = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const auto t = Thread(L"1", L"1700000000", L"x", 1, 12.34);
  EXPECT_EQ(CThreadListModel::CellText(t, 5, true, 0), L"23/11/14 22:13:20");
  // The key is the thread's start in seconds; 36 hours later its age is 36 / 24 = 1.50 days.
  EXPECT_EQ(CThreadListModel::CellText(t, 5, false, 1700000000 + 36 * 3600), L"1.50");
  EXPECT_EQ(CThreadListModel::CellText(Thread(L"1", L"abc", L"x", 1, 0), 5, true, 0), L"");
  EXPECT_EQ(CThreadListModel::CellText(t, 4, true, 0), L"12.3");
  EXPECT_EQ(CThreadListModel::CellText(t, 0, true, 0), L"");
  if (tz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  dlg->OnCommand(CThreadDlg::kDateTime);
  EXPECT_EQ(dlg->Model().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("days"));
}

TEST_F(ThreadDlgTest, FavouritesInTheMenu) {
  OpenBoard();
  dlg->OnCommand(CThreadDlg::kAddBoard);
  dlg->OnCommand(CThreadDlg::kAddBoard);
  ASSERT_EQ(dlg->config.links.size(), 1u);
  EXPECT_EQ(dlg->config.links[0].title, L"テスト板");
  EXPECT_EQ(qvl::ui::FindMenuAction(dlg->Menu(), CThreadDlg::kBoardFavorites)->text(), QStringLiteral("テスト板"));

  for (int i = 0; i < 150; ++i) dlg->config.threads.push_back({i == 0 ? L"A&B" : L"", L"http://x/" + std::to_wstring(i)});
  dlg->RebuildMenu();
  const QMenu& menu = dlg->Menu();
  // Qt takes a single & in a menu text for a shortcut mark, so it is doubled. An entry with no
  // title shows its address.
  EXPECT_EQ(qvl::ui::FindMenuAction(menu, CThreadDlg::kThreadFavorites)->text(), QStringLiteral("A&&B"));
  EXPECT_EQ(qvl::ui::FindMenuAction(menu, CThreadDlg::kThreadFavorites + 1)->text(), QStringLiteral("http://x/1"));
  EXPECT_NE(qvl::ui::FindMenuAction(menu, CThreadDlg::kThreadFavorites + 99), nullptr);
  // Of the 150 favourites the menu lists 100. Counting just the ids between the two bounds keeps
  // the menu's other commands out.
  int entries = 0;
  for (QAction* a : menu.actions()[1]->menu()->actions())
    if (a->data().toInt() >= CThreadDlg::kThreadFavorites && a->data().toInt() < CThreadDlg::kBoardHistory) ++entries;
  EXPECT_EQ(entries, 100);

  // The callback cuts the list down and then cancels. config has to keep its 150, so the edits may
  // reach it only after a true result.
  dlg->editFavorites = [](std::vector<bbs::Link>& links) {
    links.erase(links.begin() + 1, links.end());
    return false;  // cancelled
  };
  dlg->OnCommand(CThreadDlg::kEditThreads);
  EXPECT_EQ(dlg->config.threads.size(), 150u);
  dlg->editFavorites = [](std::vector<bbs::Link>& links) {
    links.erase(links.begin() + 1, links.end());
    return true;
  };
  dlg->OnCommand(CThreadDlg::kEditThreads);
  EXPECT_EQ(dlg->config.threads.size(), 1u);
  EXPECT_EQ(qvl::ui::FindMenuAction(dlg->Menu(), CThreadDlg::kThreadFavorites + 1), nullptr);
}

TEST_F(ThreadDlgTest, RowClickOpensTheThreadAndClosesWhenSet) {
  server.SetFile("/b/dat/1700000000.dat", Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA<> 本文 <>スレ\n"));
  OpenBoard();
  dlg->OnRowClicked(-1);
  // Two rows are shown though three were fetched, so index 2 is past the end; like -1 it leaves
  // the window open.
  dlg->OnRowClicked(2);
  EXPECT_TRUE(dlg->isVisible());
  dlg->OnRowClicked(0);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->config.width, dlg->width());
  qvl::testing::WaitFor([&] { return server.Log().CountPath("/b/dat/1700000000.dat") != 0; });
  EXPECT_EQ(server.Log().CountPath("/b/dat/1700000000.dat"), 1u);
}

TEST_F(ThreadDlgTest, ContactCommandsOnlyWhileAChannelPlays) {
  int kind = 1;
  std::wstring contact = L"file:///etc/passwd";
  dlg->sourceKind = [&] { return kind; };
  dlg->getContactUrl = [&](std::wstring& out) {
    out = contact;
    return true;
  };
  dlg->openUrl = [this](const std::wstring& url) { opened.push_back(L"web " + url); };
  dlg->launchBoardBrowser = [this](const std::wstring& url) { opened.push_back(L"bbs " + url); };
  Show();
  EXPECT_FALSE(qvl::ui::FindMenuAction(dlg->Menu(), CThreadDlg::kContactOpen)->isEnabled());
  // Called straight, past the disabled menu entry: the command has to check the source by itself.
  dlg->OnCommand(CThreadDlg::kContactOpen);
  EXPECT_TRUE(opened.empty());

  kind = 2;
  dlg->RebuildMenu();
  EXPECT_TRUE(qvl::ui::FindMenuAction(dlg->Menu(), CThreadDlg::kContactCopy)->isEnabled());
  dlg->OnCommand(CThreadDlg::kContactOpen);
  dlg->OnCommand(CThreadDlg::kContactBoardBrowser);
  EXPECT_TRUE(opened.empty());  // not a web address
  contact = L"http://127.0.0.1:1/b/";
  dlg->OnCommand(CThreadDlg::kContactOpen);
  dlg->OnCommand(CThreadDlg::kContactBoardBrowser);
  EXPECT_EQ(opened, (std::vector<std::wstring>{L"web http://127.0.0.1:1/b/", L"bbs http://127.0.0.1:1/b/"}));
  dlg->OnCommand(CThreadDlg::kContactCopy);
  EXPECT_EQ(qvl::ui::ClipboardText(), L"http://127.0.0.1:1/b/");

  // The getter still reports success but gives an empty address, so the one from the command line
  // is used.
  contact.clear();
  dlg->commandLineContact = L"http://fallback/";
  dlg->OnCommand(CThreadDlg::kContactLoad);
  EXPECT_EQ(dlg->AddressEdit().text(), QStringLiteral("http://fallback/"));
}

TEST_F(ThreadDlgTest, CallbackPostsWhileTheWindowExists) {
  Show();
  // A copy taken while the window lives, to be called after its end as a late worker would.
  const auto callback = op.onThreadList.Get();
  ASSERT_TRUE(callback);
  callback(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(Status(), QStringLiteral("スレッド一覧更新中"));
  callback(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(Status(), QStringLiteral("スレッド数:0/0"));
  dlg.reset();
  EXPECT_FALSE(op.onThreadList.Get());
  callback(true);  // the window is gone: nothing happens
  QCoreApplication::processEvents();
}

TEST_F(ThreadDlgTest, ClearingTheHistoryAsksFirst) {
  {
    auto lock = op.HistoryLock();
    op.visitedBoards = {{L"板", L"http://a/"}};
    op.visitedThreads = {{L"スレ", L"http://a/1"}};
  }
  Show();
  EXPECT_NE(qvl::ui::FindMenuAction(dlg->Menu(), CThreadDlg::kBoardHistory), nullptr);
  std::wstring asked;
  // Answers in place of the user and keeps the question. The No leaves the boards in place; the
  // Yes further down empties the threads alone.
  qvl::ui::SetMessageBoxHook([&](const qvl::ui::MessageBoxRequest& r) {
    asked = r.text;
    return qvl::ui::IDNO;
  });
  dlg->OnCommand(CThreadDlg::kClearBoardHistory);
  EXPECT_EQ(asked, L"掲示板履歴をクリアしますか？");
  EXPECT_EQ(op.visitedBoards.size(), 1u);
  qvl::ui::SetMessageBoxHook([](const qvl::ui::MessageBoxRequest&) { return qvl::ui::IDYES; });
  dlg->OnCommand(CThreadDlg::kClearThreadHistory);
  EXPECT_TRUE(op.visitedThreads.empty());
  EXPECT_EQ(op.visitedBoards.size(), 1u);
  EXPECT_EQ(qvl::ui::FindMenuAction(dlg->Menu(), CThreadDlg::kThreadHistory), nullptr);
}

}  // namespace

namespace {

TEST_F(ThreadDlgTest, BoardBrowserBuildTakesPostedCommandsOnly) {
  dlg.reset();
  // Cleared, so the check after the constructor shows that this build installs no callback itself.
  op.onThreadList.Set({});
  dlg = std::make_unique<CThreadDlg>(op, nullptr, true);
  EXPECT_FALSE(op.onThreadList.Get());  // its registry installs the callback
  Show();
  const QMenu& menu = dlg->Menu();
  EXPECT_EQ(menu.actions().size(), 4);
  EXPECT_EQ(qvl::ui::FindMenuAction(menu, CThreadDlg::kContactOpen), nullptr);
  EXPECT_EQ(qvl::ui::FindMenuAction(menu, 32809)->text(), QStringLiteral("お気に入りを編集..."));
  EXPECT_EQ(qvl::ui::FindMenuAction(menu, CThreadDlg::kShowStopped), nullptr);
  ASSERT_TRUE(dlg->Handle().PostCommand(32803));
  QCoreApplication::processEvents();
  EXPECT_EQ(Status(), QStringLiteral("スレッド一覧更新中"));
  // Setting the list alone does not change the window; the posted 32805 makes it read the list, as
  // 32803 made it show the update as running.
  op.threadList.Set({Thread(L"1", L"1", L"a", 1, 0)});
  ASSERT_TRUE(dlg->Handle().PostCommand(32805));
  QCoreApplication::processEvents();
  EXPECT_EQ(Status(), QStringLiteral("スレッド数:1/1"));
  dlg->OnCommand(32813);
  EXPECT_TRUE(dlg->config.stop);
  EXPECT_TRUE(qvl::ui::FindMenuAction(dlg->Menu(), 32813)->isChecked());
}

}  // namespace
