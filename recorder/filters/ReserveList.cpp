/*
 * Implements the edits and lookups of the filter list, apart from the matching. Operations lock
 * the mutex first and check the index under that lock, so the check still holds when the item is
 * touched. They call each other while locked, which works because the mutex is recursive.
 */
#include "recorder/filters/ReserveList.h"

#include <algorithm>
#include <new>
#include <utility>

#include "recorder/channels/TextUtilities.h"

void CReserveList::SetSettings(const ChannelSettings* settings) {
  std::lock_guard guard(mutex_);
  settings_ = settings;
}

int CReserveList::GetCount() const {
  std::lock_guard guard(mutex_);
  return static_cast<int>(items_.size());
}

bool CReserveList::IsValidIndex(int index) const {
  std::lock_guard guard(mutex_);
  return index >= 0 && static_cast<std::size_t>(index) < items_.size();
}

void CReserveList::AddItem(const CItem& values) {
  // Built before the lock is taken, which keeps the allocation outside it.
  auto item = std::make_shared<CItem>(values);
  item->deleteMark = false;
  std::lock_guard guard(mutex_);
  items_.push_back(std::move(item));
}

bool CReserveList::GetItem(int index, CItem* out) const {
  std::lock_guard guard(mutex_);
  if (!out || !IsValidIndex(index)) return false;
  *out = *items_[index];
  return true;
}

bool CReserveList::SetItem(int index, const CItem& values) {
  std::lock_guard guard(mutex_);
  if (!IsValidIndex(index)) return false;
  // The assignment below overwrites the mark too, so it is saved here and put back.
  const bool mark = items_[index]->deleteMark;
  *items_[index] = values;
  items_[index]->deleteMark = mark;
  return true;
}

bool CReserveList::AppendCopy(const CReserveList& source, int index) {
  std::lock_guard guard(mutex_);
  // When source is this same list, the second lock succeeds because the mutex is recursive.
  std::lock_guard sourceGuard(source.mutex_);
  if (!source.IsValidIndex(index)) return false;
  // Running out of memory leaves the list as it was and is reported as false.
  try {
    auto copy = std::make_shared<CItem>(*source.items_[index]);
    items_.push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CReserveList::MoveUp(int index) {
  std::lock_guard guard(mutex_);
  if (!IsValidIndex(index) || index == 0) return false;
  // Only the pointers change places, which also swaps the two filters' precedence.
  std::swap(items_[index], items_[index - 1]);
  return true;
}

bool CReserveList::MoveDown(int index) {
  std::lock_guard guard(mutex_);
  if (!IsValidIndex(index) || index + 1 >= GetCount()) return false;
  std::swap(items_[index], items_[index + 1]);
  return true;
}

// Marking leaves the indexes alone, so several filters can be marked by index before RemoveMarked
// shifts them.
bool CReserveList::MarkForDelete(int index) { return Set(index, &CItem::deleteMark, true); }

void CReserveList::ClearDeleteMarks() {
  std::lock_guard guard(mutex_);
  for (auto& item : items_) item->deleteMark = false;
}

void CReserveList::RemoveMarked() {
  std::lock_guard guard(mutex_);
  // The remaining filters keep their relative order.
  std::erase_if(items_, [](const auto& item) { return item->deleteMark; });
}

bool CReserveList::MatchText(int index, std::wstring& text, const boost::wregex& pattern,
                             boost::regex_constants::match_flag_type flags) const {
  std::lock_guard guard(mutex_);
  if (!IsValidIndex(index)) return false;
  if (items_[index]->width) ToHalfWidth(text);
  try {
    return boost::regex_search(text, pattern, flags);
  } catch (...) {
    return false;
  }
}

bool CReserveList::GetText(int i, std::wstring CItem::*field, std::wstring* out) const {
  std::lock_guard guard(mutex_);
  if (!out || !IsValidIndex(i)) return false;
  *out = items_[i].get()->*field;
  return true;
}

bool CReserveList::SetText(int i, std::wstring CItem::*field, const wchar_t* value) {
  std::lock_guard guard(mutex_);
  // Assigning a null pointer to a wstring is undefined, so null is refused here.
  if (!value || !IsValidIndex(i)) return false;
  items_[i].get()->*field = value;
  return true;
}
