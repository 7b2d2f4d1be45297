// The option and display dialogs laid out for the room of a small screen and of a large one, in
// turn: within the room with OK and Cancel in sight, every page reachable, nothing on it smaller.
#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/tests/QtTestApp.h"
#include "platform/ui/tests/ShownWhole.h"
#include "recorder/dialogs/TabbedDialogFit.h"
#include "recorder/dialogs/tests/ShownDialogs.h"

namespace {

// What is wrong with the dialog at the size Fit gave it for the room, each as a text.
std::vector<std::string> Misfits(QDialog& dialog, TabbedDialogFit& fit, QSize room, QPushButton& ok,
                                 QPushButton& cancel, QTabWidget& tabs) {
  std::vector<std::string> wrong;
  const QSize size = fit.Fit(room);
  // As the dialog does on its showing: the display dialog has a fixed size.
  if (dialog.minimumSize() == dialog.maximumSize()) dialog.setFixedSize(size);
  else dialog.resize(size);
  QCoreApplication::processEvents();
  const auto text = [](QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
  if (size.width() > room.width() || size.height() > room.height()) wrong.push_back(text(size) + " in " + text(room));
  const QRect inside = dialog.rect();
  QScrollArea& pages = *fit.Scroller();
  for (QPushButton* button : {&ok, &cancel}) {
    const QRect at = button->geometry();
    if (!button->isVisible() || !inside.contains(at) || at.intersects(pages.geometry()))
      wrong.push_back(button->text().toStdString() + " out of sight");
  }
  if (ok.geometry().intersects(cancel.geometry())) wrong.push_back("OK over キャンセル");
  if (!inside.contains(pages.geometry())) wrong.push_back("the pages reach out of the dialog");
  // Every part of the tab control can be scrolled into sight.
  const QSize view = pages.viewport()->size();
  if (pages.horizontalScrollBar()->maximum() < tabs.width() - view.width() ||
      pages.verticalScrollBar()->maximum() < tabs.height() - view.height())
    wrong.push_back("the pages do not scroll to their ends");
  // A row of tabs is in sight: the tab control's own, or the dialog's in its place.
  QTabBar* row = fit.Scrolls() ? fit.TabRow() : tabs.tabBar();
  if (!row->isVisible() || row->count() != tabs.count()) wrong.push_back("no row of tabs in sight");
  if (fit.Scrolls() && !inside.contains(row->geometry())) wrong.push_back("the row of tabs reaches out of the dialog");
  for (const std::string& cut : CutControlsOfTabs(tabs)) wrong.push_back(cut);
  return wrong;
}

// Small, large, small again: a dialog opened on one screen and then on another.
void ChecksInTurn(QDialog& dialog, TabbedDialogFit& fit, QPushButton& ok, QPushButton& cancel, QTabWidget& tabs,
                  int percent) {
  const QSize natural = fit.NaturalSize();
  for (const QSize room : {QSize(620, 436), natural, QSize(1004, 724), QSize(620, 436)}) {
    const std::string at = std::to_string(percent) + "% " + std::to_string(room.width()) + "x" + std::to_string(room.height());
    EXPECT_EQ(Misfits(dialog, fit, room, ok, cancel, tabs), std::vector<std::string>{}) << at;
    const bool fits = natural.width() <= room.width() && natural.height() <= room.height();
    EXPECT_EQ(fit.Scrolls(), !fits) << at;
    if (fits) {
      EXPECT_EQ(dialog.size(), natural) << at;
      EXPECT_FALSE(fit.TabRow()->isVisible()) << at;
      EXPECT_FALSE(fit.Scroller()->horizontalScrollBar()->isVisible()) << at;
      EXPECT_FALSE(fit.Scroller()->verticalScrollBar()->isVisible()) << at;
    } else {
      // The dialog's row of tabs and the tab control's pages go together.
      fit.TabRow()->setCurrentIndex(tabs.count() - 1);
      EXPECT_EQ(tabs.currentIndex(), tabs.count() - 1) << at;
      tabs.setCurrentIndex(1);
      EXPECT_EQ(fit.TabRow()->currentIndex(), 1) << at;
    }
  }
}

TEST(DialogFit, TheOptionDialogFitsASmallScreenAndKeepsItsSizeOnALargeOne) {
  QtTestApp();
  AtTheDesktopsFontAndALargerOne([](int percent) {
    ShownOptionDialog opened;
    CAllConfigDlg& dialog = opened.dialog;
    QPushButton& ok = *dialog.findChild<QPushButton*>("1");
    QPushButton& cancel = *dialog.findChild<QPushButton*>("2");
    ChecksInTurn(dialog, dialog.Fit(), ok, cancel, *dialog.Tabs(), percent);
    // Made smaller by hand its pages scroll, and larger again they do not.
    for (const QSize size : {QSize(500, 380), dialog.Fit().NaturalSize() + QSize(40, 30)}) {
      dialog.resize(size);
      QCoreApplication::processEvents();
      EXPECT_EQ(dialog.Fit().Scrolls(), size.width() < dialog.Fit().NaturalSize().width()) << percent;
      EXPECT_TRUE(dialog.rect().contains(ok.geometry()) && dialog.rect().contains(cancel.geometry())) << percent;
      EXPECT_TRUE(dialog.rect().contains(dialog.Fit().Scroller()->geometry())) << percent;
    }
    // A resize keeps the place the pages were scrolled to; a new showing starts at their top.
    dialog.resize(500, 380);
    QCoreApplication::processEvents();
    QScrollBar& down = *dialog.Fit().Scroller()->verticalScrollBar();
    down.setValue(down.maximum());
    dialog.resize(520, 390);
    QCoreApplication::processEvents();
    EXPECT_GT(down.value(), 0) << percent;
    EXPECT_EQ(down.value(), down.maximum()) << percent;
    dialog.hide();
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(down.value(), 0) << percent;
  });
}

TEST(DialogFit, TheDisplayDialogFitsASmallScreenAndKeepsItsSizeOnALargeOne) {
  QtTestApp();
  AtTheDesktopsFontAndALargerOne([](int percent) {
    ShownDisplayDialog opened;
    CVisualDlg& dialog = opened.dialog;
    ChecksInTurn(dialog, dialog.Fit(), *dialog.OkButton(), *dialog.CancelButton(), *dialog.Tabs(), percent);
  });
}

}  // namespace
