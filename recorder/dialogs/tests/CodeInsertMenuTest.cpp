/*
 * Tests inserting codes into a line edit, from the insertion itself to the menus that offer the
 * codes. Rows of the code menu become menu items, the dispatcher maps a triggered id back to its
 * code, and that code ends up at the caret. The last test puts the same items on a menu bar.
 */
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/CodeInsertMenu.h"

namespace {

using qvl::ui::FromQString;
using qvl::ui::ToQString;

TEST(InsertCodeAtCaret, ReplacesTheSelectionAndPutsTheCaretAfterTheCode) {
  QtTestApp();
  const struct {
    std::wstring text;
    int selectionStart;  // -1: no selection
    int caretOrLength;   // the caret without a selection, else the selection's length
    std::wstring code;
    std::wstring result;
    int caret;
  } cases[] = {
      {L"ab", -1, 1, L"$Y", L"a$Yb", 3},
      {L"ab", 0, 2, L"$Y", L"$Y", 2},
      {L"", -1, 0, L"$0", L"$0", 2},
      {L"abc", -1, 3, L"$$", L"abc$$", 5},
      {L"x{y}z", 1, 3, L"{}", L"x{}z", 3},
      {L"チャンネル", 2, 2, L"$1", L"チャ$1ル", 4},
  };
  // In "x{y}z" the selection starts at 1 and covers the 3 characters "{y}"; with "{}" in its place
  // the caret lands at 1 + 2 = 3.
  for (const auto& c : cases) {
    QLineEdit edit;
    edit.setText(ToQString(c.text));
    if (c.selectionStart < 0) {
      edit.setCursorPosition(c.caretOrLength);
    } else {
      edit.setSelection(c.selectionStart, c.caretOrLength);
    }
    int changes = 0;
    // Connected after setText, so only the insertion is counted: replacing a selection must arrive
    // as one change, not as a deletion and an insertion.
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });
    InsertCodeAtCaret(edit, c.code);
    EXPECT_EQ(FromQString(edit.text()), c.result) << c.text;
    EXPECT_EQ(edit.cursorPosition(), c.caret) << c.text;
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(changes, 1);
  }
}

TEST(PlayerCodeMenu, RowsShowCodeTabDescriptionAndInsertTheirCode) {
  QtTestApp();
  const auto& menu = PlayerCodeMenu();
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(CodeOfCommand(menu, 33105), L"$0");
  EXPECT_EQ(CodeOfCommand(menu, 33123), L"$I");
  EXPECT_EQ(CodeOfCommand(menu, 33209), L"$L");
  EXPECT_EQ(CodeOfCommand(menu, 33125), L"$x");
  EXPECT_EQ(CodeOfCommand(menu, 33131), L"$$");
  EXPECT_EQ(CodeOfCommand(menu, 33999), L"");

  const auto items = CodeMenuItems(menu);
  // Asserted rather than expected, because the checks below index up to 4.
  ASSERT_EQ(items.size(), 5u);  // three submenus, "$$", a separator
  EXPECT_EQ(items[0].text, L"YPの項目");
  EXPECT_EQ(items[0].children.size(), 19u);
  EXPECT_EQ(items[0].children[3].text, L"$3\tコンタクトURL");
  EXPECT_EQ(items[2].children.size(), 7u);
  EXPECT_EQ(items[3].text, L"$$\t$");
  EXPECT_TRUE(items[4].text.empty());
  EXPECT_EQ(items[4].id, 0);

  QLineEdit edit;
  qvl::ui::CommandDispatcher dispatcher;
  MapCodeCommands(dispatcher, menu, [&](const std::wstring& code) { InsertCodeAtCaret(edit, code); });
  std::unique_ptr<QMenu> built(qvl::ui::BuildMenu(items, &dispatcher, nullptr));
  // The first code leaves the caret behind "$1", so the second lands after it: "$1" followed by
  // "$$".
  qvl::ui::FindMenuAction(*built, 33106)->trigger();
  qvl::ui::FindMenuAction(*built, 33131)->trigger();
  EXPECT_EQ(FromQString(edit.text()), L"$1$$");
}

TEST(FillMenuBar, OneMenuPerPopup) {
  QtTestApp();
  QMenuBar bar;
  // Nothing is triggered in this test, so it passes no dispatcher.
  FillMenuBar(bar, CodeMenuItems(PlayerCodeMenu()), nullptr);
  // The top-level "$$" row is no pop-up and has no place on a bar.
  ASSERT_EQ(bar.actions().size(), 3);
  EXPECT_EQ(FromQString(bar.actions()[2]->text()), L"URL");
}

}  // namespace
