#pragma once

#include <QHeaderView>

// A list header whose captions narrower sections cut at their end ("リスナー/…"), as list views
// do: the style is handed the caption already elided to the section's label, since some styles
// draw a caption whole, centred and so cut at both ends, whatever elide mode the header has.
class ElidingHeaderView : public QHeaderView {
 public:
  explicit ElidingHeaderView(QWidget* parent = nullptr);

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
