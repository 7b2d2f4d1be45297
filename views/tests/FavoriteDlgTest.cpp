/*
 * Drives the favourites dialog through its own buttons, list and edits, and checks that its links
 * follow at once. The list's selection ties these together: the edits show the selected row, and
 * with none selected they are disabled.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "views/FavoriteDlg.h"
#include "views/TemplateListCtrl.h"
#include "views/tests/ViewTestApp.h"

namespace favorite_dlg_test {

struct FavoriteDlgTest : ::testing::Test {
  // Declared before dlg because members are built in this order, and a widget needs the
  // application object first.
  QApplication& app = ViewTestApp();
  void Open(std::vector<bbs::Link> links) {
    // The links go in before the dialog is shown, and the tests expect filled controls right
    // after.
    dlg.links = std::move(links);
    dlg.show();
  }
  CFavoriteDlg dlg;
};

TEST_F(FavoriteDlgTest, EmptyListOpensDisabledAndAddEnablesTheEdits) {
  Open({});
  EXPECT_FALSE(dlg.TitleEdit().isEnabled());
  EXPECT_FALSE(dlg.UrlEdit().isEnabled());
  dlg.AddButton().click();
  ASSERT_EQ(dlg.links.size(), 1u);
  EXPECT_EQ(dlg.links[0], bbs::Link{});
  EXPECT_EQ(dlg.ListCtrl().Selected(), 0);
  EXPECT_TRUE(dlg.TitleEdit().isEnabled());
  EXPECT_TRUE(dlg.UrlEdit().text().isEmpty());
}

TEST_F(FavoriteDlgTest, TypingEditsTheSelectedRowAtOnce) {
  Open({{L"一", L"http://a/"}, {L"二", L"http://b/"}});
  EXPECT_EQ(dlg.TitleEdit().text(), QStringLiteral("一"));
  dlg.ListCtrl().Select(1);
  EXPECT_EQ(dlg.UrlEdit().text(), QStringLiteral("http://b/"));
  // Markup and an ampersand have to come back as plain text, in the link and in the cell.
  dlg.TitleEdit().setText(QStringLiteral("<b>&三</b>"));
  EXPECT_EQ(dlg.links[1].title, L"<b>&三</b>");
  EXPECT_EQ(dlg.ListCtrl().CellText(1, 0), QStringLiteral("<b>&三</b>"));
  dlg.UrlEdit().setText(QStringLiteral("http://c/"));
  EXPECT_EQ(dlg.links[1].url, L"http://c/");
  EXPECT_EQ(dlg.links[0].title, L"一");
}

TEST_F(FavoriteDlgTest, MovesAndDeletes) {
  Open({{L"a", L"1"}, {L"b", L"2"}, {L"c", L"3"}});
  dlg.UpButton().click();  // first row up: nothing
  EXPECT_EQ(dlg.links[0].title, L"a");
  dlg.DownButton().click();
  EXPECT_EQ(dlg.links[1].title, L"a");
  EXPECT_EQ(dlg.ListCtrl().Selected(), 1);
  dlg.ListCtrl().Select(2);
  dlg.DownButton().click();  // last row down: nothing
  EXPECT_EQ(dlg.links[2].title, L"c");
  dlg.DeleteButton().click();
  ASSERT_EQ(dlg.links.size(), 2u);
  // The last row had none below to take its place, so nothing stays selected.
  EXPECT_EQ(dlg.ListCtrl().Selected(), -1);
  EXPECT_FALSE(dlg.TitleEdit().isEnabled());
  dlg.ListCtrl().Select(0);
  dlg.DeleteButton().click();
  // After b goes, a moves up into row 0 and is selected.
  EXPECT_EQ(dlg.ListCtrl().Selected(), 0);
  EXPECT_EQ(dlg.TitleEdit().text(), QStringLiteral("a"));
  dlg.DeleteButton().click();
  EXPECT_TRUE(dlg.links.empty());
  EXPECT_FALSE(dlg.TitleEdit().isEnabled());
  EXPECT_TRUE(dlg.TitleEdit().text().isEmpty());
}

TEST_F(FavoriteDlgTest, CancelLeavesTheCallersList) {
  const std::vector<bbs::Link> favourites{{L"a", L"1"}};
  // Open takes its list by value, so the dialog edits a copy.
  Open(favourites);
  dlg.TitleEdit().setText(QStringLiteral("x"));
  dlg.AddButton().click();
  dlg.reject();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(favourites.size(), 1u);
  EXPECT_EQ(favourites[0].title, L"a");
}

}  // namespace
