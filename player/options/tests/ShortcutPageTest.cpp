/*
 * Drives the shortcut page through its key box, modifier checks and gesture handlers, then
 * compares the stored bindings with what the list shows. The fixture fills the page's shortcuts
 * before Create, since the list rows are made from them there. The last test checks the
 * translation from Qt keys to Windows key codes on its own, without a page.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include "platform/ui/VirtualKey.h"
#include "player/options/OperationShortcutDlg.h"
#include "player/options/tests/PageTestUtil.h"

namespace shortcut_page_test {

using Binding = utl::ShortcutManager::Shortcut;

class ShortcutPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each entry is command, key, modifier mask and gesture. Row 0 holds Ctrl + S, row 1 only a
    // gesture, and row 2 modifiers without a key.
    page.shortcuts.shortcuts = {{100, 'S', 2, {}}, {101, 0, 0, {1, 4}}, {102, 0, 3, {}}};
    page.shortcuts.movement = 10;
    page.Create(&host);
  }
  // Must stay the first member: a QWidget cannot be constructed before the application exists.
  QApplication& app = OptionsTestApp();
  QWidget host;
  COperationShortcutDlg page;
  // A reference, so the checks see the page's edits as they happen.
  const std::vector<Binding>& b = page.shortcuts.shortcuts;
};

TEST_F(ShortcutPageTest, AKeyGivenToOneRowIsTakenFromTheOther) {
  EXPECT_FALSE(page.KeyBox()->isEnabled());  // nothing selected yet
  page.SelectRow(1);
  // S with mask 2 is row 0's combination, so a combination never stays on two rows.
  page.OnKeyBoxKey('S', 2);
  EXPECT_EQ(b[0].key, 0u);
  EXPECT_EQ(b[0].mod, 0u);
  EXPECT_EQ(b[1].key, 'S');
  EXPECT_EQ(page.List()->topLevelItem(1)->text(1), QStringLiteral("Ctrl + S"));
  EXPECT_EQ(page.List()->topLevelItem(0)->text(1), QString());
  EXPECT_TRUE(page.ModifierCheck(1)->isChecked());

  // 0x10 is the Shift key's own code. A modifier pressed alone must leave the binding as it was.
  page.OnKeyBoxKey(0x10, 1);  // Shift alone
  EXPECT_EQ(b[1].key, 'S');
  EXPECT_EQ(b[1].mod, 2u);
}

TEST(ShortcutPageNames, RowsShowTheCommandAndKeyNamesOfTheShortcutManager) {
  OptionsTestApp();
  QWidget host;
  COperationShortcutDlg page;
  page.shortcuts.shortcuts = {{32783, 0x20, 1, {}}, {32775, 0x21, 0, {3}}};
  page.Create(&host);
  EXPECT_EQ(page.List()->topLevelItem(0)->text(0), QStringLiteral("音量を上げる"));
  EXPECT_EQ(page.List()->topLevelItem(0)->text(1), QStringLiteral("Shift + Space"));
  EXPECT_EQ(page.List()->topLevelItem(1)->text(0), QStringLiteral("チャンネル再接続"));
  EXPECT_EQ(page.List()->topLevelItem(1)->text(1), QStringLiteral("PageUp"));
  EXPECT_EQ(page.List()->topLevelItem(1)->text(2), QStringLiteral("↑"));
  // A default page lists every bindable command by its name.
  COperationShortcutDlg defaults;
  defaults.Create(&host);
  // Asserted rather than expected, because topLevelItem returns null past the end and the loop
  // dereferences it. The count has to follow when bindable commands are added or removed.
  ASSERT_EQ(defaults.List()->topLevelItemCount(), 141);
  for (int i = 0; i < 141; ++i) EXPECT_NE(defaults.List()->topLevelItem(i)->text(0), QStringLiteral("Unknown")) << i;
}

TEST_F(ShortcutPageTest, ModifierChecksTakeTheCombinationAndKeyTextsFollowTheRules) {
  page.SelectRow(2);
  EXPECT_EQ(page.KeyBox()->text(), QStringLiteral("なし"));  // modifiers without a key
  EXPECT_EQ(page.List()->topLevelItem(2)->text(1), QString());
  page.SelectRow(1);
  page.OnKeyBoxKey('S', 0);
  // The click turns mask 0 into 2, so the conflict with row 0 arises from a modifier change and
  // not from a key press.
  page.ModifierCheck(1)->click();  // Ctrl: 'S' + Ctrl is row 0's
  EXPECT_EQ(b[0].key, 0u);
  EXPECT_EQ(b[1].mod, 2u);
  page.OnKeyClear();
  EXPECT_EQ(b[1].key, 0u);
  EXPECT_EQ(page.KeyBox()->text(), QStringLiteral("なし"));
  EXPECT_FALSE(page.ModifierCheck(1)->isChecked());
}

TEST_F(ShortcutPageTest, GesturesMoveBetweenRowsAndAClickEmptiesOne) {
  // A widget can only take focus once its window is shown, and the test is skipped where the
  // platform gives none.
  host.show();
  page.SelectRow(0);
  page.GestureBox()->setFocus();
  app.processEvents();
  if (!page.GestureBox()->hasFocus()) GTEST_SKIP() << "no focus on this platform";
  page.OnGestureDown({0, 0});
  // The fixture's distance is 10, so 15 to the left counts as a stroke. The next move goes 20 down
  // from there and adds the second, giving codes 1 and 4, which row 1 held until now.
  page.OnGestureMove({-15, 0});  // left, past 10
  page.OnGestureMove({-15, 20});  // down
  EXPECT_EQ(page.GestureBox()->text(), QStringLiteral("←↓"));
  page.OnGestureUp();
  EXPECT_EQ(b[0].gesture, (std::vector<int>{1, 4}));
  EXPECT_TRUE(b[1].gesture.empty());
  // Press and release without movement records no stroke, which empties the selected row's
  // gesture.
  page.OnGestureDown({5, 5});
  page.OnGestureUp();
  EXPECT_TRUE(b[0].gesture.empty());
}

TEST_F(ShortcutPageTest, AllDefaultRestoresTheDistanceAndAllClearEmptiesEverything) {
  page.OnAllClear();
  for (const Binding& binding : b) EXPECT_TRUE(binding.key == 0 && binding.mod == 0 && binding.gesture.empty());
  page.OnAllDefault();
  EXPECT_EQ(page.shortcuts.movement, 24);
  EXPECT_EQ(page.DistanceSpin()->value(), 24);
  EXPECT_EQ(b, utl::ShortcutManager().shortcuts);
  EXPECT_EQ(page.List()->topLevelItemCount(), 3);  // the rows stay as they were made
}

TEST(VirtualKey, QtKeysToWindowsCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    unsigned scan;
    unsigned vk;
  };
  const Case cases[] = {
      {Qt::Key_S, Qt::ControlModifier, 0, 'S'}, {Qt::Key_5, Qt::NoModifier, 0, '5'},
      {Qt::Key_F12, Qt::NoModifier, 0, 0x7B},    {Qt::Key_Enter, Qt::KeypadModifier, 0, 0x6C},
      {Qt::Key_5, Qt::KeypadModifier, 0, 0x65},  {Qt::Key_Left, Qt::NoModifier, 0, 0x25},
      {Qt::Key_Plus, Qt::ShiftModifier, 47, 0xBB},  // Shift+; on JP106
      {Qt::Key_Underscore, Qt::ShiftModifier, 97, 0xE2}, {Qt::Key_Minus, Qt::NoModifier, 0, 0xBD},
      {Qt::Key_unknown, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(qvl::ui::VirtualKeyOf(c.key, c.modifiers, c.scan), c.vk) << c.key;
  // Shift is 1 and Alt is 4, which makes 5; Ctrl is the 2 used in the tests above.
  EXPECT_EQ(qvl::ui::ModifierMaskOf(Qt::ShiftModifier | Qt::AltModifier), 5u);
}

}  // namespace
