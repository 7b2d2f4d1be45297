/*
 * Keeps the base class's width hint but replaces the height with the list's ItemHeight(); the list
 * is also the delegate's parent.
 */
#include "recorder/lists/ListRowDelegate.h"

#include "recorder/lists/CustomListCtrl.h"

namespace qvl::lists {

ListRowDelegate::ListRowDelegate(CCustomListCtrl& list) : QStyledItemDelegate(&list), list_(list) {}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(list_.ItemHeight());
  return size;
}

}  // namespace qvl::lists
