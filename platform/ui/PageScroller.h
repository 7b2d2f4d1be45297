#pragma once

#include <QScrollArea>

namespace qvl::ui {

// The view a dialog's pages lie in: the page whole where the dialog has the room for it, scrolled
// where the dialog is smaller. A wheel turned over a field of the page that lacks the keyboard
// focus scrolls the page (FieldWheelRule); the owner starts each page at its top.
class PageScroller : public QScrollArea {
public:
  explicit PageScroller(QWidget* parent = nullptr);

  // The page whole, however large: a dialog's layout asks this much for its pages.
  QSize sizeHint() const override;
  // A dialog may be smaller than its page.
  QSize minimumSizeHint() const override;
  // Scrolled back to the page's top left.
  void ToTheStart();
};

}  // namespace qvl::ui
