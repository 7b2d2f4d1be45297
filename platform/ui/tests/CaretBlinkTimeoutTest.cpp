#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

#include "platform/ui/CaretBlinkTimeout.h"
#include "platform/ui/tests/QtTestApp.h"
#include "testing/qt/ServeEventsUntil.h"

namespace {

using qvl::testing::ServeEventsUntil;

template <class Edit>
struct Counted : Edit {
  int paints = 0;
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    Edit::paintEvent(event);
  }
};

// A caret left alone blinks, then rests still once the quiet spell is over; a key typed into
// the window, or a click into another edit, makes it blink again, and it rests again later.
// Going away, the timeout leaves the platform's blinking as it was.
TEST(CaretBlinkTimeout, ACaretLeftAloneStopsBlinkingAndAKeyOrAClickWakesIt) {
  QtTestApp();
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash <= 0) GTEST_SKIP() << "carets do not blink on this platform";
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* line = new Counted<QLineEdit>;
  auto* plain = new Counted<QPlainTextEdit>;
  layout->addWidget(line);
  layout->addWidget(plain);
  window.show();
  window.activateWindow();
  line->setFocus();
  ASSERT_TRUE(ServeEventsUntil([&] { return line->hasFocus(); }));
  const std::unique_ptr<qvl::ui::CaretBlinkTimeout> timeout(qvl::ui::CaretBlinkTimeout::Install(1500));
  const auto restsStill = [&](int& paints) {
    if (!ServeEventsUntil([&] { return timeout->Resting(); })) return false;
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    paints = 0;
    // One redraw may show the caret that stays; no blink after it.
    return !ServeEventsUntil([&] { return paints > 1; }, std::chrono::milliseconds(2 * flash));
  };
  const auto blinks = [&](int& paints) {
    paints = 0;
    return ServeEventsUntil([&] { return paints >= 2; });
  };

  ASSERT_TRUE(blinks(line->paints));
  EXPECT_TRUE(restsStill(line->paints)) << "the caret still blinks";
  QTest::keyClick(window.windowHandle(), Qt::Key_A);  // to the window's focused edit
  EXPECT_EQ(line->text(), QStringLiteral("a"));
  EXPECT_FALSE(timeout->Resting());
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flash);
  EXPECT_TRUE(blinks(line->paints));
  EXPECT_TRUE(restsStill(line->paints));

  QTest::mouseClick(plain->viewport(), Qt::LeftButton);
  ASSERT_TRUE(ServeEventsUntil([&] { return plain->hasFocus(); }));
  EXPECT_FALSE(timeout->Resting());
  EXPECT_TRUE(blinks(plain->paints));
  EXPECT_TRUE(restsStill(plain->paints));
}

TEST(CaretBlinkTimeout, GoingAwayWhileRestingGivesTheBlinkingBack) {
  QtTestApp();
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash <= 0) GTEST_SKIP() << "carets do not blink on this platform";
  {
    const std::unique_ptr<qvl::ui::CaretBlinkTimeout> timeout(qvl::ui::CaretBlinkTimeout::Install(10));
    ASSERT_TRUE(ServeEventsUntil([&] { return timeout->Resting(); }));
  }
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flash);
}

}  // namespace
