/*
 * Guards a vector of sort-menu entries with a recursive mutex, so a caller that holds GetMutex()
 * can still call these methods and keep several calls consistent, such as GetCount followed by
 * GetItem.
 */
#include "recorder/channels/MenuSortList.h"

void MenuSortList::Add(const MenuSortItem& item) {
  std::lock_guard guard(lock_);
  items_.push_back(item);
}

void MenuSortList::Clear() {
  std::lock_guard guard(lock_);
  items_.clear();
}

int MenuSortList::GetCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(items_.size());
}

bool MenuSortList::GetItem(int index, MenuSortItem* out) const {
  std::lock_guard guard(lock_);
  if (!out || index < 0 || index >= static_cast<int>(items_.size())) return false;
  *out = items_[index];
  return true;
}

std::vector<MenuSortItem> MenuSortList::Items() const {
  std::lock_guard guard(lock_);
  return items_;
}
