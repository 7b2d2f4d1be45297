// The board side as the running board browser shows it: popups, new-post marks, the post pane,
// misbehaving boards, cookie confirmations, the log and what is kept at exit.
#include "browser/window/tests/BrowserWindowFixture.h"

#include <QImage>
#include <QWebEngineView>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/ExtractBrowserDlg.h"
#include "views/PopupBrowserDlg.h"
#include "views/ThreadDlg.h"
#include "views/ViewEnvironment.h"
#include "testing/board/ExtractionGate.h"
#include "testing/board/ViewSlotHold.h"

namespace browser_window_test {

void Hover(CCustomDHtmlDialog& in, const QString& selector) {
  Eval(in, QStringLiteral("document.querySelector(%1).dispatchEvent(new MouseEvent('mouseover', {bubbles: true}))")
               .arg("'" + selector + "'"));
}

// Hovers until the popup's extraction has started (a busy view refuses it), then waits for it to show.
::testing::AssertionResult ShowPopup(CBrowserDlg& view, const QString& selector, const std::wstring& linkClass) {
  CPopupBrowserDlg& popup = view.Popup();
  popup.CloseAll();
  if (!ServeEventsUntil([&] {
        if (popup.ExtractionStarted() && popup.LinkClass() == linkClass) return true;
        Hover(view, selector);
        return false;
      }))
    return ::testing::AssertionFailure() << "no request for " << selector.toStdString();
  if (!ServeEventsUntil([&] { return popup.Shown(); })) return ::testing::AssertionFailure() << "never shown";
  return ::testing::AssertionSuccess();
}

// The screen rectangle of the first element the selector finds in the view.
QRect ScreenRect(CBrowserDlg& view, const QString& selector) {
  const QVariantList r =
      Eval(view, QStringLiteral("(() => { const r = document.querySelector('%1').getBoundingClientRect();"
                                " return [r.left, r.top, r.right, r.bottom]; })()")
                     .arg(selector))
          .toList();
  if (r.size() != 4) return {};
  return QRect(view.MapToScreen(r[0].toDouble(), r[1].toDouble()), view.MapToScreen(r[2].toDouble(), r[3].toDouble()));
}

// A popup takes its content's size every time: the same short post comes up the same size
// after a wide one, and one long line fits the screen beside or off its link, never over it.
TEST_F(BrowserWindow, PopupsAreSizedToTheirPostsWhateverCameBefore) {
  server.SetFile("/b/dat/1700000000.dat", PostLine(1, L"短い", L"スレ") + PostLine(2, std::wstring(400, L'長')) +
                                              PostLine(3, L"&gt;&gt;1 と &gt;&gt;2"));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  main->resize(700, 600);
  CPopupBrowserDlg& popup = View().Popup();
  const QString shortLink = QStringLiteral("div[id=\"res:3\"] a[class=\"anchor:1\"]");
  const QString wideLink = QStringLiteral("div[id=\"res:3\"] a[class=\"anchor:2\"]");

  ASSERT_TRUE(ShowPopup(View(), shortLink, L"anchor:1"));
  const QSize shortSize = popup.size();
  ASSERT_TRUE(ShowPopup(View(), wideLink, L"anchor:2"));
  const QRect wide = popup.geometry();
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(work.contains(wide)) << wide.width() << "x" << wide.height();
  EXPECT_GT(wide.width(), 2 * shortSize.width());
  EXPECT_LT(wide.height(), work.height());  // wrapped at the screen's width, a few lines high
  EXPECT_FALSE(wide.intersects(ScreenRect(View(), wideLink)));
  ASSERT_TRUE(ShowPopup(View(), shortLink, L"anchor:1"));
  EXPECT_EQ(popup.size(), shortSize);
  EXPECT_LT(shortSize.width(), wide.width() / 2);
  popup.CloseAll();
}

// What the popup's page shows once its viewport has the window's size and a frame has been
// drawn at it: the scroll bars (0 none, 1 vertical, 2 horizontal, 3 both) and whether every
// line of it is in view.
struct PopupPage {
  int bars = -1;
  bool whole = false;
};
PopupPage PageOf(CPopupBrowserDlg& popup) {
  PopupPage page;
  const int width = popup.WebView()->width();
  if (!ServeEventsUntil([&] { return Eval(popup, QStringLiteral("innerWidth")).toInt() == width; })) return page;
  Eval(popup, QStringLiteral("window.drawn = false; requestAnimationFrame(() => requestAnimationFrame(() => {"
                             " window.drawn = true; })); true"));
  ServeEventsUntil([&] {
    if (!Eval(popup, QStringLiteral("window.drawn")).toBool()) return false;
    const QVariantList v = Eval(popup, QStringLiteral("(() => { const d = document.documentElement;"
                                                      " return [innerWidth, innerWidth - d.clientWidth,"
                                                      " innerHeight - d.clientHeight, d.scrollHeight - innerHeight,"
                                                      " d.scrollWidth - innerWidth]; })()"))
                               .toList();
    if (v.size() != 5) return false;
    page.bars = (v[1].toInt() > 0 ? 1 : 0) | (v[2].toInt() > 0 ? 2 : 0);
    page.whole = v[3].toInt() <= 0 && v[4].toInt() <= 0;
    return true;
  });
  return page;
}

// The first popup of a new window is sized as every later one: a post whose line just fits
// shows whole, with no scroll bar, and comes up the same size, again whole, after a smaller one.
TEST_F(BrowserWindow, TheFirstPopupIsSizedAsLaterOnes) {
  server.SetFile("/b/dat/1700000000.dat",
                 PostLine(1, L"最初の書き込みです", L"スレ") +
                     PostLine(2, L"二番目の書き込み。少し長めの本文を書いておきます。日本語の文字幅を確認するため") +
                     PostLine(3, L"&gt;&gt;1 &gt;&gt;2 を参照"));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  CPopupBrowserDlg& popup = View().Popup();
  const QString second = QStringLiteral("div[id=\"res:3\"] a[class=\"anchor:2\"]");
  const QString first = QStringLiteral("div[id=\"res:3\"] a[class=\"anchor:1\"]");

  ASSERT_TRUE(ShowPopup(View(), second, L"anchor:2"));
  const QSize size = popup.size();
  const PopupPage page = PageOf(popup);
  EXPECT_EQ(page.bars, 0) << size.width() << "x" << size.height();
  EXPECT_TRUE(page.whole);
  ASSERT_TRUE(ShowPopup(View(), first, L"anchor:1"));
  ASSERT_TRUE(ShowPopup(View(), second, L"anchor:2"));
  EXPECT_EQ(popup.size(), size);
  const PopupPage again = PageOf(popup);
  EXPECT_EQ(again.bars, 0);
  EXPECT_TRUE(again.whole);
  popup.CloseAll();
}

// A link hovered while the view is busy (an extraction holds it): nothing shows while it is held,
// and once it is free the popup comes with the hovered post, whether the pointer enters the link
// again or stays on it; a popup of another link hovered then comes as well.
TEST_F(BrowserWindow, APopupHoveredWhileTheViewIsBusyComesOnceItIsFree) {
  server.SetFile("/b/dat/1700000000.dat", PostLine(1, L"一番目の書き込み", L"スレ") + PostLine(2, L"二番目の書き込み") +
                                              PostLine(3, L"&gt;&gt;1 と &gt;&gt;2 を参照"));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  CPopupBrowserDlg& popup = View().Popup();
  const QString second = QStringLiteral("div[id=\"res:3\"] a[class=\"anchor:2\"]");
  const QString first = QStringLiteral("div[id=\"res:3\"] a[class=\"anchor:1\"]");
  const struct {
    const char* name;
    bool hoveredAgain;  // the pointer enters the link again after the view is free
  } cases[] = {{"entered again", true}, {"left on the link", false}, {"entered again, a second time", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    popup.CloseAll();
    const int started = popup.Requests();
    {
      qvl::testing::ViewSlotHold hold(op);
      ASSERT_TRUE(hold.Held());
      ASSERT_TRUE(ServeEventsUntil([&] {
        Hover(View(), second);
        return popup.HasRequest() && popup.LinkClass() == L"anchor:2";
      }));
      // Hovered on while the view stays busy: the request waits in the engine, once.
      for (int i = 0; i < 5; ++i) {
        Hover(View(), second);
        Eval(View(), "0");  // the page has had the hover
      }
      EXPECT_TRUE(popup.ExtractionStarted());
      EXPECT_EQ(op.WaitingRequests(), 1u);
      EXPECT_FALSE(popup.Shown());
      EXPECT_EQ(popup.Requests(), started + 1);
    }
    if (c.hoveredAgain) {
      ASSERT_TRUE(ServeEventsUntil([&] {
        if (popup.ExtractionStarted()) return true;
        Hover(View(), second);
        return false;
      }));
    }
    ASSERT_TRUE(ServeEventsUntil([&] { return popup.Shown(); })) << "no popup once the view was free";
    EXPECT_EQ(popup.LinkClass(), L"anchor:2");
    EXPECT_EQ(popup.RenderedCount(), 1);
    EXPECT_TRUE(Eval(popup, "document.body.textContent").toString().contains(QStringLiteral("二番目の書き込み")));
    EXPECT_FALSE(Eval(popup, "document.body.textContent").toString().contains(QStringLiteral("一番目の書き込み")));
  }
  ASSERT_TRUE(ShowPopup(View(), first, L"anchor:1"));
  EXPECT_TRUE(Eval(popup, "document.body.textContent").toString().contains(QStringLiteral("一番目の書き込み")));
  popup.CloseAll();
}

// The posts' numbers an extraction window shows, in its page's order.
std::vector<std::wstring> Numbers(const CExtractBrowserDlg& view) {
  std::vector<std::wstring> numbers;
  for (const auto& res : view.Responses()) numbers.push_back(res.number);
  return numbers;
}

// An extraction window chosen from a link's menu (レスの参照元を抽出, IDで抽出) and a popup
// hovered in the same instant: whichever the engine takes first, the other meets it busy, waits
// and runs once the engine is free, and each shows its own posts.
TEST_F(BrowserWindow, AnExtractionWindowAndAPopupAskingInTheSameInstantEachKeepTheirOwnPosts) {
  server.SetFile("/b/dat/1700000000.dat",
                 PostLine(1, L"一番目の書き込み", L"スレ") + PostLine(2, L"二番目の書き込み") +
                     PostLine(3, L"&gt;&gt;1 参照その一") + PostLine(4, L"&gt;&gt;1 参照その二") +
                     PostLine(5, L"&gt;&gt;2 を見て"));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(5));
  auto& g = gl::GlobalValues::Get();
  CPopupBrowserDlg& popup = View().Popup();
  const QString hovered = QStringLiteral("div[id=\"res:5\"] a[class=\"anchor:2\"]");
  auto& env = ViewEnvironment::Get();
  QString item;
  env.trackMenu = [&item](QMenu& menu, const QPoint&) {
    for (QAction* action : menu.actions())
      if (action->text() == item && action->isEnabled()) return action->data().toInt();
    return 0;
  };
  struct Restore {
    ViewEnvironment& env;
    ~Restore() { env.trackMenu = nullptr; }
  } restore{env};
  // The menu of the link in post 1, as a right click opens it; the hover after it in the same script.
  const auto menuAndHover = [&](const QString& link, bool hover) {
    Eval(View(), QStringLiteral("(() => { const a = document.querySelector('div[id=\"res:1\"] a[class=\"%1\"]');"
                                " const r = a.getBoundingClientRect();"
                                " a.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true,"
                                " clientX: r.left + 1, clientY: r.top + 1}));"
                                " if (%2) document.querySelector('%3').dispatchEvent(new MouseEvent('mouseover',"
                                " {bubbles: true})); return true; })()")
                     .arg(link, hover ? QStringLiteral("true") : QStringLiteral("false"), hovered));
  };
  const struct {
    const char* name;
    QString item, link;
    std::vector<std::wstring> own;
    std::wstring status;
  } kinds[] = {
      {"references", QStringLiteral("レスの参照元を抽出"), QStringLiteral("ref:1"), {L"3", L"4"},
       L"レス数:2 参照レス番号:\"1\""},
      {"ID", QStringLiteral("IDで抽出"), QStringLiteral("id:AB1"), {L"1", L"4"}, L"レス数:2 抽出ID:\"ID:AB1\""},
  };
  const auto popupShowsItsOwn = [&] {
    EXPECT_EQ(popup.LinkClass(), L"anchor:2");
    EXPECT_EQ(popup.RenderedCount(), 1);
    const QString text = Eval(popup, "document.body.textContent").toString();
    EXPECT_TRUE(text.contains(QStringLiteral("二番目の書き込み")));
    EXPECT_FALSE(text.contains(QStringLiteral("参照その")));
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    item = kind.item;
    for (const bool windowFirst : {true, false}) {
      SCOPED_TRACE(windowFirst ? "the window asked first" : "the popup asked first");
      popup.CloseAll();
      CExtractDlg::DestroyAll();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      const int requests = popup.Requests();
      auto gate = std::make_unique<qvl::testing::ExtractionGate>(g.callbacks);
      if (windowFirst) {
        menuAndHover(kind.link, true);
      } else {
        ASSERT_TRUE(ServeEventsUntil([&] {
          if (popup.ExtractionStarted()) return true;
          Hover(View(), hovered);
          return false;
        }));
        ASSERT_TRUE(ServeEventsUntil([&] { return gate->Inside(); }));
        menuAndHover(kind.link, false);
      }
      ASSERT_TRUE(ServeEventsUntil([&] { return !CExtractDlg::Instances().empty(); }));
      CExtractBrowserDlg& window = CExtractDlg::Instances().back()->View();
      ASSERT_TRUE(ServeEventsUntil([&] { return gate->Inside() && popup.HasRequest(); }));
      // The one asked second waits for the busy engine and leaves the target as it was.
      ASSERT_TRUE(ServeEventsUntil([&] { return g.bbsOperator.WaitingRequests() == 1; }));
      EXPECT_TRUE(popup.ExtractionStarted());
      EXPECT_EQ(g.callbacks.ExtractTarget(), windowFirst ? static_cast<const void*>(&window) : &popup);
      gate.reset();  // the engine is free
      ASSERT_TRUE(ServeEventsUntil([&] { return popup.Shown(); })) << "no popup once the engine was free";
      EXPECT_EQ(popup.Requests(), requests + 1);
      popupShowsItsOwn();
      ASSERT_TRUE(ServeEventsUntil([&] { return window.MarkingDone(); }));
      EXPECT_EQ(Numbers(window), kind.own);
      EXPECT_EQ(window.StatusText(), kind.status);
      EXPECT_FALSE(Eval(window, "document.body.textContent").toString().contains(QStringLiteral("二番目の書き込み")));
    }
  }
  popup.CloseAll();
}

// A post of one line too long to wrap: the popup takes the screen's width and scrolls sideways,
// with its scroll bar below the posts, so opened at its end it has nothing scrolled off its top:
// the first line of the first post shows whole. The same after a popup of one short post.
TEST_F(BrowserWindow, APopupWiderThanTheScreenShowsItsFirstLine) {
  server.SetFile("/b/dat/1700000000.dat", PostLine(1, L"スレ立て", L"スレ") + PostLine(2, L"二番目") +
                                              PostLine(3, L"三番目") + PostLine(4, std::wstring(2048, L'w')) +
                                              PostLine(5, L"五番目") + PostLine(6, L"&gt;&gt;2-5 と &gt;&gt;3"));
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(6));
  main->resize(700, 600);
  CPopupBrowserDlg& popup = View().Popup();
  const QString range = QStringLiteral("div[id=\"res:6\"] a[class=\"anchor:2-5\"]");
  const QString one = QStringLiteral("div[id=\"res:6\"] a[class=\"anchor:3\"]");
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(ShowPopup(View(), range, L"anchor:2-5"));
    const QRect at = popup.geometry();
    EXPECT_TRUE(work.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_EQ(at.width(), work.width());
    EXPECT_EQ(PageOf(popup).bars, 2);  // sideways only
    // The first post's first line against the page's viewport (without its scroll bar).
    const QVariantList first =
        Eval(popup, QStringLiteral("(() => { const d = document.documentElement;"
                                   " const h = document.querySelector('.res .head');"
                                   " const r = h.getBoundingClientRect();"
                                   " return [r.top, r.bottom, d.clientHeight, d.scrollHeight, h.textContent]; })()"))
            .toList();
    ASSERT_EQ(first.size(), 5);
    EXPECT_TRUE(first[4].toString().trimmed().startsWith(QStringLiteral("2"))) << first[4].toString().toStdString();
    EXPECT_GE(first[0].toDouble(), 0.0);
    EXPECT_LE(first[1].toDouble(), first[2].toDouble());
    EXPECT_LE(first[3].toInt(), first[2].toInt()) << "the posts need no scrolling up or down";
    ASSERT_TRUE(ShowPopup(View(), one, L"anchor:3"));
    EXPECT_LT(popup.width(), work.width() / 2);
  }
  popup.CloseAll();
}

std::vector<std::string> ShippedSkins() {
  std::vector<std::string> names;
  const char* source = std::getenv("QVL_SOURCE_DIR");
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source ? source : ".") / "board" / "skin", error))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct EverySkin : BrowserWindow, ::testing::WithParamInterface<std::string> {};

// What a post's box looks like: its background, and its padding and border line.
struct Look {
  QString background, box;
  bool operator==(const Look&) const = default;
};
Look LookOf(CBrowserDlg& view, int number) {
  const QVariantList parts =
      Eval(view, QStringLiteral("(() => { const e = document.getElementById('res:%1').firstElementChild;"
                                " const c = getComputedStyle(e); return [c.backgroundColor, [c.paddingTop,"
                                " c.paddingLeft, c.borderBottomWidth, c.borderBottomStyle].join(' ')]; })()")
                     .arg(number))
          .toList();
  return parts.size() == 2 ? Look{parts[0].toString(), parts[1].toString()} : Look{};
}

// Every shipped skin marks the posts of the latest update, and only those: their background
// differs, their box is that of every post.
TEST_P(EverySkin, StylesNewPostsUntilTheNextUpdate) {
  WriteSettingsXml("<detail><board reload=\"false\"/></detail><skin><thread skin=\"" + GetParam() + "\"/></skin>");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  server.AppendFile("/b/dat/1700000000.dat", DatLine(4) + DatLine(5));
  ASSERT_TRUE(ServeEventsUntil([] { return gl::GlobalValues::Get().bbsOperator.Reload(); }));
  ASSERT_TRUE(WaitRendered(5));
  const Look old = LookOf(View(), 1);
  ASSERT_FALSE(old.box.isEmpty());
  const Look fresh = LookOf(View(), 4);
  EXPECT_NE(fresh.background, old.background);
  EXPECT_EQ(fresh.box, old.box);
  EXPECT_EQ(LookOf(View(), 5), fresh);
  server.AppendFile("/b/dat/1700000000.dat", DatLine(6));
  ASSERT_TRUE(ServeEventsUntil([] { return gl::GlobalValues::Get().bbsOperator.Reload(); }));
  ASSERT_TRUE(WaitRendered(6));
  EXPECT_EQ(LookOf(View(), 4), old);
  EXPECT_EQ(LookOf(View(), 5), old);
  EXPECT_EQ(LookOf(View(), 6), fresh);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EverySkin, ::testing::ValuesIn(ShippedSkins()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The post pane shows the window colour between its controls, not what lay there before: the
// window drawn into an image filled with a colour it never uses keeps none of it in the pane.
TEST_F(BrowserWindow, PostPanePaintsItsBackground) {
  Start(L"");
  main->OnCommand(CMainDlg::ID_POST_PANE);
  QApplication::processEvents();
  CBasePostDlg& pane = main->PostPane();
  ASSERT_TRUE(pane.isVisible());
  const QColor unused(255, 0, 255);
  QImage image(main->size(), QImage::Format_ARGB32);
  image.fill(unused);
  main->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  const QRect area(pane.mapTo(main.get(), QPoint(0, 0)), pane.size());
  int left = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == unused) ++left;
  EXPECT_EQ(left, 0);
  // Above the row of labels: the window colour.
  EXPECT_EQ(image.pixelColor(area.left() + 1, area.top() + 1), main->palette().color(QPalette::Window));
}

// A 200 that is not the thread (the archive's page, an empty body) is a failed read: the posts
// stay, the status says so, and the next reload brings what is new.
TEST_F(BrowserWindow, AReloadThatGetsNoThreadKeepsThePosts) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  int posts = 3;
  for (const auto reply : {BoardServer::DatReply::HtmlPage, BoardServer::DatReply::Empty200}) {
    BoardServer::Options misbehave;
    misbehave.datReply = reply;
    server.SetOptions(misbehave);
    ASSERT_TRUE(ServeEventsUntil([&] { return !main->StatusText(0).startsWith(QStringLiteral("読み込み失敗")); }));
    ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
    ASSERT_TRUE(ServeEventsUntil([&] { return main->StatusText(0).startsWith(QStringLiteral("読み込み失敗 (200)")); }))
        << main->StatusText(0).toStdString();
    EXPECT_EQ(Count(View(), "div[id^=\"res:\"]"), posts);
    EXPECT_EQ(View().Rendered(), posts);
    server.SetOptions({});
    server.AppendFile("/b/dat/1700000000.dat", DatLine(++posts));
    ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
    ASSERT_TRUE(WaitRendered(posts));
  }
}

// Presses the button until the condition holds: a press is not taken while the last reload still
// ends, nor does its update reach a view that is still busy.
bool PressUntil(QToolButton* button, const std::function<bool()>& done) {
  for (int press = 0; press < 60; ++press) {
    button->click();
    if (ServeEventsUntil(done, std::chrono::milliseconds(500))) return true;
  }
  return false;
}

// Loads whose view update was refused while a popup's extraction held the view: the posts come
// with the next update the view can take, and so do the later ones.
TEST_F(BrowserWindow, PostsABusyViewCouldNotTakeComeWithTheNextUpdate) {
  WriteSettings("reload=\"false\"");
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  QToolButton* update = main->ToolBar().ButtonAt(0);  // "更新"
  ASSERT_NE(update, nullptr);
  const auto counted = [&op] {
    bbs::BoardInfo info;
    return op.Manager().GetInfo(info) ? info.resCount : -1;
  };
  {
    qvl::testing::ViewSlotHold hold(op);
    ASSERT_TRUE(hold.Held());
    for (int n : {4, 5}) {
      server.AppendFile("/b/dat/1700000000.dat", DatLine(n));
      ASSERT_TRUE(PressUntil(update, [&] { return counted() == n; })) << n;
      EXPECT_EQ(View().Rendered(), 3);
    }
  }
  server.AppendFile("/b/dat/1700000000.dat", DatLine(6));
  ASSERT_TRUE(PressUntil(update, [&] { return View().Rendered() == 6; })) << View().Rendered();
  ASSERT_TRUE(WaitRendered(6));
  for (int n : {4, 5, 6}) {
    EXPECT_TRUE(Eval(View(), QStringLiteral("document.body.innerText.includes('本文%1')").arg(n)).toBool()) << n;
  }
  server.AppendFile("/b/dat/1700000000.dat", DatLine(7));
  ASSERT_TRUE(PressUntil(update, [&] { return View().Rendered() == 7; }));
}

// A Shitaraba post that comes after the posts behind it (the reply to 3- carries 4 and 5, the one
// to 6- carries 3) is drawn on that load, once, in its place: marked new, its ID counted with the
// others of its ID, and a popup for its number; the next post after it follows at the end.
TEST_F(BrowserWindow, AShitarabaPostThatComesLateTakesItsPlaceOnThatLoad) {
  const auto line = [](int n, const std::wstring& message) {
    return Euc(std::to_wstring(n) + L"<>名無し<>sage<>2024/01/02(火) 03:04:05<>" + message + L"<>" +
               (n == 1 ? L"雑談" : L"") + L"<>aaa");
  };
  server.SetFile("/bbs/api/setting.cgi/game/1234/", Euc(L"BBS_TITLE=したらば板\n"));
  server.SetFile("/game/1234/subject.txt", Euc(L"1700000000.cgi,雑談(5)") + "\n");
  server.SetRawLine("game", "1234", "1700000000", 1, line(1, L"本文1"));
  server.SetRawLine("game", "1234", "1700000000", 2, line(2, L"本文2 &gt;&gt;3"));
  WriteSettings("shitaraba=\"127\\.0\\.0\\.1\" reload=\"false\"");
  Start(server.WideUrl("/bbs/read.cgi/game/1234/1700000000/"));
  ASSERT_TRUE(WaitRendered(2));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  for (int n : {4, 5}) server.SetRawLine("game", "1234", "1700000000", n, line(n, L"本文" + std::to_wstring(n)));
  ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
  ASSERT_TRUE(WaitRendered(4));
  const std::string late = line(3, L"本文3 &gt;&gt;1") + "\n";
  server.SetHandler("/bbs/rawmode.cgi/game/1234/1700000000/6-", [late](const qvl::testing::LoggedRequest&) {
    return BoardServer::Reply(200, "OK", late, {{"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}});
  });
  ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
  ASSERT_TRUE(WaitRendered(5));
  const auto inPage = [&](const QString& script) { return Eval(View(), script).toString().toStdString(); };
  EXPECT_EQ(inPage(QStringLiteral("Array.from(document.querySelectorAll('div[id^=\"res:\"]')).map(e => e.id).join()")),
            "res:1,res:2,res:3,res:4,res:5");
  EXPECT_EQ(Count(View(), "div[id=\"res:3\"] .new-res"), 1);
  EXPECT_EQ(Count(View(), ".new-res"), 1);  // 4 and 5 came with the load before
  EXPECT_EQ(inPage(QStringLiteral("Array.from(document.querySelectorAll('span[class=\"id:aaa\"]'))"
                                  ".map(e => e.textContent).join()")),
            "[1/5],[2/5],[3/5],[4/5],[5/5]");
  ASSERT_TRUE(ShowPopup(View(), QStringLiteral("div[id=\"res:2\"] a[class=\"anchor:3\"]"), L"anchor:3"));
  EXPECT_TRUE(Eval(View().Popup(), "document.body.textContent").toString().contains(QStringLiteral("本文3")));
  View().Popup().CloseAll();

  // The next post comes after the last one, as ever.
  server.SetRawLine("game", "1234", "1700000000", 6, line(6, L"本文6"));
  server.SetHandler("/bbs/rawmode.cgi/game/1234/1700000000/6-", [&](const qvl::testing::LoggedRequest&) {
    return BoardServer::Reply(200, "OK", line(6, L"本文6") + "\n", {{"Last-Modified", "Tue, 02 Jan 2024 00:00:00 GMT"}});
  });
  ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
  ASSERT_TRUE(WaitRendered(6));
  EXPECT_EQ(inPage(QStringLiteral("Array.from(document.querySelectorAll('div[id^=\"res:\"]')).map(e => e.id).join()")),
            "res:1,res:2,res:3,res:4,res:5,res:6");
  EXPECT_EQ(Count(View(), ".new-res"), 1);
}

bool FileHolds(const std::filesystem::path& folder, const std::string& text) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && ReadFile(entry.path()).find(text) != std::string::npos) return true;
  return false;
}

// A board that confirms a cookie gets it back with the next post, which goes through; the
// cookie is never written to the folder. Both replies reach the log window with their
// half-width forms, as the board's entries.
TEST_F(BrowserWindow, ACookieConfirmationCompletesAndRepliesAreLogged) {
  WriteSettings("reload=\"false\" write=\"false\"");
  PostDesk desk(server, "/test/bbs.cgi", 932, server.Url("/test/read.cgi/b/1700000000/"));
  desk.SetOutcome(PostDesk::Outcome::ConfirmOnce);
  Start(TwoChThread());
  ASSERT_TRUE(WaitRendered(3));
  main->OnCommand(CMainDlg::ID_SHOW_LOG);
  CBasePostDlg& form = main->PostPane();
  form.SageBox().setChecked(true);
  form.MessageEdit().setPlainText(QStringLiteral("確認して"));
  auto write = [&](int posts) {
    return ServeEventsUntil([&] {
      if (desk.Received() < posts && form.WriteButton().isEnabled()) QTest::mouseClick(&form.WriteButton(), Qt::LeftButton);
      return desk.Received() == posts && form.WriteButton().isEnabled();
    });
  };
  ASSERT_TRUE(write(1));
  EXPECT_EQ(form.MessageEdit().toPlainText(), QStringLiteral("確認して"));  // refused: kept
  ASSERT_TRUE(write(2));
  EXPECT_TRUE(form.MessageEdit().toPlainText().isEmpty());  // accepted this time
  EXPECT_EQ(server.Log().Last().Header("Cookie").value_or(""), "NAME=; MAIL=sage; PON=127.0.0.1; yuki=akari");

  CLogDlg& log = *main->LogWindow();
  auto replies = [&] {
    std::vector<std::wstring> titles;
    for (const utl::Log& entry : log.Entries())
      if (entry.type == gl::kLogBBS && (entry.text == L"str" || entry.text == L"half")) titles.push_back(entry.text);
    return titles;
  };
  ASSERT_TRUE(ServeEventsUntil([&] { return replies().size() == 4; })) << replies().size();
  EXPECT_EQ(replies(), (std::vector<std::wstring>{L"str", L"half", L"str", L"half"}));
  Close();
  EXPECT_FALSE(FileHolds(folder, "akari"));
}

// A settings file that does not gunzip is reported while the board object is made, as an
// entry of the log window's "BBS" kind.
TEST_F(BrowserWindow, TheBoardsFirstMessagesReachTheLogWindow) {
  BoardServer::Options cut;
  cut.cutGzip = true;
  server.SetOptions(cut);
  Start(TwoChThread());
  main->OnCommand(CMainDlg::ID_SHOW_LOG);
  CLogDlg& log = *main->LogWindow();
  ASSERT_TRUE(ServeEventsUntil([&] {
    for (const utl::Log& entry : log.Entries())
      if (entry.type == gl::kLogBBS && entry.text.find(L"gzip展開に失敗しました") == 0 &&
          entry.text.find(L"SETTING.TXT") != std::wstring::npos)
        return true;
    return false;
  }));
}

// With name format 1 the board's default name is hidden whatever punctuation it holds; other
// names stay.
TEST_F(BrowserWindow, ADefaultNameWithQuotesAndBracketsIsHidden) {
  for (const std::wstring name : {L"名無しさん'", L"`名無し`", L"<名無し>"}) {
    SCOPED_TRACE(qvl::ui::ToQString(name).toStdString());
    const std::wstring inDat = name == L"<名無し>" ? L"&lt;名無し&gt;" : name;
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=テスト板\nBBS_NONAME_NAME=" + name + L"\n"));
    server.SetFile("/b/dat/1700000000.dat",
                   Sjis(inDat + L"<><>2024/09/10(火) 07:22:22.16 ID:AB<> 一 <>スレ\n" + L"別人<><>2024/09/10(火) 07:22:23.16 ID:AC<> 二 <>\n"));
    WriteSettingsXml("<detail><board reload=\"false\"/></detail><skin><thread><name format=\"1\"/></thread></skin>");
    gl::GlobalValues::Renew();
    gl::GlobalValues::Get().programFolder = {folder, folder};
    Start(TwoChThread());
    ASSERT_TRUE(WaitRendered(2));
    auto head = [&](int n) {
      return Eval(View(), QStringLiteral("document.getElementById('res:%1').querySelector('.head').textContent").arg(n))
          .toString();
    };
    EXPECT_FALSE(head(1).contains(QStringLiteral("名無し"))) << head(1).toStdString();
    EXPECT_TRUE(head(2).contains(QStringLiteral("別人")));
    Close();
  }
}

// Closing keeps the sizes the windows had: the thread list still open, the log window closed
// before the main window.
TEST_F(BrowserWindow, SizesAreKeptAtExit) {
  Start(L"");
  main->OnCommand(CMainDlg::ID_THREAD_LIST);
  ASSERT_TRUE(main->ThreadList()->isVisible());
  main->ThreadList()->resize(640, 350);
  main->OnCommand(CMainDlg::ID_SHOW_LOG);
  main->LogWindow()->resize(500, 450);
  QApplication::processEvents();
  main->LogWindow()->close();
  ASSERT_FALSE(main->LogWindow()->isVisible());
  Close();
  sl::BoardBrowserConfig saved;
  sl::BoardBrowserConfig::Load(folder, saved);
  EXPECT_EQ(saved.threadDialog.width, 640);
  EXPECT_EQ(saved.threadDialog.height, 350);
  EXPECT_EQ(saved.logDialog.width, 500);
  EXPECT_EQ(saved.logDialog.height, 450);
}

}  // namespace browser_window_test
