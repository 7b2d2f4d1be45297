#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QPushButton;
class QTabWidget;
class QWidget;

namespace qvl::ui {
class DialogUnits;
}

// The template of a dialog of pages: its tab control (in dialog units) and OK and Cancel
// (50 x 14 units) below it at the right, a gap apart and a gap below the tab control.
struct TabbedDialogTemplate {
  QRect tabs;
  int buttonGap = 4;
  int buttonsBelow = 5;
};

// Places the tab control and the two buttons as the template does, except that the tab control
// grows where this desktop's fonts make a page or the row of tabs larger than the template
// gave them. The size the dialog then needs, with the template's margins of 7 units.
QSize LayoutTabbedDialog(const qvl::ui::DialogUnits& units, const TabbedDialogTemplate& layout, QTabWidget& tabs,
                         const std::vector<QWidget*>& pages, QPushButton& ok, QPushButton& cancel);
