// The main window's board side with the real engine, the stand-in PeerCast node and the
// stand-in board: the contact thread in the board bar, new posts in the overlay, the channel
// popup, the embedded thread view, and what a local file does to them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <functional>
#include <string>

#include "platform/file/PathText.h"
#include "views/BrowserDlg.h"
#include "views/ExtractBrowserDlg.h"
#include "views/ExtractDlg.h"
#include "views/SearchDlg.h"
#include "views/ThreadDlg.h"
#include "views/ViewEnvironment.h"
#include "views/ViewMenu.h"
#include "views/PopupBrowserDlg.h"
#include "views/web/ViewPage.h"
#include "views/tests/FirstClickEdit.h"
#include "views/tests/PageScroll.h"
#include "views/tests/ThreadListClick.h"
#include "views/tests/ViewTestApp.h"
#include "common/controls/LayoutCtrl.h"
#include "utl/Mlang.h"
#include "player/engine/PeerCastManager.h"
#include "player/settings/GlobalValues.h"
#include "player/window/BBSDlg.h"
#include "player/window/ChannelDlg.h"
#include "player/window/MainDlg.h"
#include "player/window/PlayerWiring.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"
#include "player/window/tests/RowTexts.h"
#include "testing/board/BoardServer.h"
#include "testing/board/PostDesk.h"
#include "testing/board/ViewSlotHold.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "player/window/board_tests/PlayerWindowRig.h"

namespace main_dlg_board_test {

namespace fs = std::filesystem;
using qvl::testing::BoardServer;
using qvl::testing::StandInNode;

const std::string kChannelId = "C4563F11FB63DAC1474E3D95570D570A";
const std::string kKey = "1700002000";

std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }

std::string Line(int n, const std::wstring& message, const std::wstring& title = L"") {
  return Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:2" + std::to_wstring(n) + L".16 ID:AAAA0000<> " + message + L" <>" +
              title) +
         "\n";
}

class MainDlgBoard : public player_window_rig::PlayerWindowRig {
protected:
  void SetUp() override {
    PlayerWindowRig::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    board_.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=テスト板\nBBS_NONAME_NAME=名無し\n"));
    board_.SetFile("/b/subject.txt", Sjis(std::wstring(kKey.begin(), kKey.end()) + L".dat<>実況スレ (1)\n"));
    board_.SetFile(DatPath(), Line(1, L"最初の書き込み", L"実況スレ"));
    StandInNode::Channel channel;
    channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(clip_), 0);
    channel.bytesPerSecond = channel.stream.size() / 20 + 1;  // as a live relay sends it
    channel.contact = ThreadUrl();
    node_.AddChannel(kChannelId, channel);
    auto& c = global_.config;
    c.window.show.seek = false;  // only the board bar comes and goes below
    c.window.show.browser = false;
    c.detail.board.delay = 0;
    c.detail.board.reload = false;
    c.detail.board.userAgent = L"ua";
    c.detail.board.timeout = 5000;
  }

  std::string DatPath() const { return "/b/dat/" + kKey + ".dat"; }
  std::string ThreadUrl() const { return board_.Url("/test/read.cgi/b/" + kKey + "/"); }
  std::wstring ChannelUrl() const {
    const std::string url = "http://" + node_.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
    return std::wstring(url.begin(), url.end());
  }
  std::wstring Title() const {
    std::wstring title;
    global_.bbsOperator.title.Get(title);
    return title;
  }
  std::wstring OverlayTexts() const {
    std::wstring all;
    for (const auto& row : dialog_->BoardBar()->Overlay().Grid().Rows()) all += RowTexts(*row) + L"\n";
    return all;
  }
  // The channel playing with its thread in the embedded thread view, which the search needs.
  void PlayWithTheThreadView(int posts = 1) {
    ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
    ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
    dialog_->SendCommand(33166);
    ASSERT_NE(dialog_->BoardBrowser(), nullptr);
    ASSERT_TRUE(ServeEventsUntil([&] { return dialog_->BoardBrowser()->Rendered() == posts && !dialog_->BoardBrowser()->IsLoading(); }));
  }
  // The channel playing with its thread of that many posts in the embedded view, the view at its end.
  void EmbeddedViewAtTheEnd(int posts, CBrowserDlg*& view) {
    std::string dat;
    for (int n = 1; n <= posts; ++n) dat += Line(n % 10, L"書き込み" + std::to_wstring(n), n == 1 ? L"実況スレ" : L"");
    board_.SetFile(DatPath(), dat);
    dialog_->setGeometry(60, 60, 480, 560);
    ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
    ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
    dialog_->SendCommand(33166);  // the embedded thread view
    view = dialog_->BoardBrowser();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == posts && !view->IsLoading() && !view->ChunkTimerActive(); }))
        << "rendered " << view->Rendered() << ", loading " << view->IsLoading() << ", documents " << view->DocumentsCompleted();
    ASSERT_TRUE(ServeEventsUntil([&] { return PageAtEnd(*view); })) << PageTop(*view) << " " << view->height();
  }
  // count posts after the last one, taken with "手動更新" (33300) until the view has written them.
  bool AppendPosts(CBrowserDlg& view, int& posts, int count) {
    for (int i = 0; i < count; ++i) {
      ++posts;
      board_.AppendFile(DatPath(), Line(posts % 10, L"書き込み" + std::to_wstring(posts)));
    }
    return UntilTaken([this] { dialog_->SendCommand(33300); },
                      [&] { return view.Rendered() == posts && !view.ChunkTimerActive(); });
  }
  // "ページ内検索" (33176) and its text box.
  FirstClickEdit SearchEdit(const QString& typed) {
    return {"search", [this] { dialog_->SendCommand(33176); }, [this] { return dialog_->SearchDialog(); },
            [this]() -> QLineEdit* { return dialog_->SearchDialog() ? &dialog_->SearchDialog()->Edit() : nullptr; }, typed};
  }
  static bool Choose(CThreadDlg& list, const std::string& key) {
    return ClickThreadRow(list, std::wstring(key.begin(), key.end()));
  }
  // The posts the board engine has read of the thread.
  int Counted() const {
    bbs::BoardInfo info;
    return global_.bbsOperator.Manager().GetInfo(info) ? info.resCount : -1;
  }
  // The pointer rests on the bar's strip: its overlay shows, and the loads go on while it does.
  bool PointAtTheBar() {
    CBBSDlg* bar = dialog_->BoardBar();
    return bar && ServeEventsUntil([&] {
             MoveOver(bar, QPoint(bar->width() / 2, bar->StripHeight() / 2));
             return bar->Overlay().isVisible();
           });
  }
  void MoveOver(QWidget* widget, const QPoint& point) {
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(widget->mapToGlobal(point)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  BoardServer board_;
};

// The scheduling priority of a process (its nice value), as the system reports it; none when gone.
std::optional<int> NiceOf(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto end = stat.rfind(')');  // the name may hold spaces
  if (end == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  for (int i = 3; i <= 19 && fields >> field; ++i)
    if (i == 19) return std::stoi(field);
  return std::nullopt;
}

// The page process of a view once it has one: how the web engine prioritises that page.
std::optional<int> PageNice(CCustomDHtmlDialog& view) {
  const qint64 pid = view.Page() ? view.Page()->renderProcessPid() : 0;
  return pid > 0 ? NiceOf(pid) : std::nullopt;
}

TEST_F(MainDlgBoard, ChannelContactShowsInTheBarPostsInTheOverlayAndAFileTakesThemAway) {
  CBBSDlg* bar = dialog_->BoardBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->BarShown());  // nothing plays yet
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  // The channel's information names the contact thread; the bar follows it.
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }))
      << QString::fromStdWString(Title()).toStdString();
  EXPECT_TRUE(bar->BarShown());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GT(bar->height(), 0);
  EXPECT_EQ(bar->CurrentTexts().title, Title());

  // A new post, with markup in its text, reaches the overlay as the text it is.
  board_.AppendFile(DatPath(), Line(2, L"&lt;b&gt;新着&lt;/b&gt; です"));
  dialog_->SendCommand(33300);  // "手動更新"
  ASSERT_TRUE(ServeEventsUntil([&] {
    // The pointer rests on the strip: the overlay shows once it has posts.
    MoveOver(bar, QPoint(bar->width() / 2, bar->StripHeight() / 2));
    return bar->Overlay().isVisible() && OverlayTexts().find(L"<b>新着</b> です") != std::wstring::npos;
  })) << QString::fromStdWString(OverlayTexts()).toStdString();
  EXPECT_TRUE(bar->Overlay().isVisible());
  EXPECT_NE(OverlayTexts().find(L"最初の書き込み"), std::wstring::npos);
  // The wheel over the overlay scrolls the bar's posts, as over the bar.
  EXPECT_TRUE(dialog_->RouteWheel(&bar->Overlay(), -120, Qt::NoButton, Qt::NoModifier));
  EXPECT_TRUE(dialog_->RouteWheel(&bar->PostBox(), -120, Qt::NoButton, Qt::NoModifier));

  // A post from the bar's post box goes to the board and into the post log.
  qvl::testing::PostDesk desk(board_, "/test/bbs.cgi", 932, ThreadUrl());
  global_.config.detail.board.log = true;
  global_.config.detail.board.logPath = L"ログ/書き込み.txt";
  const int withoutBox = dialog_->height();
  dialog_->SendCommand(33041);  // "書き込み欄表示"
  ASSERT_GT(bar->PostBoxHeight(), 0);
  EXPECT_EQ(dialog_->height(), withoutBox + bar->PostBoxHeight());
  bar->PostBox().setPlainText(QStringLiteral("テスト投稿です"));
  bar->OnPost();
  ASSERT_TRUE(ServeEventsUntil([&] { return !bar->Posting(); }));
  EXPECT_TRUE(bar->PostBox().toPlainText().isEmpty());
  std::ifstream in(folder_ / "ログ" / "書き込み.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("テスト投稿です\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(ThreadUrl()), std::string::npos) << log;
  EXPECT_EQ(board_.Log().CountPath("/test/bbs.cgi"), 1u);

  // The channel popup over the status bar's channel name.
  CStatusDlg* status = dialog_->StatusBar();
  ASSERT_TRUE(ServeEventsUntil([&] {
    network::ChannelInfo info;
    return services_->peercast->info.Get(info) && !status->Painter()[0].rect.isEmpty();
  }));
  MoveOver(status, status->Painter()[0].rect.center());
  ASSERT_TRUE(ServeEventsUntil([&] { return dialog_->ChannelPopup()->isVisible(); }));
  EXPECT_NE(dialog_->ChannelPopup()->Text().find(L"TestCh テスト"), std::wstring::npos);
  MoveOver(status, QPoint(status->width() - 2, 1));
  EXPECT_FALSE(dialog_->ChannelPopup()->isVisible());

  // The embedded thread view comes with its command and shows the thread; the command hides it.
  dialog_->SendCommand(33166);
  ASSERT_NE(dialog_->BoardBrowser(), nullptr);
  EXPECT_TRUE(dialog_->Layout()->IsSecondPaneShown());
  ASSERT_TRUE(ServeEventsUntil([&] { return dialog_->BoardBrowser()->Rendered() == 2 && !dialog_->BoardBrowser()->IsLoading(); }))
      << "rendered " << dialog_->BoardBrowser()->Rendered() << ", loading " << dialog_->BoardBrowser()->IsLoading();
  {
    // A right-button gesture begun over the video goes on over the page.
    QWidget* page = CCustomDHtmlDialog::FindBrowserWindow(dialog_->BoardBrowser());
    ASSERT_NE(page, nullptr);
    const QPoint start = page->mapTo(dialog_.get(), QPoint(page->width() / 2, page->height() / 2));
    dialog_->OnRButtonDown(start);
    for (int step = 1; step <= 5; ++step) {
      const QPoint local(page->width() / 2 - 10 * step, page->height() / 2);
      QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(page->mapToGlobal(local)), Qt::NoButton,
                       Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(page, &move);
    }
    EXPECT_EQ(dialog_->GestureText().substr(0, 1), L"←");
    dialog_->OnRButtonUp(start);
  }
  dialog_->SendCommand(33166);
  ASSERT_NE(dialog_->BoardBrowser(), nullptr);
  EXPECT_FALSE(dialog_->Layout()->IsSecondPaneShown());
  dialog_->SendCommand(33166);
  EXPECT_TRUE(dialog_->Layout()->IsSecondPaneShown());

  // The bar's click opens the thread list; the view's menu opens the search window on it.
  dialog_->SendCommand(CBBSDlg::kThreadSelect);
  ASSERT_NE(dialog_->ThreadDialog(), nullptr);
  EXPECT_TRUE(dialog_->ThreadDialog()->isVisible());
  dialog_->SendCommand(33176);  // "ページ内検索"
  ASSERT_NE(dialog_->SearchDialog(), nullptr);
  EXPECT_TRUE(dialog_->SearchDialog()->isVisible());

  // A local file: no thread view, no board bar, and the window is shorter by the bar.
  const int barHeight = bar->BarHeight();
  const int before = dialog_->height();
  ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(clip_), L"", L"", false, false));
  EXPECT_EQ(dialog_->BoardBrowser(), nullptr);
  EXPECT_EQ(dialog_->Layout()->SecondPane(), nullptr);
  EXPECT_FALSE(bar->BarShown());
  EXPECT_EQ(dialog_->height(), before - barHeight);
  EXPECT_EQ(dialog_->ThreadDialog(), nullptr);
  EXPECT_EQ(dialog_->SearchDialog(), nullptr);
}

// Loads whose view update was refused while an extraction (a popup's) held the view: the posts
// reach the bar's overlay with the next update the view can take, and so do the later ones.
TEST_F(MainDlgBoard, PostsABusyViewCouldNotTakeReachTheBarWithTheNextUpdate) {
  CBBSDlg* bar = dialog_->BoardBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
  const auto overlayHolds = [&](const std::wstring& text) {
    // The pointer rests on the strip: the overlay shows the newest posts.
    MoveOver(bar, QPoint(bar->width() / 2, bar->StripHeight() / 2));
    return bar->Overlay().isVisible() && OverlayTexts().find(text) != std::wstring::npos;
  };
  ASSERT_TRUE(ServeEventsUntil([&] { return overlayHolds(L"最初の書き込み"); }));
  auto& op = global_.bbsOperator;
  const auto counted = [&op] {
    bbs::BoardInfo info;
    return op.Manager().GetInfo(info) ? info.resCount : -1;
  };
  const auto update = [this] { dialog_->SendCommand(33300); };  // "手動更新"
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    for (int n : {2, 3}) {
      board_.AppendFile(DatPath(), Line(n, L"書き込み" + std::to_wstring(n)));
      ASSERT_TRUE(UntilTaken(update, [&] { return counted() == n; })) << n;
      EXPECT_EQ(OverlayTexts().find(L"書き込み" + std::to_wstring(n)), std::wstring::npos);
    }
  }
  board_.AppendFile(DatPath(), Line(4, L"書き込み4"));
  // A press that comes before the extraction's thread has ended finds the view busy still.
  ASSERT_TRUE(UntilTaken(update, [&] { return overlayHolds(L"書き込み4"); }))
      << QString::fromStdWString(OverlayTexts()).toStdString();
  for (const wchar_t* text : {L"最初の書き込み", L"書き込み2", L"書き込み3"})
    EXPECT_NE(OverlayTexts().find(text), std::wstring::npos) << QString::fromWCharArray(text).toStdString();
  board_.AppendFile(DatPath(), Line(5, L"書き込み5"));
  ASSERT_TRUE(UntilTaken(update, [&] { return overlayHolds(L"書き込み5"); }));
}

// The embedded thread view at the end of the channel's thread: new posts start the auto-scroll,
// which runs to the end of the grown page, on a page that takes them at once and on one that
// reports its new size late; the user's wheel during that scroll ends it, and the view stays.
TEST_F(MainDlgBoard, NewPostsScrollIntoTheEmbeddedViewAndTheWheelEndsIt) {
  CBrowserDlg* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(EmbeddedViewAtTheEnd(40, view));
  int posts = 40;
  const auto append = [&](int count) { return AppendPosts(*view, posts, count); };
  for (const int slow : {0, 400}) {
    SCOPED_TRACE(slow);
    if (slow) SlowDownNewPosts(*view, slow);
    const int top = PageTop(*view);
    ASSERT_TRUE(append(3));
    ASSERT_TRUE(ServeEventsUntil([&] { return PageAtEnd(*view) && !view->ScrollTimerActive(); }))
        << "at " << PageTop(*view) << " from " << top;
    EXPECT_GT(PageTop(*view), top);
    EXPECT_TRUE(PostInView(*view, posts));
  }
  global_.config.detail.scroll.delta = 3;
  const int end = PageTop(*view);
  ASSERT_TRUE(append(20));
  ASSERT_TRUE(ServeEventsUntil([&] { return view->AutoScrolling() && PageTop(*view) > end + 10; })) << PageTop(*view);
  const int before = PageTop(*view);
  ASSERT_TRUE(WheelOver(*view, 3));
  ASSERT_TRUE(ServeEventsUntil([&] { return PageTop(*view) < before - 50; })) << PageTop(*view);
  ASSERT_TRUE(ServeEventsUntil([&] { return !view->AutoScrolling() && !view->ScrollTimerActive(); }));
  // It stays: nothing takes it down again for a while (the wheel's own motion may still go on up).
  const int left = PageTop(*view);
  EXPECT_FALSE(ServeEventsUntil([&] { return PageTop(*view) > left; }, std::chrono::milliseconds(500)));
  EXPECT_FALSE(PageAtEnd(*view));
}

// The embedded view made right after the channel's thread title shows, while the thread loads: its
// page's process starts at the program's own priority, not at the lower one the web engine gives
// a page that is hidden when it starts (on a busy machine that process took tens of seconds to
// draw the thread); so does the process of its popup, whose page loads hidden, and the view's
// stays there once the command has hidden the view.
TEST_F(MainDlgBoard, TheEmbeddedViewsPagesRunAtTheProgramsPriorityFromTheirFirstLoad) {
  // Where no process may raise its priority again the web engine lowers none.
  rlimit limit{};
  if (geteuid() != 0 && (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur < 20))
    GTEST_SKIP() << "this system lets no process raise its priority again: the web engine lowers none";
  const int own = getpriority(PRIO_PROCESS, 0);
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
  dialog_->SendCommand(33166);  // "内蔵BBSブラウザ表示"
  CBrowserDlg* view = dialog_->BoardBrowser();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ServeEventsUntil([&] { return PageNice(*view).has_value(); }));
  EXPECT_EQ(PageNice(*view), own);
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 1 && !view->IsLoading() && view->PopupMade(); }))
      << "rendered " << view->Rendered() << ", loading " << view->IsLoading();
  CPopupBrowserDlg& popup = view->Popup();
  // Its header loaded, the popup's page has been given the priority it keeps while hidden.
  ASSERT_TRUE(ServeEventsUntil([&] { return popup.DocumentsCompleted() >= 1 && PageNice(popup).has_value(); }));
  EXPECT_FALSE(popup.isVisible());
  // The engine lowers a hidden page's process a moment after it learns of it.
  const auto lowered = [&](CCustomDHtmlDialog& page) {
    return ServeEventsUntil([&] { return PageNice(page) != own; }, std::chrono::milliseconds(1000));
  };
  EXPECT_FALSE(lowered(popup)) << PageNice(popup).value_or(-100);
  dialog_->SendCommand(33166);  // hidden again
  ASSERT_FALSE(dialog_->Layout()->IsSecondPaneShown());
  EXPECT_FALSE(lowered(*view)) << PageNice(*view).value_or(-100);
  dialog_->SendCommand(33166);
  EXPECT_TRUE(dialog_->Layout()->IsSecondPaneShown());
  EXPECT_TRUE(Eval(*view, QStringLiteral("document.body.innerText.includes('最初の書き込み')")).toBool());
}

// The embedded view with "末尾で停止" off: new posts start the auto-scroll, which runs to the end of
// the grown page and waits there asking nothing of the page, until the next posts come; each
// time the newest post comes into view.
TEST_F(MainDlgBoard, TheEmbeddedViewsAutoScrollThatDoesNotStopWaitsAtTheEndForNewPosts) {
  global_.config.detail.scroll.last = false;
  CBrowserDlg* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(EmbeddedViewAtTheEnd(40, view));
  int posts = 40;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int top = PageTop(*view);
    ASSERT_TRUE(AppendPosts(*view, posts, 3));
    ASSERT_TRUE(ServeEventsUntil([&] {
      return PageAtEnd(*view) && view->WaitingAtTheEnd() && !view->ScrollTimerActive() && view->AutoScrolling();
    })) << "at " << PageTop(*view) << " from " << top;
    EXPECT_GT(PageTop(*view), top);
    EXPECT_TRUE(PostInView(*view, posts));
    CountScrollSteps(*view);
    const int steps = ScrollSteps(*view);
    EXPECT_FALSE(ServeEventsUntil([&] { return ScrollSteps(*view) > steps; }, std::chrono::milliseconds(500)));
  }
}

// The channel's thread falls (its dat answers 302 to the archive's page); another thread is
// opened from the thread list window's address, then the channel's again: the bar names it with
// its failure status and the embedded view is empty, not the other thread's posts.
TEST_F(MainDlgBoard, AThreadThatCannotBeReadWhenOpenedLeavesTheEmbeddedViewEmpty) {
  const std::string other = "1700002001";
  board_.SetFile("/b/subject.txt", Sjis(std::wstring(kKey.begin(), kKey.end()) + L".dat<>実況スレ (1)\n" +
                                        std::wstring(other.begin(), other.end()) + L".dat<>別スレ (2)\n"));
  board_.SetFile("/b/dat/" + other + ".dat", Line(1, L"別スレの一", L"別スレ") + Line(2, L"別スレの二"));
  board_.SetFile("/b/kako/" + kKey + ".html", BoardServer::HtmlPage());
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
  dialog_->SendCommand(33166);  // the embedded thread view
  CBrowserDlg* view = dialog_->BoardBrowser();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 1 && !view->IsLoading(); }))
      << "rendered " << view->Rendered() << ", loading " << view->IsLoading() << ", documents " << view->DocumentsCompleted();
  board_.SetHandler(DatPath(), BoardServer::RedirectTo(board_.Url("/b/kako/" + kKey + ".html")));
  dialog_->SendCommand(CBBSDlg::kThreadSelect);
  ASSERT_NE(dialog_->ThreadDialog(), nullptr);
  QLineEdit& address = dialog_->ThreadDialog()->AddressEdit();
  const auto open = [&](const std::string& url) {
    address.setFocus(Qt::ShortcutFocusReason);
    QTest::keyClick(&address, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&address, QString::fromStdString(url));
    QTest::keyClick(&address, Qt::Key_Return);
  };
  open(board_.Url("/test/read.cgi/b/" + other + "/"));
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 2 && !view->IsLoading() && Title().find(L"別スレ") != std::wstring::npos; }));
  open(ThreadUrl());
  CBBSDlg* bar = dialog_->BoardBar();
  ASSERT_TRUE(ServeEventsUntil([&] { return bar->CurrentTexts().status.starts_with(L"読み込み失敗 (200)"); }))
      << QString::fromStdWString(bar->CurrentTexts().status).toStdString();
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 0 && !view->IsLoading(); })) << view->Rendered();
  EXPECT_EQ(Eval(*view, QStringLiteral("document.querySelectorAll('div[id^=\"res:\"]').length")).toInt(), 0);
  EXPECT_FALSE(Eval(*view, QStringLiteral("document.body.innerText.includes('別スレの')")).toBool());
  EXPECT_NE(bar->CurrentTexts().title.find(L"実況スレ"), std::wstring::npos);
  board_.RemoveHandler(DatPath());
}

// The channel's thread (a post with a link) shows in the embedded view; another thread of its
// board is chosen from the thread list while its server answers at once, late, never (the
// connection stays open until the request times out) or with an error. From the moment it is
// chosen the view shows nothing of the channel's thread and the bar says 通信中 until the answer or
// the failure comes; after a failure the board menu lists none of the links of the thread shown
// before.
TEST_F(MainDlgBoard, AThreadThatHasNotAnsweredYetShowsNothingOfTheThreadBefore) {
  // Long enough that the late answer comes before it, also on a loaded machine.
  global_.config.detail.board.timeout = 12000;
  const std::string other = "1700002001";
  const std::string otherDat = "/b/dat/" + other + ".dat";
  board_.SetFile("/b/subject.txt", Sjis(std::wstring(kKey.begin(), kKey.end()) + L".dat<>実況スレ (1)\n" +
                                        std::wstring(other.begin(), other.end()) + L".dat<>別スレ (2)\n"));
  board_.SetFile(DatPath(), Line(1, L"http://127.0.0.1:9/one を見て", L"実況スレ"));
  board_.SetFile(otherDat, Line(1, L"別スレの一", L"別スレ") + Line(2, L"別スレの二"));
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
  dialog_->SendCommand(33166);  // the embedded thread view
  CBrowserDlg* view = dialog_->BoardBrowser();
  ASSERT_NE(view, nullptr);
  CBBSDlg* bar = dialog_->BoardBar();
  dialog_->SendCommand(CBBSDlg::kThreadSelect);
  CThreadDlg* list = dialog_->ThreadDialog();
  ASSERT_NE(list, nullptr);
  const auto choose = [&](const std::string& key) { return Choose(*list, key); };
  const auto showsChannelThread = [&] {
    return Eval(*view, QStringLiteral("document.body.innerText.includes('を見て')")).toBool();
  };
  const auto empty = [&] {
    return view->Rendered() == 0 && !view->IsLoading() &&
           Eval(*view, QStringLiteral("document.querySelectorAll('div[id^=\"res:\"]').length")).toInt() == 0;
  };
  std::vector<std::wstring> items;
  dialog_->trackMenu = [&](QMenu& menu) {
    items.clear();
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) items.push_back(action->text().toStdWString());
    return 0;
  };
  const auto menuLinks = [&] {
    dialog_->SendCommand(33040);  // the bar's right click
    return std::count_if(items.begin(), items.end(), [](const std::wstring& t) { return t.starts_with(L"http://"); });
  };
  const auto status = [&] { return bar->CurrentTexts().status; };
  enum class Answer { AtOnce, Late, Never, Error };
  const struct {
    const char* name;
    Answer answer;
    std::wstring outcome;
  } cases[] = {
      {"answers at once", Answer::AtOnce, L""},
      {"answers late", Answer::Late, L""},
      {"never answers", Answer::Never, L"接続失敗"},
      {"answers 404", Answer::Error, L"通信失敗 (404)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ServeEventsUntil([&] { return list->VisibleRows().size() == 2; }));
    if (Title().find(L"実況スレ") == std::wstring::npos) {
      ASSERT_TRUE(choose(kKey));
    }
    ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 1 && !view->IsLoading() && showsChannelThread(); }));
    ASSERT_TRUE(ServeEventsUntil([&] { return global_.bbsOperator.windowLinks.HasValue(); }));
    EXPECT_EQ(menuLinks(), 1);
    if (c.answer == Answer::Error) {
      board_.RemoveFile(otherDat);
    } else if (c.answer != Answer::AtOnce) {
      board_.Hold(otherDat);
    }
    ASSERT_TRUE(choose(other));
    if (c.answer == Answer::AtOnce) {
      ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 2 && !view->IsLoading(); }));
      EXPECT_TRUE(Eval(*view, QStringLiteral("document.body.innerText.includes('別スレの二')")).toBool());
      EXPECT_FALSE(showsChannelThread());
      EXPECT_NE(bar->CurrentTexts().title.find(L"別スレ"), std::wstring::npos);
      EXPECT_EQ(menuLinks(), 0);  // its posts have none
      continue;
    }
    if (c.answer != Answer::Error) {
      ASSERT_TRUE(ServeEventsUntil([&] { return board_.Held(otherDat) == 1 && empty() && status() == L"通信中"; }))
          << QString::fromStdWString(status()).toStdString() << " held " << board_.Held(otherDat) << " rendered "
          << view->Rendered() << " loading " << view->IsLoading();
      EXPECT_NE(bar->CurrentTexts().title.find(L"別スレ"), std::wstring::npos);
    } else {
      // Without a look into the page, which can take longer than the failure stays shown.
      ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 0 && !view->IsLoading(); }));
    }
    // Until the other thread's answer nothing is drawn: what would be is the thread before.
    bool showedBefore = false;
    const auto watch = [&](const std::function<bool()>& done, std::chrono::milliseconds deadline) {
      return ServeEventsUntil(
          [&] {
            if (view->Rendered() > 0) showedBefore = true;
            return done();
          },
          deadline);
    };
    if (c.answer == Answer::Late) {
      EXPECT_FALSE(watch([&] { return status() != L"通信中"; }, std::chrono::milliseconds(1500)))
          << QString::fromStdWString(status()).toStdString();
      board_.Release(otherDat);
      ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 2 && !view->IsLoading(); }));
      EXPECT_TRUE(Eval(*view, QStringLiteral("document.body.innerText.includes('別スレの二')")).toBool());
    } else {
      if (c.answer == Answer::Never) {
        // The first other status is the failure.
        ASSERT_TRUE(watch([&] { return status() != L"通信中"; }, qvl::testing::kWaitDeadline));
      } else {
        ASSERT_TRUE(watch([&] { return status().starts_with(c.outcome); }, qvl::testing::kWaitDeadline));
      }
      EXPECT_TRUE(status().starts_with(c.outcome)) << QString::fromStdWString(status()).toStdString();
      ASSERT_TRUE(watch(empty, qvl::testing::kWaitDeadline));
      EXPECT_EQ(menuLinks(), 0);
      EXPECT_TRUE(dialog_->BoardMenuLinks().empty());
      board_.Release(otherDat);
      board_.SetFile(otherDat, Line(1, L"別スレの一", L"別スレ") + Line(2, L"別スレの二"));
    }
    EXPECT_FALSE(showedBefore);
  }
}

// A Shitaraba post that comes after the posts behind it (the reply to 3- carries 4 and 5, the
// one to 6- carries 3) reaches the bar's overlay on that load, once, in its place, its ID counted.
TEST_F(MainDlgBoard, ALateShitarabaPostReachesTheOverlayOnItsLoad) {
  const std::string raw = "/bbs/rawmode.cgi/game/1234/1700003000/";
  board_.SetFile("/bbs/api/setting.cgi/game/1234/", Mlang::GetInstance().FromWide(L"BBS_TITLE=したらば板\n", 51932));
  board_.SetFile("/game/1234/subject.txt", Mlang::GetInstance().FromWide(L"1700003000.cgi,雑談(5)\n", 51932));
  const auto line = [](int n, const std::wstring& message) {
    return Mlang::GetInstance().FromWide(std::to_wstring(n) + L"<>名無し<>sage<>2024/01/02(火) 03:04:0" +
                                             std::to_wstring(n) + L"<>" + message + L"<>" + (n == 1 ? L"雑談" : L"") +
                                             L"<>aaa",
                                         51932);
  };
  for (int n : {1, 2}) board_.SetRawLine("game", "1234", "1700003000", n, line(n, L"書き込み" + std::to_wstring(n)));
  StandInNode::Channel channel;
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(clip_), 0);
  channel.bytesPerSecond = channel.stream.size() / 20 + 1;
  channel.contact = board_.Url("/bbs/read.cgi/game/1234/1700003000/");
  const std::string id = "D4563F11FB63DAC1474E3D95570D570B";
  node_.AddChannel(id, channel);
  global_.config.detail.board.shitaraba = L"127\\.0\\.0\\.1";
  const std::string url = "http://" + node_.HostPort() + "/pls/" + id + "?tip=127.0.0.1:7144";
  CBBSDlg* bar = dialog_->BoardBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(dialog_->OpenStream(std::wstring(url.begin(), url.end()), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"雑談") != std::wstring::npos; }));
  const auto overlayHolds = [&](const std::wstring& text) {
    MoveOver(bar, QPoint(bar->width() / 2, bar->StripHeight() / 2));
    return bar->Overlay().isVisible() && OverlayTexts().find(text) != std::wstring::npos;
  };
  ASSERT_TRUE(ServeEventsUntil([&] { return overlayHolds(L"書き込み2"); }));
  const auto update = [this] { dialog_->SendCommand(33300); };  // "手動更新"
  for (int n : {4, 5}) board_.SetRawLine("game", "1234", "1700003000", n, line(n, L"書き込み" + std::to_wstring(n)));
  ASSERT_TRUE(UntilTaken(update, [&] { return overlayHolds(L"書き込み5"); }))
      << QString::fromStdWString(OverlayTexts()).toStdString();
  const std::string late = line(3, L"書き込み3") + "\n";
  board_.SetHandler(raw + "6-", [late](const qvl::testing::LoggedRequest&) {
    return BoardServer::Reply(200, "OK", late, {{"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}});
  });
  ASSERT_TRUE(UntilTaken(update, [&] { return overlayHolds(L"書き込み3"); }))
      << QString::fromStdWString(OverlayTexts()).toStdString();
  const std::wstring texts = OverlayTexts();
  const auto at = [&](int n) { return texts.find(L"書き込み" + std::to_wstring(n)); };
  EXPECT_EQ(texts.find(L"書き込み3", at(3) + 1), std::wstring::npos) << "drawn twice";
  EXPECT_LT(at(2), at(3));
  EXPECT_LT(at(3), at(4));
  EXPECT_NE(texts.find(L"[3/5]"), std::wstring::npos) << QString::fromStdWString(texts).toStdString();
}

// The thread list's address and the search text select all on the first click, after another
// control had the focus, after the main window had it, and in the dialog opened a second time.
TEST_F(MainDlgBoard, TheListAndSearchEditsSelectAllOnTheFirstClick) {
  ASSERT_NO_FATAL_FAILURE(PlayWithTheThreadView());
  SelectsAllInEachOpening(*dialog_, {"thread list", [&] { dialog_->SendCommand(CBBSDlg::kThreadSelect); },
                                      [&] { return dialog_->ThreadDialog(); },
                                      [&]() -> QLineEdit* {
                                        return dialog_->ThreadDialog() ? &dialog_->ThreadDialog()->AddressEdit() : nullptr;
                                      },
                                      {}});
  SelectsAllInEachOpening(*dialog_, SearchEdit(QStringLiteral("書き込み")));
}

// "ページ内検索" takes the keyboard at every opening with its text selected, the text it kept
// from the last opening too: the words typed replace it.
TEST_F(MainDlgBoard, TheSearchTextIsSelectedAtEveryOpening) {
  ASSERT_NO_FATAL_FAILURE(PlayWithTheThreadView());
  TypingReplacesTheTextAtEveryOpening(*dialog_, SearchEdit({}));
}

TEST_F(MainDlgBoard, BoardMenuListsTheLinksOfThePostsAndFullScreenFloatsTheBars) {
  board_.SetFile(DatPath(), Line(1, L"http://127.0.0.1:9/one?a=1&amp;b=2 を見て", L"実況スレ"));
  global_.config.window.show.browser = true;  // the thread view comes with the channel
  dialog_->hide();
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  dialog_->show();
  ASSERT_NE(dialog_->BoardBrowser(), nullptr);
  EXPECT_TRUE(dialog_->Layout()->IsSecondPaneShown());
  // Shown with the channel, the thread view takes its part of the layout.
  QWidget* frame = dialog_->Layout()->FirstPane();
  EXPECT_EQ(frame->height() + dialog_->Layout()->barWidth + dialog_->BoardBrowser()->height(),
            dialog_->Layout()->height());
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
  // The bar takes new posts in while its overlay shows.
  CBBSDlg* bar = dialog_->BoardBar();
  MoveOver(bar, QPoint(bar->width() / 2, bar->StripHeight() / 2));
  ASSERT_TRUE(ServeEventsUntil([&] {
    std::vector<std::wstring> links;
    return global_.bbsOperator.windowLinks.Get(links) && !links.empty();
  }));
  std::vector<std::wstring> items;
  dialog_->trackMenu = [&](QMenu& menu) {
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) items.push_back(action->text().toStdWString());
    return 0;
  };
  dialog_->SendCommand(33040);  // the bar's right click
  ASSERT_FALSE(items.empty());
  // As the post shows it (the menu doubles "&" to show one), and so it is opened.
  EXPECT_EQ(items.front(), L"http://127.0.0.1:9/one?a=1&&b=2");
  ASSERT_EQ(dialog_->BoardMenuLinks().size(), 1u);
  EXPECT_EQ(dialog_->BoardMenuLinks().front(), L"http://127.0.0.1:9/one?a=1&b=2");

  // Full screen with hidden, floating bars: the strip becomes a window of its own, and docks
  // again when full screen ends.
  auto& f = global_.config.window.fullscreen;
  f.hide = true;
  f.floating = true;
  dialog_->SendCommand(32842);
  ASSERT_TRUE(dialog_->Subpane()->isWindow());
  EXPECT_TRUE(dialog_->Subpane()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog_->Subpane()->parentWidget(), dialog_.get());
  EXPECT_EQ(dialog_->BoardBar()->parentWidget(), static_cast<QWidget*>(dialog_->Subpane()));
  dialog_->SendCommand(32842);
  EXPECT_FALSE(dialog_->Subpane()->isWindow());
  EXPECT_TRUE(dialog_->Subpane()->isVisible());
}

// The embedded thread view is made while an extraction holds the engine's view, and a load of a
// new post has just asked the view for it: the view shows the thread, the new post with it, once
// the hold ends. (Made right after the channel's thread shows, the view's first drawing meets
// the load's end so.)
TEST_F(MainDlgBoard, TheEmbeddedViewMadeWhileTheViewIsBusyShowsTheThreadOnceItIsFree) {
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos && Counted() == 1; }));
  ASSERT_TRUE(PointAtTheBar());
  auto& op = global_.bbsOperator;
  CBrowserDlg* view = nullptr;
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    board_.AppendFile(DatPath(), Line(2, L"二番目の書き込み"));
    dialog_->SendCommand(33300);  // "手動更新"
    ASSERT_TRUE(ServeEventsUntil([&] { return Counted() == 2 && op.WaitingRequests() == 1; }));
    dialog_->SendCommand(33166);  // the embedded thread view
    view = dialog_->BoardBrowser();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(op.WaitingRequests(), 1u);  // its first drawing takes the update in
    EXPECT_LE(view->Rendered(), 1);       // what the engine had published before
  }
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 2 && !view->IsLoading(); }))
      << "rendered " << view->Rendered();
  EXPECT_TRUE(Eval(*view, QStringLiteral("document.body.innerText.includes('二番目の書き込み')")).toBool());
}

// The wheel over the board bar while an extraction holds the engine's view: its two steps back
// (10 posts each) move the bar's posts from the newest ten to the first ten once the hold ends.
TEST_F(MainDlgBoard, TheWheelOverTheBarWhileTheViewIsBusyMovesItsPostsOnceItIsFree) {
  std::string dat;
  for (int n = 1; n <= 30; ++n) dat += Line(n % 10, L"書き込み" + std::to_wstring(n) + L"番", n == 1 ? L"実況スレ" : L"");
  board_.SetFile(DatPath(), dat);
  auto& c = global_.config;
  c.operation.bbs.transfer = false;
  c.operation.bbs.wheel = 2;  // the thread scroll
  c.operation.bbs.invert = false;
  c.operation.scroll.normal = 10;
  c.detail.board.scroll = false;
  c.detail.board.res = 10;
  CBBSDlg* bar = dialog_->BoardBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos; }));
  const auto overlayHolds = [&](int first) {
    MoveOver(bar, QPoint(bar->width() / 2, bar->StripHeight() / 2));
    const std::wstring texts = OverlayTexts();
    for (int n = 1; n <= 30; ++n) {
      const bool shown = texts.find(L"書き込み" + std::to_wstring(n) + L"番") != std::wstring::npos;
      if (shown != (n >= first && n < first + 10)) return false;
    }
    return bar->Overlay().isVisible();
  };
  ASSERT_TRUE(ServeEventsUntil([&] { return overlayHolds(21); })) << QString::fromStdWString(OverlayTexts()).toStdString();
  auto& op = global_.bbsOperator;
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    EXPECT_TRUE(dialog_->RouteWheel(bar, 120, Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(dialog_->RouteWheel(bar, 120, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(op.WaitingRequests(), 1u);  // the steps add up
    EXPECT_TRUE(overlayHolds(21));
  }
  ASSERT_TRUE(ServeEventsUntil([&] { return overlayHolds(1); })) << QString::fromStdWString(OverlayTexts()).toStdString();
}

// "手動更新" and "自動更新" while the board holds a load of the thread: an update then would only
// ask again right after its answer and is dropped; the automatic reload starts counting once the
// load has ended (its first load comes after the count).
TEST_F(MainDlgBoard, UpdatesAskedWhileTheSameLoadIsHeldAreDroppedTheAutomaticOneRuns) {
  global_.config.detail.board.interval = 600;
  CBBSDlg* bar = dialog_->BoardBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") != std::wstring::npos && Counted() == 1; }));
  ASSERT_TRUE(PointAtTheBar());
  auto& op = global_.bbsOperator;
  board_.Hold(DatPath());
  dialog_->SendCommand(33300);  // "手動更新"
  ASSERT_TRUE(ServeEventsUntil([&] { return board_.Held(DatPath()) == 1; }));
  const std::size_t asked = board_.Log().CountPath(DatPath());
  dialog_->SendCommand(33300);
  dialog_->SendCommand(33300);
  EXPECT_EQ(op.WaitingRequests(), 0u);
  dialog_->SendCommand(33130);  // "自動更新"
  EXPECT_FALSE(op.countdown.HasValue());
  board_.AppendFile(DatPath(), Line(2, L"二番目の書き込み"));
  board_.Release(DatPath());
  ASSERT_TRUE(ServeEventsUntil([&] { return op.countdown.HasValue(); }));
  ASSERT_TRUE(ServeEventsUntil([&] {
    MoveOver(bar, QPoint(bar->width() / 2, bar->StripHeight() / 2));
    return OverlayTexts().find(L"二番目の書き込み") != std::wstring::npos;
  }));
  // Counting down, with nothing asked for the dropped updates nor a load of its own right after
  // the held one.
  ASSERT_TRUE(ServeEventsUntil([&] {
    int seconds = 0;
    return op.countdown.Get(seconds) && seconds > 0 && op.WaitingRequests() == 0;
  }));
  EXPECT_EQ(board_.Log().CountPath(DatPath()), asked);
  dialog_->SendCommand(33130);
  ASSERT_TRUE(ServeEventsUntil([&] { return !op.countdown.HasValue(); }));
}

// Threads chosen from the thread list while a load of the channel's thread waits on its server:
// each opens at once and the title speaks of it; the held answer never shows.
TEST_F(MainDlgBoard, AThreadChosenWhileAnotherWaitsOnItsServerOpensAtOnce) {
  global_.config.detail.board.timeout = 120000;  // only letting go of the held load can pass
  const std::string other = "1700002001", third = "1700002002";
  board_.SetFile("/b/subject.txt", Sjis(std::wstring(kKey.begin(), kKey.end()) + L".dat<>実況スレ (1)\n" +
                                        std::wstring(other.begin(), other.end()) + L".dat<>別スレ (1)\n" +
                                        std::wstring(third.begin(), third.end()) + L".dat<>三番目のスレ (3)\n"));
  board_.SetFile("/b/dat/" + other + ".dat", Line(1, L"別スレの一", L"別スレ"));
  board_.SetFile("/b/dat/" + third + ".dat",
                 Line(1, L"三番目の一", L"三番目のスレ") + Line(2, L"三番目の二") + Line(3, L"三番目の三"));
  ASSERT_NO_FATAL_FAILURE(PlayWithTheThreadView());
  CBrowserDlg* view = dialog_->BoardBrowser();
  dialog_->SendCommand(CBBSDlg::kThreadSelect);
  CThreadDlg* list = dialog_->ThreadDialog();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(ServeEventsUntil([&] { return list->VisibleRows().size() == 3; }));
  board_.Hold(DatPath());
  dialog_->SendCommand(33300);  // "手動更新"
  ASSERT_TRUE(ServeEventsUntil([&] { return board_.Held(DatPath()) == 1; }));
  ASSERT_TRUE(Choose(*list, other));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"別スレ") != std::wstring::npos && view->Rendered() == 1 && !view->IsLoading(); }))
      << QString::fromStdWString(Title()).toStdString() << " rendered " << view->Rendered();
  EXPECT_EQ(board_.Held(DatPath()), 1);
  ASSERT_TRUE(Choose(*list, third));
  ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"三番目のスレ") != std::wstring::npos && view->Rendered() == 3 && !view->IsLoading(); }))
      << QString::fromStdWString(Title()).toStdString() << " rendered " << view->Rendered();
  board_.Release(DatPath());
  ASSERT_TRUE(ServeEventsUntil([&] { return board_.Held(DatPath()) == 0; }));
  EXPECT_TRUE(Eval(*view, QStringLiteral("document.body.innerText.includes('三番目の三')")).toBool());
  EXPECT_NE(Title().find(L"三番目のスレ"), std::wstring::npos);
  EXPECT_EQ(board_.Log().CountPath(DatPath()), 2u);  // the first load and the held one
}

// Another stream played while the board load of the channel before waits on its server: the change
// returns at once on the window's thread, and the board bar lets go of the channel's thread while
// the old server still holds; its late answer never shows.
class HeldBoardLoad : public MainDlgBoard {
protected:
  // held: the path the server holds; command: what asks for it (0: the channel's contact, as it
  // is opened, with the board pane hidden).
  void ChangeWhileHeld(const std::string& held, int command) {
    global_.config.detail.board.timeout = 120000;  // only letting go of the held load can pass
    if (command == 0) board_.Hold(held);
    ASSERT_TRUE(dialog_->OpenStream(ChannelUrl(), L"", L"", false, false));
    if (command != 0) {
      ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"[ 実況スレ ]") != std::wstring::npos; }))
          << QString::fromStdWString(Title()).toStdString();
      ASSERT_TRUE(PointAtTheBar());  // the thread's loads wait while nothing of the board shows
      board_.Hold(held);
      dialog_->SendCommand(command);
    }
    ASSERT_TRUE(ServeEventsUntil([&] { return board_.Held(held) == 1; }));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(clip_), L"", L"", false, false));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, qvl::testing::kWaitDeadline) << "the window waited for the board";
    ASSERT_TRUE(ServeEventsUntil([&] { return Title().find(L"実況スレ") == std::wstring::npos && Title().find(L"通信中") == std::wstring::npos; }))
        << QString::fromStdWString(Title()).toStdString();
    EXPECT_EQ(board_.Held(held), 1);
    board_.Release(held);
    ASSERT_TRUE(ServeEventsUntil([&] { return board_.Held(held) == 0; }));
    EXPECT_EQ(Title().find(L"実況スレ"), std::wstring::npos) << "the late answer showed";
  }
};

TEST_F(HeldBoardLoad, AChannelChangeWhileItsPostsAreHeldReturnsAtOnce) { ChangeWhileHeld(DatPath(), 33300); }

TEST_F(HeldBoardLoad, AChannelChangeWhileItsThreadListIsHeldReturnsAtOnce) {
  ChangeWhileHeld("/b/subject.txt", 0);
}

// An extraction window opened from the embedded view's menu (the referrers of post 1) while an
// extraction holds the engine's view: it shows its posts once the hold ends.
TEST_F(MainDlgBoard, AnExtractionWindowOpenedWhileTheViewIsBusyShowsItsPostsOnceItIsFree) {
  board_.SetFile(DatPath(), Line(1, L"最初の書き込み", L"実況スレ") + Line(2, L"&gt;&gt;1 それ") + Line(3, L"&gt;&gt;1 あれ"));
  ASSERT_NO_FATAL_FAILURE(PlayWithTheThreadView(3));
  CBrowserDlg* view = dialog_->BoardBrowser();
  auto& op = global_.bbsOperator;
  auto& env = ViewEnvironment::Get();
  CExtractBrowserDlg* extract = nullptr;
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    env.trackMenu = [](QMenu&, const QPoint&) { return ViewMenu::Id(ViewMenu::kExtractRef, true); };
    ViewBridge::Link ref;
    ref.className = QStringLiteral("ref:1");
    const std::string page = ThreadUrl();
    CBrowserDlg::RunContextMenu(*view, 5, QPoint(10, 10), &ref, CBrowserDlg::kMenuThread, true,
                                std::wstring(page.begin(), page.end()));
    env.trackMenu = nullptr;
    ASSERT_EQ(CExtractDlg::Instances().size(), 1u);
    extract = &CExtractDlg::Instances().back()->View();
    EXPECT_EQ(op.WaitingRequests(), 1u);
    EXPECT_TRUE(extract->Responses().empty());
  }
  ASSERT_TRUE(ServeEventsUntil([&] { return extract->MarkingDone(); }));
  ASSERT_EQ(extract->Responses().size(), 2u);
  EXPECT_EQ(extract->Responses().front().number, L"2");
  EXPECT_TRUE(Eval(*extract, QStringLiteral("document.body.innerText.includes('あれ')")).toBool());
}

}  // namespace main_dlg_board_test
