/*
 * Exercises the property grid through the editor widgets a user would touch, and compares what
 * they show with the value the item holds. The fixture gives each test a fresh grid with one
 * group, to which the test adds its items; most tests then change an editor or call a setter and
 * check that the other side followed. The pickers behind the buttons are set on the class and not
 * on a grid, so the test that replaces them puts them back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/ui/PropertyGrid.h"
#include "platform/ui/PropertyItem.h"
#include "platform/ui/tests/QtTestApp.h"

using namespace qvl::ui;

namespace property_grid_test {

class PropertyGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    grid.SetBoolLabels(L"有効", L"無効");
    group = PropertyItem::Group(L"全般");
    grid.AddProperty(group);
  }
  PropertyItem* AddNumber(int value, int minimum, int maximum) {
    auto* item = PropertyItem::Number(L"n", value, L"");
    item->SetRange(minimum, maximum);
    group->AddSubItem(item);
    return item;
  }
  // Has to stay above grid: members are built in this order and before SetUp runs, and a widget
  // cannot be created without the application.
  QApplication& app = QtTestApp();
  PropertyGrid grid;
  PropertyItem* group = nullptr;
};

TEST_F(PropertyGridTest, NumberEditClampsTypedTextToTheRange) {
  // The item holds a number inside its range at every change; the text shows the upper bound at
  // once and the lower one when editing ends, so a number can still be typed digit by digit.
  struct Case {
    int minimum, maximum;
    // Set as the whole text at once, not key by key.
    const char* typed;
    const char* shown;  // while editing
    // Expected both while editing and after it, so the item is never seen out of range even when
    // the text still is: in 5..999 a typed 1 shows 1 but already counts as 5.
    int value;
    const char* finished;  // once editing ends
  };
  const Case cases[] = {
      {1000, 600000, "", "", 1000, "1000"},                          // clearing crosses the lower bound
      {1000, 600000, "6000001", "600000", 600000, "600000"},         // a seventh digit crosses the upper one
      {0, 100, "700", "100", 100, "100"},
      {0, 100, "", "", 0, "0"},                                      // no bound crossed: reads 0
      {0, 2147483647, "99999999999", "2147483647", 2147483647, "2147483647"},
      {0, 100, "42", "42", 42, "42"},
      {5, 999, "1", "1", 5, "5"},                                    // on the way to 10..49
      {5, 999, "12", "12", 12, "12"},
  };
  for (const Case& c : cases) {
    PropertyItem* item = AddNumber(50000, c.minimum, c.maximum);
    auto* edit = qobject_cast<QLineEdit*>(item->Editor());
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->text().toStdString(), c.shown) << c.typed;
    EXPECT_EQ(item->NumberValue(), c.value) << c.typed;
    // setText does not emit this signal, so the end of editing is played by hand.
    emit edit->editingFinished();
    EXPECT_EQ(edit->text().toStdString(), c.finished) << c.typed;
    EXPECT_EQ(item->NumberValue(), c.value) << c.typed;
  }
}

// A plain dependent is enabled while the check is on, an inverted one while it is off. The check
// starts off, so at first only the inverted item is enabled.
TEST_F(PropertyGridTest, CheckDependentsFollowTheValueAndTheirInvertFlag) {
  auto* check = PropertyItem::Bool(L"c", false, L"");
  auto* plain = PropertyItem::Text(L"a", L"x", L"");
  auto* inverted = PropertyItem::Text(L"b", L"y", L"");
  group->AddSubItem(check);
  group->AddSubItem(plain);
  group->AddSubItem(inverted);
  EXPECT_FALSE(check->AddDependent(plain, false));
  check->AddDependent(inverted, true);
  check->AddDependent(inverted, false);  // the first flag stays
  EXPECT_FALSE(plain->IsEnabled());
  EXPECT_TRUE(inverted->IsEnabled());
  auto* box = check->Editor()->findChild<QCheckBox*>();
  // Goes through the box as a user's click does; the item's value and both dependents must follow.
  box->click();
  EXPECT_TRUE(check->BoolValue());
  EXPECT_TRUE(plain->IsEnabled());
  EXPECT_FALSE(inverted->IsEnabled());
  EXPECT_FALSE(inverted->Editor()->isEnabled());
  // Setting the value from code must reach the dependents and the label just as a click does.
  check->SetBoolValue(false);  // a reload
  EXPECT_FALSE(plain->IsEnabled());
  EXPECT_EQ(check->Editor()->findChild<QLabel*>()->text().toStdWString(), L"無効");
}

TEST_F(PropertyGridTest, ChoiceShowsEmptyForAnUnknownNumberAndRefusesDuplicates) {
  auto* combo = PropertyItem::Choice(L"w", 7, L"");
  group->AddSubItem(combo);
  EXPECT_TRUE(combo->AddChoice(L"なし", -1));
  EXPECT_TRUE(combo->AddChoice(L"音量変更", 0));
  // Refused because of its text, though the number 5 is new; the list stays at two.
  EXPECT_FALSE(combo->AddChoice(L"音量変更", 5));
  EXPECT_EQ(combo->Choices().size(), 2u);
  // The item holds 7 while the choices stand for -1 and 0, so nothing is selected.
  EXPECT_EQ(combo->ChoiceText(), L"");
  EXPECT_EQ(qobject_cast<QComboBox*>(combo->Editor())->currentIndex(), -1);
  EXPECT_EQ(combo->NumberValue(), 7);  // kept until a choice is picked
  // An unknown text is refused and leaves the number alone.
  EXPECT_FALSE(combo->SelectChoice(L"シーク"));
  EXPECT_EQ(combo->NumberValue(), 7);
  // Index 0 is なし, whose number is -1; this is the item's value, not the combo box's index for no
  // selection.
  qobject_cast<QComboBox*>(combo->Editor())->setCurrentIndex(0);
  EXPECT_EQ(combo->NumberValue(), -1);
}

// Unticking the name only disables the editor; the number 20000 survives, so ticking it again need
// not restore anything.
TEST_F(PropertyGridTest, NameCheckGreysTheValueAndKeepsIt) {
  auto* item = PropertyItem::Number(L"t", 20000, L"");
  item->SetNameCheck(true);
  group->AddSubItem(item);
  EXPECT_TRUE(item->Editor()->isEnabled());
  item->setCheckState(0, Qt::Unchecked);  // what a click on the name's box does
  EXPECT_FALSE(item->Check());
  EXPECT_FALSE(item->Editor()->isEnabled());
  EXPECT_EQ(item->NumberValue(), 20000);
}

TEST_F(PropertyGridTest, ButtonsUseThePickersAndFindByData) {
  PropertyGrid::Pickers pickers;
  // Stand in for the dialogs, which would block the test: the colour picker always answers
  // 0x123456, the folder picker answers nothing, as when cancelled.
  pickers.color = [](QWidget*, qvl::COLORREF) { return std::optional<qvl::COLORREF>(0x123456); };
  pickers.folder = [](QWidget*, const std::wstring&, const std::wstring&) { return std::optional<std::wstring>(); };
  PropertyGrid::SetPickers(pickers);
  auto* color = PropertyItem::Color(L"c", 0, L"");
  auto* folder = PropertyItem::Folder(L"f", L"snapshot", L"t", L"");
  color->SetData(3);
  folder->SetData(4);
  group->AddSubItem(color);
  group->AddSubItem(folder);
  int changes = 0;
  grid.onPropertyChanged = [&](PropertyItem*) { ++changes; };
  qobject_cast<QPushButton*>(color->Editor())->click();
  folder->ClickButton();  // cancelled
  EXPECT_EQ(color->ColorValue(), 0x123456u);
  EXPECT_EQ(folder->TextValue(), L"snapshot");
  // Only the colour counts; a cancelled picker neither changes the text nor reports a change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(grid.FindItemByData(4), folder);
  EXPECT_EQ(grid.FindItemByData(9), nullptr);
  // The pickers are shared by the whole class, so the fakes would otherwise reach later tests.
  PropertyGrid::SetPickers({});
}

// Markup in a name must appear as typed and not as bold text; the name comes first, then the
// description with each \r\n turned into \n.
TEST_F(PropertyGridTest, DescriptionAreaShowsTheCurrentItemAsPlainText) {
  auto* item = PropertyItem::Text(L"<b>名前</b>", L"", L"一行目\r\n二行目");
  group->AddSubItem(item);
  grid.SetCurrentItem(item);
  EXPECT_EQ(grid.DescriptionText(), L"<b>名前</b>\n一行目\n二行目");
  grid.SetDescriptionVisible(false);
  EXPECT_FALSE(grid.IsDescriptionVisible());
}

}  // namespace
