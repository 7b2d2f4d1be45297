/*
 * Tests how the template combo box names, adds and deletes entries. The name of a new entry comes
 * from the line edit, so the tests set that text before AddTemplate; an empty or already used text
 * leads to a generated name. Names collects the stored names in the order of ForEachTemplate for
 * comparison.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "player/window/TemplateComboBox.h"
#include "platform/ui/tests/QtTestApp.h"

namespace preset_controls_test {

using Combo = CTemplateComboBox<int>;

std::vector<std::wstring> Names(const Combo& combo) {
  std::vector<std::wstring> names;
  combo.ForEachTemplate([&](const std::wstring& name, const std::shared_ptr<int>&) { names.push_back(name); });
  return names;
}

TEST(TemplateComboBox, NamesFromTheEditOrGenerated) {
  QtTestApp();
  Combo combo;
  combo.lineEdit()->setText(QStringLiteral("Dark"));
  combo.AddTemplate(std::make_shared<int>(1));
  // Clashes with "Dark" despite the case, so this entry becomes カスタム1 and the next one, from an
  // empty edit, カスタム2.
  combo.lineEdit()->setText(QStringLiteral("dARK"));  // taken in another case
  combo.AddTemplate(std::make_shared<int>(2));
  combo.lineEdit()->setText(QString());
  combo.AddTemplate(std::make_shared<int>(3));
  EXPECT_EQ(Names(combo), (std::vector<std::wstring>{L"Dark", L"カスタム1", L"カスタム2"}));
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(combo.currentText(), QStringLiteral("カスタム2"));
  ASSERT_TRUE(combo.GetSelected());
  EXPECT_EQ(*combo.GetSelected(), 3);
}

TEST(TemplateComboBox, AllGeneratedNamesTaken) {
  QtTestApp();
  Combo combo;
  // Uses up the 100 generated names. After that an unnamed add is dropped, while a typed free name
  // still goes in as entry 101.
  for (int i = 1; i <= 100; ++i) {
    combo.lineEdit()->setText(QString());
    combo.AddTemplate(std::make_shared<int>(i));
  }
  ASSERT_EQ(combo.count(), 100);
  combo.lineEdit()->setText(QString());
  combo.AddTemplate(std::make_shared<int>(0));
  EXPECT_EQ(combo.count(), 100);
  combo.lineEdit()->setText(QStringLiteral("free"));
  combo.AddTemplate(std::make_shared<int>(0));
  EXPECT_EQ(combo.count(), 101);
}

TEST(TemplateComboBox, DeleteKeepsThePosition) {
  QtTestApp();
  Combo combo;
  for (int i = 0; i < 3; ++i) {
    combo.lineEdit()->setText(QString());
    combo.AddTemplate(std::make_shared<int>(i));
  }
  combo.setCurrentIndex(1);
  combo.DeleteSelected();
  // Deleting index 1 of the values 0, 1, 2 moves value 2 into its place: the index stays and the
  // value changes.
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(*combo.GetSelected(), 2);
  combo.DeleteSelected();  // the last one
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_FALSE(combo.GetSelected());
  combo.DeleteSelected();  // nothing selected: nothing happens
  EXPECT_EQ(Names(combo), std::vector<std::wstring>{L"カスタム1"});
}

}  // namespace
