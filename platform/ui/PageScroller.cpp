#include "platform/ui/PageScroller.h"

#include <QScrollBar>

#include "platform/ui/FieldWheelRule.h"

namespace qvl::ui {

PageScroller::PageScroller(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  // No stop of its own in the dialog's tab order: Tab goes from field to field, and the view
  // scrolls to the field that takes the focus.
  setFocusPolicy(Qt::NoFocus);
  FieldWheelRule::Install();
}

QSize PageScroller::sizeHint() const {
  const QWidget* page = widget();
  if (!page) return QScrollArea::sizeHint();
  const QSize whole = widgetResizable() ? page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize())
                                        : page->size();
  const int frame = 2 * frameWidth();
  return whole + QSize(frame, frame);
}

QSize PageScroller::minimumSizeHint() const {
  const int frame = 2 * frameWidth();
  return {frame, frame};
}

void PageScroller::ToTheStart() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

}  // namespace qvl::ui
