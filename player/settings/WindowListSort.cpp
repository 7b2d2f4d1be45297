/*
 * Sorts the settings lists in place, each by a key computed from the entry, through one shared
 * stable sort.
 */
#include "player/settings/WindowListSort.h"

#include <algorithm>
#include <cstdint>

namespace sl {

namespace {

template <class Entry, class Key>
void SortBy(std::vector<Entry>& list, bool descending, Key key) {
  // Descending swaps the operands instead of reversing the result, so equal keys keep their order
  // both ways.
  std::stable_sort(list.begin(), list.end(), [&](const Entry& a, const Entry& b) {
    return descending ? key(b) < key(a) : key(a) < key(b);
  });
}

}  // namespace

void WindowListSort::Zooms(std::vector<WindowZoom>& list, int column, bool descending) {
  if (column == 0)
    SortBy(list, descending, [](const WindowZoom& e) { return e.enabled ? 0 : 1; });
  else
    SortBy(list, descending, [](const WindowZoom& e) { return e.percent; });
}

void WindowListSort::Sizes(std::vector<WindowSize>& list, int column, bool descending) {
  // A disabled entry gets the larger key, 1.
  if (column == 0)
    SortBy(list, descending, [](const WindowSize& e) { return e.enabled ? 0 : 1; });
  else
    SortBy(list, descending, [](const WindowSize& e) { return std::int64_t{e.width} * e.height; });
}

void WindowListSort::Aspects(std::vector<WindowAspect>& list, bool descending) {
  // The product is not the ratio: 4:3 gives 12, 16:9 gives 144.
  SortBy(list, descending, [](const WindowAspect& e) { return std::int64_t{e.x} * e.y; });
}

}  // namespace sl
