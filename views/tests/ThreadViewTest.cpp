#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QWebEngineView>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "board/engine/BBSOperator.h"
#include "common/callbacks/BoardCallbacks.h"
#include "views/BrowserDlg.h"
#include "views/ExtractBrowserDlg.h"
#include "views/ExtractDlg.h"
#include "views/PopupBrowserDlg.h"
#include "views/PreparedPage.h"
#include "views/SearchDlg.h"
#include "views/SkinRender.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "views/ViewMenu.h"
#include "views/web/ViewPage.h"
#include "views/tests/ViewTestApp.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/WindowTarget.h"
#include "utl/Mlang.h"
#include "utl/ThreadSkin.h"
#include "testing/board/BoardServer.h"
#include "testing/board/ExtractionGate.h"

namespace thread_view_test {

using qvl::testing::BoardServer;

std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }

std::string Line(int n, const std::wstring& message) {
  return Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA000" + std::to_wstring(n % 2) + L"<> " + message +
              L" <>" + (n == 1 ? L"スレ" : L"")) +
         "\n";
}

int Count(CCustomDHtmlDialog& view, const QString& selector) {
  return Eval(view, QStringLiteral("document.querySelectorAll(%1).length").arg("'" + selector + "'")).toInt();
}

// A board stand-in, the operator, the callbacks and the skins the program would give its views.
struct Board {
  BoardServer server;
  bbs::BBSOperator op;
  gl::BoardCallbacks callbacks{&op, true};
  utl::ThreadSkin skin;
  sl::BoardViewConfig config;
  bbs::BoardControl control;
  std::vector<std::wstring> opened;

  Board() {
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=テスト板\nBBS_NONAME_NAME=名無し\n"));
    NewThread();
    control.userAgent = L"ua";
    control.timeout = 3000;
    control.block = false;
    control.reload = false;
    const char* source = std::getenv("QVL_SOURCE_DIR");
    utl::LoadThreadSkin(skin, std::filesystem::path(source ? source : ".") / "board", L"default", L"default");
    config.popup.delay = 0;
    config.board.def = 0;
    auto& env = ViewEnvironment::Get();
    env.op = &op;
    env.callbacks = &callbacks;
    env.skin = &skin;
    env.config = &config;
    env.player = true;
    env.openWeb = [this](const std::wstring& url) {
      opened.push_back(url);
      return true;
    };
  }
  ~Board() { op.StopAll(); }

  // A thread of its own for every test, with the same five posts, so no test counts what another
  // one appended.
  void NewThread() {
    key = std::to_string(1700001000 + serial++);
    server.SetFile("/b/subject.txt", Sjis(std::wstring(key.begin(), key.end()) + L".dat<>スレ (5)\n"));
    server.SetFile(DatPath(),
                   Line(1, L"最初の書き込み") + Line(2, L"&gt;&gt;1 へのレス") + Line(3, L"http://127.0.0.1:9/page を見て") +
                       Line(4, L"<script>document.title='ran'</script><img src=\"http://127.0.0.1:9/x.png\" "
                               L"onerror=\"document.title='img'\"><a href=\"javascript:document.title='js'\" "
                               L"onmouseover=\"document.title='over'\">j</a>猫") +
                       Line(5, L"猫と犬 猫"));
  }
  std::string DatPath() const { return "/b/dat/" + key + ".dat"; }
  std::wstring ThreadUrl() { return server.WideUrl("/test/read.cgi/b/" + key + "/"); }

  std::string key;
  int serial = 0;
};

Board& TheBoard() {
  static Board board;
  return board;
}

class ThreadView : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ViewTestApp();
    TheBoard();
    view = new CBrowserDlg;
    view->show();
  }
  static void TearDownTestSuite() {
    CExtractDlg::DestroyAll();
    delete view;
    view = nullptr;
    ViewEnvironment::Get().trackMenu = nullptr;
  }
  // Every test starts on a fresh thread of five posts, in a view of the same size and settings.
  void SetUp() override {
    auto& board = TheBoard();
    savedConfig_ = board.config;
    view->Popup().CloseAll();
    view->resize(600, 400);
    ASSERT_NO_FATAL_FAILURE(OpenNewThread());
  }
  static void OpenNewThread() {
    auto& board = TheBoard();
    board.NewThread();
    const int documents = view->DocumentsCompleted();
    board.op.Open(board.ThreadUrl(), board.control, false);
    ASSERT_TRUE(ServeEventsUntil([&] {
      return view->DocumentsCompleted() > documents && view->Rendered() == 5 && !view->IsLoading() &&
             !view->ChunkTimerActive();
    }));
  }
  void TearDown() override {
    auto& env = ViewEnvironment::Get();
    env.trackMenu = nullptr;
    env.mainKey = nullptr;
    env.mainWindow = {};
    env.player = true;
    view->progress = [](int) {};
    TheBoard().config = savedConfig_;
    CExtractDlg::DestroyAll();
  }

  // Posts 6 and 7: with them the ID AAAA0001 has four posts (1, 3, 5, 7) and 猫 is in four places.
  static void AppendTwoPosts() {
    auto& board = TheBoard();
    board.server.AppendFile(board.DatPath(), Line(6, L"&gt;&gt;2 追加 猫") + Line(7, L"犬"));
    ASSERT_TRUE(ServeEventsUntil([&] { return board.op.Reload(); }));
    ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 7 && !view->ChunkTimerActive(); }));
  }

  static void Hover(CCustomDHtmlDialog& in, const QString& selector) {
    Eval(in, QStringLiteral("document.querySelector(%1).dispatchEvent(new MouseEvent('mouseover', {bubbles: true}))")
                 .arg("'" + selector + "'"));
  }
  // Hovers until the popup's extraction has started (a hover reaches it asynchronously, and a busy
  // view refuses it), then waits for it to show without hovering again, as a mouse entering a link does.
  static void HoverUntilShown(CCustomDHtmlDialog& in, const QString& selector,
                              const std::function<CPopupBrowserDlg*()>& popup, int count) {
    ASSERT_TRUE(ServeEventsUntil([&] {
      if (popup() && popup()->ExtractionStarted()) return true;
      Hover(in, selector);
      return false;
    }));
    ASSERT_TRUE(ServeEventsUntil([&] { return popup()->RenderedCount() == count && popup()->Shown(); }))
        << popup()->RenderedCount();
  }
  sl::BoardViewConfig savedConfig_;
  static CBrowserDlg* view;
};
CBrowserDlg* ThreadView::view = nullptr;

TEST_F(ThreadView, RendersThreadAndAppendsNewPostsWithoutReload) {
  TheBoard().config.threadSkin.id.enable = true;  // the ID counters shown
  ASSERT_NO_FATAL_FAILURE(OpenNewThread());
  EXPECT_EQ(Count(*view, "div[id^=\"res:\"]"), 5);
  EXPECT_EQ(Count(*view, ".new-res"), 0);  // a thread's first load has nothing new
  const int documents = view->DocumentsCompleted();
  const QUrl page = view->Page()->url();

  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  EXPECT_EQ(Count(*view, "div[id^=\"res:\"]"), 7);
  EXPECT_EQ(view->DocumentsCompleted(), documents);  // appended by script, never reloaded
  EXPECT_EQ(view->Page()->url(), page);
  // The appended posts come with the new-post template.
  EXPECT_EQ(Count(*view, ".new-res"), 2);
  EXPECT_EQ(Count(*view, ".res"), 5);
  // The counters of the ID's older posts were brought up to the new total before the append.
  EXPECT_EQ(Eval(*view, "Array.from(document.querySelectorAll('span[class=\"id:AAAA0001\"]'), s => s.textContent).join()")
                .toString(),
            QStringLiteral("[1/4],[2/4],[3/4],[4/4]"));
  std::wstring progress;
  EXPECT_FALSE(view->GetProgressText(progress));
  EXPECT_EQ(progress, L"読み込み中 100%");
}

// Number links by how often their post is referred to, ID links by how many posts the ID has:
// as the thread is drawn, and again as new posts change the counts.
TEST_F(ThreadView, LinksAreColouredByTheirCountsAndRecolouredByNewPosts) {
  auto& skin = TheBoard().config.threadSkin;
  skin.number.threshold = 2;
  skin.number.color = {qvl::RGB(200, 0, 0), qvl::RGB(0, 150, 0), qvl::RGB(0, 0, 250)};
  skin.id.threshold = 4;
  skin.id.color = {qvl::RGB(10, 20, 30), qvl::RGB(40, 50, 60), qvl::RGB(70, 80, 90)};
  ASSERT_NO_FATAL_FAILURE(OpenNewThread());
  const auto colours = [] {
    return Eval(*view, "['ref:1', 'ref:2', 'ref:3', 'id:AAAA0001', 'id:AAAA0000'].map(c => "
                       "getComputedStyle(document.querySelector('a[class=\"' + c + '\"]')).color).join(' ')")
        .toString();
  };
  // Post 1 is referred to once; the IDs have three posts and two.
  EXPECT_EQ(colours(), "rgb(0, 150, 0) rgb(200, 0, 0) rgb(200, 0, 0) rgb(40, 50, 60) rgb(40, 50, 60)");
  // Post 6 refers to post 2, post 7 is the ID's fourth.
  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  EXPECT_EQ(colours(), "rgb(0, 150, 0) rgb(0, 150, 0) rgb(200, 0, 0) rgb(70, 80, 90) rgb(40, 50, 60)");
  EXPECT_EQ(Count(*view, "style#qvl-link-colours"), 1);
}

TEST_F(ThreadView, PopupPageWaitsUntilTheFirstDocumentIsDrawn) {
  // A view of its own, with no thread to show (the shared one made its popup long ago).
  auto& env = ViewEnvironment::Get();
  struct Restore {
    bbs::BBSOperator* op;
    ~Restore() { ViewEnvironment::Get().op = op; }
  } restore{std::exchange(env.op, nullptr)};
  CBrowserDlg fresh;
  fresh.resize(600, 400);
  fresh.show();
  EXPECT_FALSE(fresh.PopupMade());  // its document loads alone
  bool early = false;
  ASSERT_TRUE(ServeEventsUntil([&] {
    early = early || (fresh.PopupMade() && !fresh.DocumentReady());
    return fresh.PopupMade();
  }));
  EXPECT_FALSE(early);
  EXPECT_EQ(fresh.DocumentsCompleted(), 1);
}

TEST_F(ThreadView, HostilePostIsInertAndNothingLeavesThePage) {
  EXPECT_EQ(Count(*view, "script"), 0);
  EXPECT_EQ(Count(*view, "[onerror],[onmouseover],[onclick]"), 0);
  EXPECT_EQ(Count(*view, "a[href^=\"javascript\"]"), 0);
  EXPECT_NE(Eval(*view, "document.title").toString(), QStringLiteral("ran"));
  for (const QString& img : {QStringLiteral("document.images.length")}) EXPECT_EQ(Eval(*view, img).toInt(), 0);
  const int refused = view->Page()->Refused();
  Eval(*view, "window.location.href = 'http://127.0.0.1:9/away'; window.open('http://127.0.0.1:9/w');");
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Page()->Refused() > refused; }));
  EXPECT_EQ(view->Page()->url().scheme(), QStringLiteral("qvl-view"));
}

TEST_F(ThreadView, PlainLinkClickOpensOnlyHttpOutward) {
  auto& board = TheBoard();
  board.opened.clear();
  Eval(*view, "document.querySelector('a[href^=\"http:\"]').click()");
  ASSERT_TRUE(ServeEventsUntil([&] { return !board.opened.empty(); }));
  EXPECT_EQ(board.opened[0], L"http://127.0.0.1:9/page");
  board.opened.clear();
  for (const wchar_t* refused : {L"javascript:alert(1)", L"file:///etc/passwd", L"/relative", L"ftp://host/x", L"http://"})
    EXPECT_FALSE(CCustomDHtmlDialog::OpenWebAddress(refused)) << qvl::ui::ToQString(refused).toStdString();
  EXPECT_TRUE(board.opened.empty());
  EXPECT_TRUE(CCustomDHtmlDialog::OpenWebAddress(L"https://example.com/a?b=1"));
}

TEST_F(ThreadView, AnchorHoverShowsPopupWithTheResponse) {
  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  auto& popup = view->Popup();
  auto top = [&] { return &popup; };
  ASSERT_NO_FATAL_FAILURE(HoverUntilShown(*view, "div[id=\"res:2\"] .message a[class^=\"anchor:\"]", top, 1));
  EXPECT_EQ(popup.LinkClass(), L"anchor:1");
  EXPECT_TRUE(Eval(popup, "document.body.textContent").toString().contains(QStringLiteral("最初の書き込み")));
  popup.CloseAll();
  EXPECT_FALSE(popup.Shown());

  // An ID link: every post of that ID.
  const QString idLink = QStringLiteral("div[id=\"res:3\"] a[class=\"id:AAAA0001\"]");
  ASSERT_NO_FATAL_FAILURE(HoverUntilShown(*view, idLink, top, 4));
  EXPECT_EQ(popup.LinkClass(), L"id:AAAA0001");
  // The same link inside the popup shows the same posts in a child, which opens no further level.
  ASSERT_NO_FATAL_FAILURE(HoverUntilShown(popup, "a[class=\"id:AAAA0001\"]", [&] { return popup.Child(); }, 4));
  auto& child = *popup.Child();
  Hover(child, "a[class=\"id:AAAA0001\"]");
  Eval(child, "0");
  EXPECT_EQ(child.Child(), nullptr);
  popup.CloseAll();
  EXPECT_FALSE(child.Shown());
  ASSERT_NO_FATAL_FAILURE(HoverUntilShown(*view, idLink, top, 4));
  // Moving far from the link hides it again.
  view->Popup().OnParentMouseMove(QPoint(-1000, -1000));
  EXPECT_FALSE(popup.Shown());
}

// The link hovered again at another place (the page scrolled under the pointer) while its
// extraction runs: the engine turns the repeat away, and the popup shows the running one's posts.
TEST_F(ThreadView, APopupAskedAgainForTheExtractionThatRunsShowsItsPosts) {
  auto& popup = view->Popup();
  popup.CloseAll();
  ViewBridge::Link anchor;
  anchor.className = QStringLiteral("anchor:1");
  anchor.left = 10, anchor.top = 20, anchor.right = 40, anchor.bottom = 34;
  ViewBridge::Link moved = anchor;
  moved.top += 30, moved.bottom += 30;
  const auto& settings = TheBoard().config.popup;
  const int before = popup.Requests();
  {
    qvl::testing::ExtractionGate gate(TheBoard().callbacks);
    ASSERT_TRUE(popup.ShowForLink(nullptr, anchor, settings));
    ASSERT_TRUE(ServeEventsUntil([&] { return gate.Inside(); }));
    ASSERT_TRUE(popup.ShowForLink(nullptr, moved, settings));
    EXPECT_EQ(popup.Requests(), before + 2);
    EXPECT_EQ(TheBoard().op.WaitingRequests(), 0u) << "the repeat does not wait";
  }
  ASSERT_TRUE(ServeEventsUntil([&] { return popup.Shown(); })) << "the running extraction's posts never showed";
  EXPECT_EQ(popup.RenderedCount(), 1);
  popup.CloseAll();
}

TEST_F(ThreadView, HoveringALinkAgainWhileItsPopupLoadsKeepsTheLoad) {
  auto& popup = view->Popup();
  ViewBridge::Link anchor;
  anchor.className = QStringLiteral("anchor:1");
  anchor.left = 10, anchor.top = 20, anchor.right = 40, anchor.bottom = 34;
  ViewBridge::Link other = anchor;
  other.className = QStringLiteral("anchor:2");
  const auto& settings = TheBoard().config.popup;
  const int before = popup.Requests();
  ASSERT_TRUE(popup.ShowForLink(nullptr, anchor, settings));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(popup.ShowForLink(nullptr, anchor, settings));
  EXPECT_EQ(popup.Requests(), before + 1);
  ASSERT_TRUE(ServeEventsUntil([&] { return popup.Shown(); }));
  EXPECT_EQ(popup.RenderedCount(), 1);
  // Once shown, a new hover is a new request; so is another link while one is on its way: the
  // view busy with the first, it starts once the first is done, and its post is the one shown.
  ASSERT_TRUE(popup.ShowForLink(nullptr, anchor, settings));
  ASSERT_TRUE(popup.ShowForLink(nullptr, other, settings));
  ASSERT_TRUE(ServeEventsUntil([&] { return !popup.ShowPending(); }));
  EXPECT_EQ(popup.Requests(), before + 3);
  EXPECT_EQ(popup.LinkClass(), L"anchor:2");
  EXPECT_TRUE(popup.Shown());
  EXPECT_EQ(popup.RenderedCount(), 1);
  EXPECT_TRUE(Eval(popup, "document.body.textContent").toString().contains(QStringLiteral("へのレス")));
  popup.CloseAll();
}

TEST_F(ThreadView, IdMenuOpensExtractionOfThatId) {
  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  std::vector<std::wstring> shown;
  ViewEnvironment::Get().trackMenu = [&](QMenu& menu, const QPoint&) {
    for (QAction* a : menu.actions()) shown.push_back(a->isSeparator() ? L"-" : qvl::ui::FromQString(a->text()));
    return ViewMenu::Id(ViewMenu::kExtractId, true);
  };
  Eval(*view, "window.getSelection().removeAllRanges()");
  ViewBridge::Link link;
  link.className = QStringLiteral("id:AAAA0001");
  const std::size_t before = CExtractDlg::Instances().size();
  EXPECT_EQ(CBrowserDlg::RunContextMenu(*view, 5, QPoint(10, 10), &link, CBrowserDlg::kMenuThread, true,
                                        TheBoard().ThreadUrl()),
            CBrowserDlg::kMenuHandled);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"IDで抽出", L"-", L"IDをコピー"}));
  ASSERT_EQ(CExtractDlg::Instances().size(), before + 1);
  auto& extract = CExtractDlg::Instances().back()->View();
  ASSERT_TRUE(ServeEventsUntil([&] { return extract.MarkingDone(); }));
  EXPECT_EQ(extract.Responses().size(), 4u);  // 1, 3, 5, 7
  EXPECT_EQ(extract.StatusText(), L"レス数:4 抽出ID:\"ID:AAAA0001\"");
  EXPECT_EQ(Count(extract, "a[class=\"ref:7\"]"), 1);
}

TEST_F(ThreadView, SearchDialogFindsWrapsAndExtracts) {
  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  CSearchDlg search;
  search.targetView = view;
  auto findAnd = [&](bool forward) {
    const int answers = search.Answers();
    EXPECT_TRUE(search.Find(forward));
    EXPECT_TRUE(ServeEventsUntil([&] { return search.Answers() > answers; }));
    return search.StatusText();
  };
  Eval(*view, "window.getSelection().removeAllRanges()");
  search.SetSearchText(L"猫");
  EXPECT_EQ(findAnd(true), L"1/4");
  EXPECT_EQ(findAnd(true), L"2/4");
  EXPECT_EQ(view->SelectedText(), L"猫");
  EXPECT_EQ(findAnd(false), L"1/4");
  EXPECT_EQ(findAnd(false), L"4/4");  // wraps to the last
  EXPECT_EQ(findAnd(true), L"1/4");   // and back to the first
  // Only what a reader sees is found: each post's mail once.
  Eval(*view, "window.getSelection().removeAllRanges()");
  search.SetSearchText(L"sage");
  EXPECT_EQ(findAnd(true), L"1/7");
  search.SetSearchText(L"存在しない");
  EXPECT_EQ(findAnd(true), L"0/0");
  search.SetSearchText(L"");
  EXPECT_FALSE(search.Find(true));
  EXPECT_EQ(search.StatusText(), L"0/0");

  search.SetSearchText(L"猫");
  const std::size_t before = CExtractDlg::Instances().size();
  search.Extract();
  ASSERT_EQ(CExtractDlg::Instances().size(), before + 1);
  auto& extract = CExtractDlg::Instances().back()->View();
  ASSERT_TRUE(ServeEventsUntil([&] { return extract.MarkingDone(); }));
  EXPECT_EQ(extract.Hits(), 4);
  EXPECT_EQ(extract.Responses().size(), 3u);  // 4, 5, 6
  EXPECT_EQ(extract.Marked(), 4);
  EXPECT_EQ(Count(extract, "font[color=\"#0000ff\"]"), 4);
  EXPECT_EQ(extract.StatusText(), L"レス数:3 抽出数:4 キーワード:\"猫\"");
}

TEST_F(ThreadView, ExtractionWindowsCloseTogetherAndRememberTheirSize) {
  auto* dlg = CExtractDlg::Create();
  dlg->View().link = L"anchor:1-2";
  dlg->View().SetSourceView(view);
  dlg->Open();
  dlg->resize(333, 222);
  ASSERT_TRUE(ServeEventsUntil([&] { return dlg->View().MarkingDone(); }));
  EXPECT_EQ(dlg->View().StatusText(), L"レス数:2 抽出アンカー:\">>1-2\"");
  CExtractDlg::DestroyAll();
  EXPECT_TRUE(CExtractDlg::Instances().empty());
  EXPECT_EQ(CExtractDlg::RememberedSize(), QSize(333, 222));
}

// A window closed while its page still owes answers (its marking's next step, a script) goes
// without them: the page answers nothing as it goes, as what asked is going too. Twice, the second
// window closed as its first marking step is asked for.
TEST_F(ThreadView, ExtractionWindowClosedWhileItsPageOwesAnswersGoesWithoutThem) {
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked);
    auto* dlg = CExtractDlg::Create();
    dlg->View().keyword = L"猫";
    dlg->View().SetSourceView(view);
    dlg->Open();
    auto& extract = dlg->View();
    ASSERT_TRUE(ServeEventsUntil([&] {
      return marked ? extract.MarkingDone() : !extract.Responses().empty() && extract.Written() == extract.Responses().size();
    }));
    bool answered = false;
    extract.OnTimer(CExtractBrowserDlg::kMarkTimer);
    extract.RunScript(QStringLiteral("1"), [&](const QVariant&) { answered = true; });
    const QPointer<CExtractDlg> window(dlg);
    CExtractDlg::DestroyAll();
    // Only the deletion, none of the page's answers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    EXPECT_FALSE(answered);
  }
}

// Takes the commands posted to the main window.
class Inbox : public QObject {
public:
  std::vector<int> commands;
  bool event(QEvent* e) override {
    if (e->type() != qvl::ui::AppMessageEvent::EventType()) return QObject::event(e);
    commands.push_back(static_cast<int>(static_cast<qvl::ui::AppMessageEvent*>(e)->wParam));
    return true;
  }
};

TEST_F(ThreadView, AnchorMenuStatesAndReplyText) {
  Inbox inbox;
  qvl::ui::WindowTarget target(&inbox);
  ViewEnvironment::Get().mainWindow = target.Handle();
  std::map<std::wstring, bool> enabled;
  std::size_t items = 0;
  int choose = 0;
  ViewEnvironment::Get().trackMenu = [&](QMenu& menu, const QPoint&) {
    enabled.clear();
    items = menu.actions().size();
    for (QAction* a : menu.actions()) enabled[qvl::ui::FromQString(a->text())] = a->isEnabled();
    return choose;
  };
  ViewBridge::Link link;
  link.className = QStringLiteral("anchor:15-12");
  // With a selection: the anchor items, a separator and the whole view menu.
  Eval(*view, "window.getSelection().selectAllChildren(document.body)");
  ASSERT_TRUE(ServeEventsUntil([&] { return view->IsCommandEnabled(12); }));
  CBrowserDlg::RunContextMenu(*view, 5, QPoint(1, 1), &link, CBrowserDlg::kMenuThread, true, L"");
  EXPECT_EQ(items, 7u + 1u + 15u);
  EXPECT_TRUE(enabled[L"コピー"]);
  EXPECT_FALSE(enabled[L"アンカーのURLをコピー"]);  // no page address
  EXPECT_FALSE(enabled[L"リンクをコピー"]);          // not a plain link
  Eval(*view, "window.getSelection().removeAllRanges()");
  ASSERT_TRUE(ServeEventsUntil([&] { return !view->IsCommandEnabled(12); }));
  choose = ViewMenu::Id(ViewMenu::kReplyAnchor, true);
  CBrowserDlg::RunContextMenu(*view, 5, QPoint(1, 1), &link, CBrowserDlg::kMenuThread, false,
                              TheBoard().ThreadUrl());
  EXPECT_EQ(items, 7u);
  EXPECT_FALSE(enabled[L"アンカーで抽出"]);  // anchors not allowed
  EXPECT_TRUE(enabled[L"アンカーのURLをコピー"]);
  ASSERT_TRUE(ServeEventsUntil([&] { return !inbox.commands.empty(); }));
  EXPECT_EQ(inbox.commands, std::vector<int>{33280});
  EXPECT_EQ(CBrowserDlg::TakeMenuText(), L">>12-15\r\n");
  EXPECT_EQ(CBrowserDlg::TakeMenuText(), L"");
  ViewEnvironment::Get().mainWindow = {};
}

TEST_F(ThreadView, KeysOverThePage) {
  auto& env = ViewEnvironment::Get();
  Inbox inbox;
  qvl::ui::WindowTarget target(&inbox);
  env.mainWindow = target.Handle();
  std::vector<int> forwarded;
  env.mainKey = [&](int key, int) {
    forwarded.push_back(key);
    return true;
  };
  QWidget* page = CCustomDHtmlDialog::FindBrowserWindow(view);
  ASSERT_NE(page, nullptr);
  auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(page, &event);
  };
  press(Qt::Key_P, Qt::NoModifier);  // the player's own shortcuts work over the page
  press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(forwarded, std::vector<int>{Qt::Key_P});
  ASSERT_TRUE(ServeEventsUntil([&] { return inbox.commands.size() == 1; }));
  EXPECT_EQ(inbox.commands[0], 33176);

  env.player = false;  // the board browser: plain keys stay with the page, Ctrl+F searches
  press(Qt::Key_Down, Qt::NoModifier);
  press(Qt::Key_F, Qt::ControlModifier);
  env.player = true;
  EXPECT_EQ(forwarded.size(), 1u);
  ASSERT_TRUE(ServeEventsUntil([&] { return inbox.commands.size() == 2; }));
  EXPECT_EQ(inbox.commands[1], 32876);
  env.mainKey = nullptr;
  env.mainWindow = {};
}

TEST_F(ThreadView, SearchEnterWithEmptyTextClosesWithoutExtraction) {
  CSearchDlg search;
  search.targetView = view;
  search.Open();
  ASSERT_TRUE(search.isVisible());
  const std::size_t before = CExtractDlg::Instances().size();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&search.Edit(), &enter);
  EXPECT_FALSE(search.isVisible());
  EXPECT_EQ(CExtractDlg::Instances().size(), before);
  EXPECT_GE(search.minimumWidth(), 3 * 40);
  EXPECT_EQ(search.minimumHeight(), search.maximumHeight());
}

TEST_F(ThreadView, FullReloadShowsFirstAndLatestInChunks) {
  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  auto& board = TheBoard();
  board.config.board.def = 3;
  board.config.board.partial = 2;
  std::vector<std::wstring> texts;
  view->progress = [&](int) {
    std::wstring text;
    if (view->GetProgressText(text)) texts.push_back(text);
  };
  const int documents = view->DocumentsCompleted();
  ASSERT_TRUE(ServeEventsUntil([&] { return board.op.ResetView(); }));
  ASSERT_TRUE(ServeEventsUntil([&] { return view->DocumentsCompleted() > documents && !view->ChunkTimerActive(); }));
  EXPECT_EQ(Eval(*view, "Array.from(document.querySelectorAll('div[id^=\"res:\"]'), d => d.id).join()").toString(),
            QStringLiteral("res:1,res:5,res:6,res:7"));
  // Before and after the first chunk of two, then before the last one.
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"読み込み中 57%", L"読み込み中 85%", L"読み込み中 85%"}));
  view->progress = [](int) {};
  board.config.board.def = 0;
  board.config.board.partial = 1010;
}

// The first document made ahead on another thread, as at start-up, is the one the view makes
// itself, whatever part of the thread it starts with; the view takes it rather than making it.
TEST_F(ThreadView, FirstDocumentMadeAheadIsTheOneTheViewMakes) {
  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  auto& board = TheBoard();
  // A full reload of the thread; with `ahead`, its document is made on another thread before the
  // view hears of it (the view hears through a posted event: no event is handled meanwhile).
  auto reload = [&](bool ahead) {
    std::shared_ptr<const std::vector<bbs::ResInfo>> before, list;
    board.op.newRes.Get(before);
    const int documents = view->DocumentsCompleted();
    EXPECT_TRUE(ServeEventsUntil([&] { return board.op.ResetView(); }));
    if (!qvl::testing::WaitFor([&] { return board.op.newRes.Get(list) && list != before; })) {
      ADD_FAILURE() << "the reload brought no list";
      return QString();
    }
    if (ahead) std::thread([list] { PreparedPage::Prepare(list); }).join();
    EXPECT_TRUE(ServeEventsUntil([&] { return view->DocumentsCompleted() > documents && !view->ChunkTimerActive(); }));
    if (ahead) {
      // Asked for by the view: nothing is left for that list.
      QByteArray left;
      const auto chunk = PreparedPage::FirstChunk(list->size(), board.config.board.def, board.config.board.partial);
      const std::size_t colours = LinkColourKey(LinkColourStyle(*list, board.config.threadSkin));
      EXPECT_FALSE(PreparedPage::Take(list.get(), chunk, ViewEnvironment::DefaultName(), colours, left));
    }
    return Eval(*view, "document.documentElement.outerHTML").toString();
  };
  const struct {
    int latest, partial;
  } cases[] = {{0, 1010}, {3, 0}, {3, 2}, {0, 4}};
  for (const auto& c : cases) {
    board.config.board.def = c.latest;
    board.config.board.partial = c.partial;
    const QString made = reload(false);
    EXPECT_TRUE(made.contains(QStringLiteral("res:7")));
    EXPECT_EQ(reload(true), made) << c.latest << " " << c.partial;
  }
}

TEST_F(ThreadView, AppendKeepsTheBottomAndAutoScrollEndsThere) {
  auto& board = TheBoard();
  // Set before the first append, so no auto-scroll from it is still running when post 8 arrives.
  board.config.scroll.latest = false;
  board.config.scroll.positionLatest = true;
  board.config.scroll.delta = 100000;
  ASSERT_NO_FATAL_FAILURE(AppendTwoPosts());
  ASSERT_TRUE(ServeEventsUntil([&] { return !view->AutoScrolling() && !view->ScrollTimerActive(); }));
  view->resize(600, 120);
  auto atBottom = [&] {
    int top = 0, height = 0, client = 0;
    return view->GetScrollMetrics(top, height, client) && height > client && top + client >= height;
  };
  view->ScrollToBottom();
  ASSERT_TRUE(ServeEventsUntil(atBottom));
  board.server.AppendFile(board.DatPath(), Line(8, L"もう一つ<br>二行目<br>三行目"));
  ASSERT_TRUE(ServeEventsUntil([&] { return board.op.Reload(); }));
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 8 && !view->ChunkTimerActive(); }));
  EXPECT_FALSE(view->ScrollTimerActive());
  ASSERT_TRUE(ServeEventsUntil(atBottom));  // followed the bottom of the grown page

  // New posts start auto-scroll, which stops at the bottom.
  board.config.scroll.latest = true;
  board.config.scroll.positionLatest = false;
  Eval(*view, "window.scrollTo(0, 0)");
  ASSERT_TRUE(ServeEventsUntil([&] { return !atBottom(); }));
  board.server.AppendFile(board.DatPath(), Line(9, L"最後"));
  ASSERT_TRUE(ServeEventsUntil([&] { return board.op.Reload(); }));
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 9; }));
  ASSERT_TRUE(ServeEventsUntil([&] { return !view->AutoScrolling() && !view->ScrollTimerActive(); }));
  EXPECT_TRUE(atBottom());
  board.config.scroll.delta = 1;
}

TEST_F(ThreadView, OldExtractionWarnsAfterTheThreadChanged) {
  auto& board = TheBoard();
  auto* dlg = CExtractDlg::Create();
  dlg->View().link = L"anchor:2";
  dlg->View().SetSourceView(view);
  dlg->Open();
  auto& extract = dlg->View();
  ASSERT_TRUE(ServeEventsUntil([&] { return extract.MarkingDone(); }));
  const std::wstring described = extract.StatusText();
  EXPECT_EQ(described, L"レス数:1 抽出アンカー:\">>2\"");

  board.server.SetFile("/b/subject.txt", Sjis(std::wstring(board.key.begin(), board.key.end()) +
                                              L".dat<>スレ (5)\n1700000100.dat<>別スレ (2)\n"));
  board.server.SetFile("/b/dat/1700000100.dat", Line(1, L"別スレ") + Line(2, L"&gt;&gt;1"));
  board.op.Open(board.server.WideUrl("/test/read.cgi/b/1700000100/"), board.control, false);
  ASSERT_TRUE(ServeEventsUntil([&] { return view->Rendered() == 2 && !view->IsLoading(); })) << view->Rendered();
  EXPECT_FALSE(extract.IsSourceThreadLoaded());
  Hover(extract, "a[class^=\"anchor:\"]");
  ASSERT_TRUE(ServeEventsUntil([&] { return extract.StatusText() != described; }));
  EXPECT_EQ(extract.StatusText(), L"抽出元のスレッドが読み込まれていないためアンカーの抽出やポップアップ等が機能しません");
  Eval(extract, "document.querySelector('a[class^=\"anchor:\"]').dispatchEvent(new MouseEvent('mouseout', {bubbles: true}))");
  ASSERT_TRUE(ServeEventsUntil([&] { return extract.StatusText() == described; }));
  CExtractDlg::DestroyAll();
}

}  // namespace
