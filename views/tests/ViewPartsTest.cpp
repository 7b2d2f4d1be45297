/*
 * Checks the calculations behind the thread views by calling them directly, without opening a view
 * or loading a page. Placement, delay and address tests pass plain values to static functions. The
 * rendering tests build posts and a skin configuration by hand, then compare the resulting HTML,
 * colours or style text. Each test makes its own inputs, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "board/engine/BBSSkin.h"
#include "views/CustomDHtmlDialog.h"
#include "views/PopupBrowserDlg.h"
#include "views/SkinRender.h"
#include "views/ViewMenu.h"
#include "utl/ThreadSkin.h"

namespace view_parts_test {

// In these cases the popup is the content plus 2 px each way, so 198x98 becomes 200x100. For the
// first link, x is 100 - 30 = 70 and y is 300 - 100 = 200. At link top 50 there is no room for 100
// px, so y becomes 50 + 16 = 66. Content 698 high is cut to the work area's 600 and starts at the
// link's right edge, 100 + 40 = 140.
TEST(PopupPlace, AboveBelowTopOrBeside) {
  const QRect work(0, 0, 800, 600);
  struct Case {
    QRect link;
    QSize content;
    QRect expected;
    bool aboveOrBelow;
  } cases[] = {
      {{100, 300, 40, 16}, {198, 98}, {70, 200, 200, 100}, true},     // above, 30 px to the left
      {{100, 50, 40, 16}, {198, 98}, {70, 66, 200, 100}, true},       // no room above: below
      {{10, 50, 40, 16}, {198, 98}, {0, 66, 200, 100}, true},         // kept inside on the left
      {{700, 300, 40, 16}, {198, 98}, {600, 200, 200, 100}, true},    // and on the right
      {{100, 300, 40, 16}, {398, 698}, {140, 0, 400, 600}, false},    // too tall: top, beside the link
      {{600, 300, 40, 16}, {398, 698}, {400, 0, 400, 600}, false},    // beside, kept inside on the right
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so the check below passes only if Place writes
    // the flag.
    bool aboveOrBelow = !c.aboveOrBelow;
    EXPECT_EQ(CPopupBrowserDlg::Place(c.link, c.content, work, aboveOrBelow), c.expected) << c.link.x() << "," << c.link.y();
    EXPECT_EQ(aboveOrBelow, c.aboveOrBelow);
  }
}

TEST(PopupPlace, DelayCountsFromTheRequest) {
  // 10 of the 50 ms have passed since the request, which leaves 40.
  EXPECT_EQ(CPopupBrowserDlg::RemainingDelay(50, 1000, 1010), 40);
  EXPECT_EQ(CPopupBrowserDlg::RemainingDelay(50, 1000, 1050), 0);
  EXPECT_EQ(CPopupBrowserDlg::RemainingDelay(0, 1000, 1000), 0);
}

TEST(WebSearch, SelectionIsPercentEncodedUtf8) {
  // The ampersand must become %26, or it would end the q parameter and lose the b.
  EXPECT_EQ(CCustomDHtmlDialog::WebSearchUrl(L"猫 a&b"), L"https://www.google.com/search?q=%E7%8C%AB%20a%26b");
}

TEST(SkinRender, ColoursAndWrapping) {
  EXPECT_EQ(ToHtmlColour(qvl::RGB(0x12, 0xab, 0xff)), L"#12abff");
  bbs::ResInfo res;
  res.number = L"7";
  EXPECT_EQ(WrapResDiv(L"<b>x</b>", res), L"<div id=\"res:7\"><b>x</b></div>");
  utl::ThreadSkin texts;
  texts.res = L"old <&Number/>";
  texts.resNew = L"new";
  sl::SkinConfig config = sl::SkinConfig::ThreadDefaults();
  bbs::BBSSkin skin(config, L"");
  res.isNew = true;
  EXPECT_EQ(RenderResHtml(skin, res, texts, true), L"<div id=\"res:7\">new</div>\r\n");
  // The opening div tag is 16 characters long, so the template text starts at index 16. The last
  // argument is false here, and the old template is used although the post is marked new.
  EXPECT_EQ(RenderResHtml(skin, res, texts, false).find(L"old "), 16u);
}

TEST(SkinRender, LinkColoursByCounts) {
  sl::SkinConfig skin = sl::SkinConfig::ThreadDefaults();
  skin.number.threshold = 3;
  skin.number.color = {qvl::RGB(1, 0, 0), qvl::RGB(2, 0, 0), qvl::RGB(3, 0, 0)};
  skin.id.threshold = 4;
  skin.id.color = {qvl::RGB(0, 1, 0), qvl::RGB(0, 2, 0), qvl::RGB(0, 3, 0)};
  std::vector<bbs::ResInfo> list(4);
  const int refs[] = {0, 1, 3, 2};
  const int totals[] = {1, 2, 4, 0};
  for (int i = 0; i < 4; ++i) {
    list[i].number = std::to_wstring(i + 1);
    // Only the number of referrers matters here; the value 9 is filler.
    list[i].referrers.assign(refs[i], 9);
    list[i].id = L"X" + std::to_wstring(i);
    list[i].idTotal = totals[i];
  }
  // With threshold 3, no referrers gives the first colour, 1 or 2 the second, and 3 the third.
  const sl::COLORREF numbers[] = {qvl::RGB(1, 0, 0), qvl::RGB(2, 0, 0), qvl::RGB(3, 0, 0), qvl::RGB(2, 0, 0)};
  // A count of 0 (no ID count) has the first colour, the one of an ID not in the table.
  const sl::COLORREF ids[] = {qvl::RGB(0, 1, 0), qvl::RGB(0, 2, 0), qvl::RGB(0, 3, 0), qvl::RGB(0, 1, 0)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(NumberLinkColour(list[i], skin), numbers[i]) << i;
    EXPECT_EQ(IdLinkColour(list[i], skin), ids[i]) << i;
  }
  skin.number.threshold = 0;  // the threshold is tested first
  EXPECT_EQ(NumberLinkColour(list[0], skin), qvl::RGB(3, 0, 0));
}

// An ID is written into the page's style as text, whatever it holds.
TEST(SkinRender, LinkColourStyleEscapesIds) {
  sl::SkinConfig skin = sl::SkinConfig::ThreadDefaults();
  skin.id.threshold = 2;
  std::vector<bbs::ResInfo> list(2);
  for (auto& res : list) {
    res.number = L"1";
    res.id = L"a\"]</style><script>x</script>{";
    res.idTotal = 2;
  }
  const std::wstring css = LinkColourStyle(list, skin);
  EXPECT_EQ(css.find(L"</style"), std::wstring::npos);
  EXPECT_EQ(css.find(L"<"), std::wstring::npos);
  // The space after each code ends the CSS escape. Without it, the colon's \3a followed by the
  // ID's own "a" would be read as the single code 3aa.
  EXPECT_NE(css.find(L"a.id\\3a a\\22 \\5d \\3c \\2f style\\3e "), std::wstring::npos);
  // One rule for an ID however many posts carry it.
  EXPECT_EQ(css.find(L"[class=\"id\\3a a"), css.rfind(L"[class=\"id\\3a a"));
}

TEST(ViewMenu, IdsOfBothProgramsAndPopupItems) {
  EXPECT_EQ(ViewMenu::Id(ViewMenu::kCopy, true), 33167);
  EXPECT_EQ(ViewMenu::Id(ViewMenu::kCopy, false), 32872);
  // Zero stands for a command that the chosen program does not have.
  EXPECT_EQ(ViewMenu::Id(ViewMenu::kReplyAnchorPane, true), 0);
  ViewMenu::Command c;
  ASSERT_TRUE(ViewMenu::FromId(32950, false, c));
  EXPECT_EQ(c, ViewMenu::kReplyAnchorPane);
  const auto popup = ViewMenu::Items(ViewMenu::kPopup, true);
  EXPECT_EQ(popup[1].text, L"全文コピー");
  EXPECT_EQ(popup.back().text, L"閉じる");
  EXPECT_EQ(ViewMenu::Items(ViewMenu::kAnchor, false).size(), 8u);
  EXPECT_EQ(ViewMenu::Items(ViewMenu::kAnchor, true).size(), 7u);
}

}  // namespace
