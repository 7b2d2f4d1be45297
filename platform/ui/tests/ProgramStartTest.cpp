/*
 * Checks that the texts Qt itself brings, in edit menus, standard buttons and the file dialog,
 * read Japanese once ProgramStart::AfterApplication has run. The fixture makes that call before
 * each test and takes the translators out again afterwards, because the application object
 * outlives the test. The widgets are created inside the tests, after the translation is in place,
 * and so pick up their texts from it.
 */
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/ui/ProgramStart.h"
#include "platform/ui/tests/QtTestApp.h"
#include "testing/qt/ContextMenuTexts.h"

namespace {

// Qt's translation for the test only: the other tests of this program read Qt's own texts.
class JapaneseQt : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    // Only kept here; each test asserts it first, so a missing translation file is reported by
    // name and not as a row of wrong texts.
    loaded_ = qvl::ui::ProgramStart::AfterApplication();
  }
  void TearDown() override {
    // Finds translators that are children of the application. The list is a separate copy, so
    // deleting them while walking it does not disturb the loop.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
  bool loaded_ = false;
};

const QStringList kEditMenu{QStringLiteral("元に戻す"), QStringLiteral("やり直す"), QStringLiteral("切り取り"),
                            QStringLiteral("コピー"), QStringLiteral("貼り付け"), QStringLiteral("削除"),
                            QStringLiteral("すべてを選択")};

TEST_F(JapaneseQt, EditFieldsMenusReadJapaneseWhateverTheLocale) {
  ASSERT_TRUE(loaded_) << "qtbase_ja.qm (qt6-translations-l10n) is not installed";
  // The locale of a user who never set one.
  QLocale::setDefault(QLocale::c());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* line = new QLineEdit(QStringLiteral("テキスト"), &window);
  auto* plain = new QPlainTextEdit(QStringLiteral("本文"), &window);
  layout->addWidget(line);
  layout->addWidget(plain);
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The plain text edit is a scroll area whose text lives in its viewport, so that is the widget
  // asked for a menu.
  for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(plain->viewport())}) {
    const QStringList texts = qvl::testing::ContextMenuTexts(*field);
    // Whole entries must match, but the menu may hold others besides.
    for (const QString& expected : kEditMenu) EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not in " << texts.join(u'|').toStdString();
  }
}

TEST_F(JapaneseQt, StandardButtonsAndTheFileDialogReadJapanese) {
  ASSERT_TRUE(loaded_) << "qtbase_ja.qm (qt6-translations-l10n) is not installed";
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Drops the mnemonic: a text such as キャンセル(&C) is reduced to キャンセル.
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).section(u'(', 0, 0), QStringLiteral("キャンセル"));

  // The picker of the 参照 buttons: Qt's own dialog.
  QFileDialog dialog;
  // A native dialog would not be built from Qt widgets, and there would be no button box to find.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QStringList texts;
  for (QAbstractButton* b : buttons->buttons()) texts << b->text().remove(QLatin1Char('&'));
  // The filter matches parts of a text, so a mnemonic left in brackets does no harm; exactly one
  // button may match.
  EXPECT_TRUE(texts.filter(QStringLiteral("キャンセル")).size() == 1) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.filter(QStringLiteral("開く")).size() == 1) << texts.join(u'|').toStdString();
}

}  // namespace
