// The board browser's option dialog as a user with a small screen meets it: on a 640 x 480 screen
// under openbox its pages scroll, and the wheel (xdotool's buttons 4 and 5) turned over a choice
// the user never clicked moves what scrolls round the choice and leaves the choice; OK ends it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/options/OptionDlg.h"
#include "common/options/OptionPage.h"
#include "platform/ui/DialogFit.h"
#include "platform/ui/PageScroller.h"
#include "platform/ui/tests/WheelTargets.h"
#include "testing/desktop/Desktop.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/main/TempDir.h"
#include "testing/qt/ServeEventsUntil.h"
#include "views/tests/ViewTestApp.h"

namespace {

namespace fs = std::filesystem;
using qvl::testing::ServeEventsUntil;

QPoint Middle(const QWidget& w) { return w.mapToGlobal(w.rect().center()); }
std::string At(const QPoint& p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); }

TEST(BrowserOptionWheel, OverAChoiceOfAScrolledPageTheWheelLeavesTheChoiceAndOkEndsTheDialog) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  Desktop& desktop = TheDesktop();
  ASSERT_TRUE(desktop.Ok()) << "no Xvfb with openbox";
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return desktop.Managed(); })) << "openbox does not manage the screen";
  ViewTestApp();
  qvl::testing::TempDir skins;
  fs::create_directories(skins / "標準");
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    COptionDlg dialog;
    dialog.SetSkinFolder(skins.path());
    bool moved = false, ran = false;
    QTimer::singleShot(0, &dialog, [&] {
      ran = true;
      if (!ServeEventsUntil([&] { return dialog.isActiveWindow(); })) return dialog.reject();
      ASSERT_TRUE(dialog.Fit().Scrolls()) << "the dialog fits the screen: its pages do not scroll";
      qvl::ui::PageScroller& view = dialog.PageView();
      const QRect sight(view.viewport()->mapToGlobal(QPoint(0, 0)), view.viewport()->size());
      // The first page whose choice in sight has something round it that can scroll down.
      QComboBox* choice = nullptr;
      for (const auto& entry : dialog.Pages()) {
        dialog.Tree().setCurrentItem(entry.item);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "a page opens at its top";
        if ((choice = ScrollingChoiceInSight(*entry.page->Window(), sight))) break;
      }
      ASSERT_NE(choice, nullptr) << "no page scrolls with a choice in sight";
      moved = WheelLeavesTheChoice(*choice, [](const QPoint& at) { TheDesktop().User().Do("mousemove " + At(at) + " click 5"); });
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("OK")) TheDesktop().User().Do("mousemove " + At(Middle(*button)) + " click 1");
    });
    QTimer::singleShot(60000, &dialog, [&dialog] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << "OK did not end it";
    EXPECT_TRUE(ran && moved);
  }
}

}  // namespace
