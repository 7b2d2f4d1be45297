#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "recorder/filters/ReserveList.h"

// How a filter field is kept in Filter.xml.
enum class FilterFieldKind {
  Flag,         // attribute, "true"/"false"
  Integer,      // attribute, decimal
  Colour,       // attribute, decimal qvl::COLORREF
  Text,         // attribute, text as is
  ElementText,  // the text content of the child element `key`
  FlagBit,      // attribute "true"/"false" holding one bit of a packed flag set
};

// What a reader hands over and a writer gets: bool for Flag and FlagBit, int32 for Integer,
// qvl::COLORREF for Colour, wide text for Text and ElementText. Values are in the stored sense
// (inverted fields already negated).
using FilterStoredValue = std::variant<bool, std::int32_t, qvl::COLORREF, std::wstring>;

// One stored value of a filter item. `path` is the dotted element path under "item" (empty for
// the item element itself). For ElementText `key` names the child element of `path`.
struct FilterField {
  std::string_view path;
  std::string_view key;
  FilterFieldKind kind;
  bool inverted;  // stored as the negation of the field ("tab", "all", "show")
  int bit;        // FlagBit only: the bit in the packed set
  std::variant<bool CReserveList::CItem::*, std::int32_t CReserveList::CItem::*,
               qvl::COLORREF CReserveList::CItem::*, std::wstring CReserveList::CItem::*>
      member;

  // The stored value of this field of `item`.
  FilterStoredValue Get(const CReserveList::CItem& item) const;
  // Stores a value read from the file; false (item unchanged) when its type does not fit.
  bool Set(CReserveList::CItem& item, const FilterStoredValue& value) const;
  // The value written for an item whose stored entry lacks this key.
  FilterStoredValue Default() const { return Get(CReserveList::CItem{}); }
};

// Every stored field of a filter in the order of Filter.xml. A reader starts from a
// default-constructed CReserveList::CItem, Set()s each value it finds and calls AddItem; a writer
// puts Get() of each row. The AND and NOT flag sets appear as one FlagBit row per bit.
std::span<const FilterField> FilterFields();

// The fifteen field flags of the base search, in search order (the order of bits 1-15 of the
// AND and NOT flag sets).
std::span<bool CReserveList::CItem::* const> BaseSearchFieldFlags();
