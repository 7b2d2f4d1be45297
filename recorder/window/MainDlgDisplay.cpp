// The display settings applied to the main window: fonts of the strips, the information bars
// and the status bar, the look of the lists, multi-line strips.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"

void CMainDlg::ApplyDisplaySettings(int dpi) {
  const auto& s = app_.settings;
  if (dpi <= 0) {
    const QScreen* on = screen();
    dpi = on ? static_cast<int>(on->logicalDotsPerInchY() + 0.5) : 96;
    if (dpi <= 0) dpi = 96;
  }
  fonts_ = DisplayFonts::FromSettings(s, dpi, QApplication::font());
  tabs_->setFont(fonts_.main);
  if (ypStrip_) ypStrip_->setFont(fonts_.channel);
  if (filterStrip_) filterStrip_->setFont(fonts_.favorite);
  for (const auto& bar : infoBars) {
    if (bar) bar->setFont(fonts_.info);
  }
  statusBar()->setFont(fonts_.status);
  for (QLabel* pane : panes_) pane->setFont(fonts_.status);
  if (applyListLook) applyListLook(ListLook::FromSettings(s), fonts_.list, fonts_.header);
}

void CMainDlg::ApplyTabStyles() {
  const auto& s = app_.settings;
  const std::array<std::pair<QTabBar*, bool>, 3> strips{{{tabs_, s.menuMultilineMain != 0},
                                                         {ypStrip_.data(), s.menuMultilineChannel != 0},
                                                         {filterStrip_.data(), s.menuMultilineFavorite != 0}}};
  for (const auto& [strip, multiLine] : strips) {
    if (!strip) continue;
    // Qt's strip keeps one row: "multi-line" shows every tab at once, captions shortened to
    // fit, where the single-line strip scrolls with arrows.
    strip->setUsesScrollButtons(!multiLine);
    strip->setElideMode(multiLine ? Qt::ElideRight : Qt::ElideNone);
  }
}
