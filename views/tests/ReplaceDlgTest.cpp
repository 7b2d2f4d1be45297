/*
 * Drives the dialog of the replacement rules through its buttons, edits and list, and checks the
 * rule vector behind it. The page works on the fixture's vector itself: a click or a changed text
 * shows in rules at once, with no apply step between. So a test fills rules first, then calls
 * Make, acts on the page and reads both sides. The edits belong to the selected row, so a row is
 * selected or added before anything is typed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "board/engine/BoardControl.h"
#include "views/ReplaceDlg.h"
#include "views/TemplateListCtrl.h"
#include "platform/ui/DialogFit.h"
#include "platform/ui/PlainText.h"
#include "views/tests/ViewTestApp.h"

namespace replace_dlg_test {

// The fixture owns rules, so the vector outlives the page a test makes, which keeps writing to it.
// SetUp brings up the application object, which Qt needs before the first widget.
struct ReplaceDlgTest : ::testing::Test {
  void SetUp() override { ViewTestApp(); }
  std::vector<utl::ReplaceElement> rules;
  std::unique_ptr<CReplaceDlg> Make() {
    return std::make_unique<CReplaceDlg>(
        rules, [](utl::ReplaceElementList& list) { list.Assign(bbs::BoardControl::DefaultMessageRules()); });
  }
};

TEST_F(ReplaceDlgTest, EmptyListOpensDisabled) {
  auto page = Make();
  for (QWidget* w : std::initializer_list<QWidget*>{&page->DescEdit(), &page->RegexEdit(), &page->FormatEdit(),
                                                    &page->IcaseCheck()})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_FALSE(page->IcaseCheck().isChecked());
}

TEST_F(ReplaceDlgTest, AddEditsAndTheCaseColumn) {
  auto page = Make();
  page->AddButton().click();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_TRUE(rules[0].enable);
  EXPECT_TRUE(page->ListCtrl().CellChecked(0));
  // Column 4 shows icase as a sign, × for off and ○ for on.
  EXPECT_EQ(page->ListCtrl().CellText(0, 4), QStringLiteral("×"));
  EXPECT_TRUE(page->DescEdit().isEnabled());
  page->DescEdit().setText(QStringLiteral("説明"));
  page->RegexEdit().setText(QStringLiteral("a(b)"));
  page->FormatEdit().setText(QStringLiteral("$1"));
  page->IcaseCheck().click();
  EXPECT_EQ(rules[0].desc, L"説明");
  EXPECT_EQ(rules[0].regex, L"a(b)");
  EXPECT_EQ(rules[0].format, L"$1");
  EXPECT_TRUE(rules[0].icase);
  EXPECT_EQ(page->ListCtrl().CellText(0, 4), QStringLiteral("○"));
  page->ListCtrl().ClickCheck(0);
  EXPECT_FALSE(rules[0].enable);
}

TEST_F(ReplaceDlgTest, BrokenPatternIsRefusedAndTheGoodOneKept) {
  rules = {{true, L"d", L"ok", L""}};
  auto page = Make();
  page->ListCtrl().Select(0);
  // An open group, an open class, a range with its minimum 2 above its maximum 1, and a repeat of
  // nothing. The rule still reads ok after each, so a half-typed pattern does not replace the last
  // good one.
  for (const char* bad : {"(", "[a-", "a{2,1}", "*"}) {
    page->RegexEdit().setText(QString::fromUtf8(bad));
    EXPECT_EQ(rules[0].regex, L"ok") << bad;
    // The page is not shown here, so isVisible would be false either way; isHidden tells whether
    // the label itself is hidden.
    EXPECT_FALSE(page->PatternError().isHidden()) << bad;
    EXPECT_TRUE(page->PatternError().text().startsWith(QStringLiteral("正規表現が正しくないため保存していません"))) << bad;
  }
  page->RegexEdit().setText(QStringLiteral("(あ)"));
  EXPECT_EQ(rules[0].regex, L"(あ)");
  EXPECT_TRUE(page->PatternError().isHidden());
}

TEST_F(ReplaceDlgTest, DuplicateAppendsAndDefaultsReplaceTheList) {
  rules = {{true, L"1", L"a", L""}, {true, L"2", L"b", L""}, {false, L"3", L"c", L""}};
  auto page = Make();
  page->ListCtrl().Select(0);
  page->DuplicateButton().click();
  ASSERT_EQ(rules.size(), 4u);
  // The copy of row 0 goes to the end, index 3, instead of next to its source, and becomes the
  // selected row.
  EXPECT_EQ(rules[3].desc, L"1");
  EXPECT_EQ(rules[1].desc, L"2");
  EXPECT_EQ(page->ListCtrl().Selected(), 3);
  EXPECT_EQ(page->DescEdit().text(), QStringLiteral("1"));
  page->DownButton().click();  // the last row
  EXPECT_EQ(page->ListCtrl().Selected(), 3);
  page->DefaultButton().click();
  const auto defaults = bbs::BoardControl::DefaultMessageRules();
  ASSERT_EQ(rules.size(), defaults.size());
  EXPECT_EQ(rules[0].regex, defaults[0].regex);
  // Replacing the list moves the selection from row 3 to row 0, and the edits have to follow to
  // the new first rule.
  EXPECT_EQ(page->ListCtrl().Selected(), 0);
  EXPECT_EQ(page->ListCtrl().RowCount(), static_cast<int>(defaults.size()));
  EXPECT_EQ(page->RegexEdit().text(), qvl::ui::ToQString(defaults[0].regex));
}

// Where the screen has room a column is as wide as its longest text; a text too long for any
// screen leaves the list within it, and its cell's tool tip holds it whole.
TEST_F(ReplaceDlgTest, RuleColumnsFollowTheirTextsWithinTheRoomTheScreenHas) {
  const std::wstring tooLong(400, L'長');
  rules = {{true, L"画像リンクを短く表示する", L"^ttps?://画像\\.jp/(.+)$", L"[画像:$1]"},
           {true, L"全角の英数字を半角に", L"[Ａ-Ｚａ-ｚ０-９]", L"$&"},
           {false, L"名無し", L"^名無しさん$", L""}};
  struct Case {
    const char* what;
    bool withTooLong;
  };
  for (const Case c : {Case{"every text fits", false}, Case{"one text fits no screen", true}}) {
    SCOPED_TRACE(c.what);
    if (c.withTooLong) rules.push_back({true, tooLong, L"a", L"b"});
    // Made anew on each pass, after the fourth rule was added, so the widths come from the rules
    // of that pass.
    auto page = Make();
    page->resize(page->sizeHint());
    const CTemplateListCtrl& list = page->ListCtrl();
    const QFontMetrics metrics(list.font());
    const int room = qvl::ui::DialogFit::RoomOnScreen(*page).width();
    int total = 0;
    for (int column = 0; column < 5; ++column) total += list.columnWidth(column);
    EXPECT_LE(total, room);
    for (int row = 0; row < list.RowCount(); ++row)
      for (int column = 1; column < 5; ++column) {
        const QString text = list.CellText(row, column);
        if (c.withTooLong && row == list.RowCount() - 1 && column == 1) {
          EXPECT_LT(list.columnWidth(column), metrics.horizontalAdvance(text));
          EXPECT_EQ(list.model()->data(list.model()->index(row, column), Qt::ToolTipRole).toString(),
                    qvl::ui::ToolTipText(tooLong));
          continue;
        }
        if (c.withTooLong) continue;  // the others may give back too
        // Strictly wider, since a column exactly as wide as its text would leave nothing for the
        // cell's margins.
        EXPECT_GT(list.columnWidth(column), metrics.horizontalAdvance(text)) << row << "," << column << " " << text.toStdString();
      }
  }
}

}  // namespace
