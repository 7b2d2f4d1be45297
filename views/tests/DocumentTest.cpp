/*
 * Runs real views on a web engine page and checks what written HTML may do, when a page object is
 * replaced, and how the page script rewrites classes, searches and marks. The page answers
 * asynchronously, so the tests serve events until a condition holds and only then compare.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QWebEngineView>

#include "views/CustomDHtmlDialog.h"
#include "views/ViewEnvironment.h"
#include "views/web/ViewPage.h"
#include "views/web/ViewProfile.h"
#include "views/web/ViewRequestGuard.h"
#include "views/tests/ViewTestApp.h"
#include "platform/ui/PlainText.h"

namespace document_test {

// Records the view's protected callbacks where a test can read them; a click does nothing else
// here, as the base isn't called.
class ProbeView : public CCustomDHtmlDialog {
public:
  std::vector<Link> clicks;
  int scrolls = 0;

protected:
  void OnLinkClick(const Link& link) override { clicks.push_back(link); }
  void OnDocumentScroll() override { ++scrolls; }
};

struct Document : ::testing::Test {
  void SetUp() override { ViewTestApp(); }
};

TEST_F(Document, HostilePostNeverRunsLoadsOrNavigates) {
  ProbeView view;
  view.resize(400, 300);
  view.show();
  // The div is left open on purpose: the later write has to land inside it, which the contains()
  // check proves.
  view.LoadHtml(L"<html><head><title>t</title></head><body><div id=\"a\">");
  // Each active piece would set its own title if it ran, so a title still "t" at the end rules
  // them all out.
  view.WriteHtml(
      L"<script>document.title='ran'</script>"
      L"<img src=\"http://127.0.0.1:9/x.png\" onerror=\"document.title='onerror'\">"
      L"<a id=\"js\" href=\"javascript:document.title='link'\">js</a>"
      L"<a id=\"far\" href=\"http://127.0.0.1:9/elsewhere\" class=\"plain\">far</a>"
      L"<b onclick=\"document.title='click'\" id=\"b\">b</b>");
  ASSERT_TRUE(ServeEventsUntil([&] { return view.DocumentsCompleted() == 1; }));
  EXPECT_TRUE(Eval(view, "document.getElementById('a').contains(document.getElementById('far'))").toBool());
  // Three clicks but two records: the b element isn't inside a link, so the script reports nothing
  // for it. The assignment to location then has to be refused by the page.
  Eval(view, "document.getElementById('js').click(); document.getElementById('far').click();"
             "document.getElementById('b').click(); window.location.href='http://127.0.0.1:9/';");
  ASSERT_TRUE(ServeEventsUntil([&] { return view.clicks.size() == 2; }));
  EXPECT_EQ(view.clicks[1].href.toStdString(), "http://127.0.0.1:9/elsewhere");
  EXPECT_EQ(view.clicks[1].className.toStdString(), "plain");
  ASSERT_TRUE(ServeEventsUntil([&] { return view.Page()->Refused() >= 1; }));
  EXPECT_EQ(Eval(view, "document.title").toString().toStdString(), "t");
  // The remote image never arrives (nothing on the page may reach the network).
  ASSERT_TRUE(ServeEventsUntil([&] { return Eval(view, "document.images[0].complete").toBool(); }));
  // An image also counts as complete after it failed; a width of 0 tells that nothing was loaded.
  EXPECT_EQ(Eval(view, "document.images[0].naturalWidth").toInt(), 0);
  EXPECT_TRUE(view.Page()->url().scheme() == "qvl-view");
}

// A very large document goes with its page (and the web process that held it) when the next
// one comes; the new page answers as the old one did. A small one keeps its page.
TEST_F(Document, LargeDocumentIsLetGoWithItsPage) {
  ProbeView view;
  view.resize(400, 300);
  view.show();
  view.LoadHtml(L"<body><div id=\"a\">");
  // Text never laid out: what counts is what was written.
  const std::wstring chunk = L"<p hidden>" + std::wstring(1'500'000, L'あ') + L"</p>";
  // About nine million characters in all.
  for (int i = 0; i < 6; ++i) view.WriteHtml(chunk);
  ASSERT_TRUE(ServeEventsUntil([&] { return Eval(view, "document.getElementsByTagName('p').length").toInt() == 6; }));
  // QPointer turns null when its object is deleted, so it can show that the old page is really
  // gone.
  QPointer<ViewPage> large = view.Page();

  view.LoadHtml(L"<body><a id=\"l\" class=\"plain\" href=\"http://127.0.0.1:9/x\">l</a>");
  ASSERT_TRUE(ServeEventsUntil([&] { return view.DocumentsCompleted() == 2; }));
  EXPECT_TRUE(large.isNull());
  Eval(view, "document.getElementById('l').click()");
  ASSERT_TRUE(ServeEventsUntil([&] { return view.clicks.size() == 1; }));
  EXPECT_EQ(view.clicks[0].className.toStdString(), "plain");

  QPointer<ViewPage> small = view.Page();
  view.LoadHtml(L"<body><p>x</p>");
  ASSERT_TRUE(ServeEventsUntil([&] { return view.DocumentsCompleted() == 3; }));
  EXPECT_EQ(view.Page(), small.data());
}

TEST_F(Document, ClassRewritesMarkingAndSearch) {
  ProbeView view;
  view.resize(300, 200);
  view.LoadHtml(L"<body><p id=\"res:1\"><span class=\"new\">a</span><span class=\"new-name\">b</span>"
                L"<span class=\"newer\">c</span><span class=\"renew-x\">d</span></p><p id=\"res:2\">x x <b>x</b> x x</p>");
  EXPECT_TRUE(Eval(view, "qvl.clearNewMarks('new')").toBool());
  // "new" is emptied and "new-name" loses its prefix; "newer" and "renew-x" only contain the word
  // and must stay.
  EXPECT_EQ(Eval(view, "Array.from(document.querySelectorAll('span'), s => s.getAttribute('class')).join()").toString(),
            QStringLiteral(",name,newer,renew-x"));
  // Nothing is left to change, so the second call answers false.
  EXPECT_FALSE(Eval(view, "qvl.clearNewMarks('new')").toBool());

  // Starts at -1 because 0 would be a valid answer.
  int count = -1;
  view.FindText(L"x", [&](int n) { count = n; });
  ASSERT_TRUE(ServeEventsUntil([&] { return count >= 0; }));
  EXPECT_EQ(count, 5);
  std::vector<std::wstring> ids;
  bool answered = false;
  view.MatchAncestorIds(L"X", L"res:", [&](std::vector<std::wstring> found) {
    ids = std::move(found);
    answered = true;
  });
  ASSERT_TRUE(ServeEventsUntil([&] { return answered; }));
  // One id for each match, repeats included; the capital X finds the small ones because the search
  // ignores case.
  EXPECT_EQ(ids, std::vector<std::wstring>(5, L"res:2"));

  std::vector<int> steps;
  // The four calls are sent without waiting and share one saved list of five matches, so the last
  // finds it used up and answers 0.
  for (int i = 0; i < 4; ++i) view.MarkText(2, L"x", [&](int n) { steps.push_back(n); });
  ASSERT_TRUE(ServeEventsUntil([&] { return steps.size() == 4; }));
  EXPECT_EQ(steps, (std::vector<int>{2, 2, 1, 0}));
  EXPECT_EQ(Eval(view, "document.querySelectorAll('font[color=\"#0000ff\"]').length").toInt(), 5);
  // Marking wraps the matches in font elements and leaves the text itself as it was.
  EXPECT_EQ(Eval(view, "document.body.textContent").toString(), QStringLiteral("abcdx x x x x"));
}

}  // namespace
