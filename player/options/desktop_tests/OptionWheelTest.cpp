// The player's option dialog as a user with a small screen meets it: on a 640 x 480 screen under
// openbox its pages scroll, and the wheel (xdotool's buttons 4 and 5) turned over a choice the
// user never clicked moves what scrolls round it (the page, or the grid it lies in) and leaves
// the choice; OK then keeps the settings as they were. Another page opens at its top.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/options/OptionPage.h"
#include "platform/ui/DialogFit.h"
#include "platform/ui/PageScroller.h"
#include "platform/ui/tests/WheelTargets.h"
#include "player/options/OptionDlg.h"
#include "player/options/tests/PageTestUtil.h"
#include "testing/desktop/Desktop.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/main/TempDir.h"
#include "testing/qt/ServeEventsUntil.h"

namespace option_wheel_test {

namespace fs = std::filesystem;
using qvl::testing::ServeEventsUntil;

QPoint Middle(const QWidget& w) { return w.mapToGlobal(w.rect().center()); }
std::string At(const QPoint& p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); }

// What the settings save to, as text.
std::string Saved(const sl::PlayerConfig& config, const fs::path& folder) {
  fs::create_directories(folder);
  EXPECT_TRUE(config.Save(folder));
  std::ifstream file(sl::PlayerConfig::FilePath(folder));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(OptionWheel, OverAChoiceOfAScrolledPageTheWheelMovesThePageAndOkKeepsTheChoice) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  Desktop& desktop = TheDesktop();
  ASSERT_TRUE(desktop.Ok()) << "no Xvfb with openbox";
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return desktop.Managed(); })) << "openbox does not manage the screen";
  OptionsTestApp();
  qvl::testing::TempDir dir;
  const fs::path folder = dir.path() / "設定" / "プレーヤー";
  sl::PlayerConfig live;
  const std::string before = Saved(live, dir.path() / "前");

  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    COptionDlg dialog(live, folder);
    bool moved = false, ran = false;
    QTimer::singleShot(0, &dialog, [&] {
      ran = true;
      if (!ServeEventsUntil([&] { return dialog.isActiveWindow(); })) return dialog.reject();
      qvl::ui::PageScroller& view = dialog.PageView();
      const QRect sight(view.viewport()->mapToGlobal(QPoint(0, 0)), view.viewport()->size());
      ASSERT_TRUE(dialog.Fit().Scrolls()) << "the dialog fits the screen: its pages do not scroll";
      // The first page, in tree order, whose view scrolls with a choice in sight.
      QComboBox* choice = nullptr;
      for (const OptionPageEntry& entry : dialog.Pages()) {
        if (!entry.page) continue;
        dialog.Tree()->setCurrentItem(entry.item);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "a page opens at its top";
        if ((choice = ScrollingChoiceInSight(*entry.page->Window(), sight))) break;
      }
      ASSERT_NE(choice, nullptr) << "no page scrolls with a choice in sight";
      moved = WheelLeavesTheChoice(*choice, [](const QPoint& at) { TheDesktop().User().Do("mousemove " + At(at) + " click 5"); });
      QPushButton* ok = nullptr;
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("OK")) ok = button;
      ASSERT_NE(ok, nullptr);
      TheDesktop().User().Do("mousemove " + At(Middle(*ok)) + " click 1");
    });
    // A step cut short by a failed check leaves the dialog open: it ends so the test goes on.
    QTimer::singleShot(60000, &dialog, [&dialog] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << "OK did not end it";
    EXPECT_TRUE(ran && moved);
    EXPECT_EQ(Saved(dialog.Config(), dir.path() / ("後" + std::to_string(opening))), before) << "OK saved a changed setting";
  }
}

}  // namespace option_wheel_test
