#pragma once

#include <QRect>
#include <QSize>

#include <vector>

#include "platform/ui/PageScroller.h"
#include "recorder/dialogs/TabbedDialogLayout.h"

class QDialog;
class QPushButton;
class QTabBar;
class QTabWidget;
class QWidget;

// A dialog of pages laid out for the screen it opens on. Where the template's layout
// (LayoutTabbedDialog) fits, the dialog has it. On a smaller screen the dialog takes the room
// there is: a row of tabs of its own stays at the top, the pages scroll below it, and OK and
// Cancel keep their place at the bottom right; nothing on a page is made smaller. Each page
// opens at its top; the wheel over a field without the focus scrolls the page.
class TabbedDialogFit {
 public:
  TabbedDialogFit(QDialog& dialog, const qvl::ui::DialogUnits& units, const TabbedDialogTemplate& layout,
                  QTabWidget& tabs, const std::vector<QWidget*>& pages, QPushButton& ok, QPushButton& cancel);

  // The template's size with this desktop's fonts.
  QSize NaturalSize() const { return natural_; }
  // Lays the dialog out for the room its client area has; the size it then needs. From the start,
  // the pages are scrolled to their top left (a showing), else they keep their place (a resize).
  QSize Fit(QSize room, bool fromTheStart = false);
  bool Scrolls() const { return scrolls_; }
  qvl::ui::PageScroller* Scroller() const { return scroller_; }
  // The keyboard's round of the dialog: the fields of the current page in their order, the row
  // of tabs (one stop; its scroll arrows are none), then OK, キャンセル and the dialog's other
  // controls, and round again. Step moves the focus one stop on (or back), as Tab does; what the
  // dialog's focusNextPrevChild calls.
  bool Step(bool next);
  // The row of tabs takes the focus, as a dialog of tabs opens with it (a showing; another page
  // chosen under the focused field).
  void FocusTabRow();
  QTabBar* TabRow() const { return row_; }

 private:
  std::vector<QWidget*> Stops() const;

  QDialog& dialog_;
  QTabWidget& tabs_;
  QPushButton& ok_;
  QPushButton& cancel_;
  qvl::ui::PageScroller* scroller_ = nullptr;
  QTabBar* row_ = nullptr;
  QSize natural_;
  QRect tabRect_;
  QRect okRect_;
  QRect cancelRect_;
  int marginX_ = 0;
  bool scrolls_ = false;
};
