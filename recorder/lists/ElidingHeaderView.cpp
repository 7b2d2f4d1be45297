/*
 * Shortens a header caption to its section's label width before the style draws it. The base call
 * comes first because it supplies the text and the state read below.
 */
#include "recorder/lists/ElidingHeaderView.h"

#include <QStyle>
#include <QStyleOptionHeader>

ElidingHeaderView::ElidingHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void ElidingHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  if (textElideMode() == Qt::ElideNone) return;
  QStyleOptionHeader section = *option;
  // The label is measured on a copy, so the caller's option keeps its own rectangle.
  section.rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
  const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this);
  QFont font = this->font();
  // A highlighted section's caption is drawn bold.
  if (option->state & QStyle::State_On) font.setBold(true);
  option->text = QFontMetrics(font).elidedText(option->text, textElideMode(), label.width(), Qt::TextShowMnemonic);
}
