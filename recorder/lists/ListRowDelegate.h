#pragma once

#include <QStyledItemDelegate>

class CCustomListCtrl;

namespace qvl::lists {

// Gives every row the list's measured height; the list paints its rows itself.
class ListRowDelegate : public QStyledItemDelegate {
 public:
  explicit ListRowDelegate(CCustomListCtrl& list);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  CCustomListCtrl& list_;
};

}  // namespace qvl::lists
