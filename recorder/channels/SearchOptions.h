#pragma once

#include <span>
#include <string_view>

// The channel search's options: fifteen field flags in the order the fields are tried (the order
// of SearchField.h), then which channels to include and how to compare.
struct SearchOptions {
  bool channelName = true;
  bool genre = true;
  bool detail = true;
  bool comment = true;
  bool artist = true;
  bool title = true;
  bool album = true;
  bool ypName = false;
  bool ypUrl = false;
  bool contactUrl = false;
  bool trackContactUrl = false;
  bool type = false;
  bool status = false;
  bool id = false;
  bool tip = false;
  bool ignore = false;  // include ignored channels
  bool end = false;     // include ended channels
  bool icase = true;
  bool width = true;

  // Field flag n (0-14) in search order.
  bool Field(int n) const;

  friend bool operator==(const SearchOptions&, const SearchOptions&) = default;
};

// One flag of SearchOptions as Quorvel.xml stores it (path, attribute) and as the search-options
// menu shows it, in field order (also the byte order of the legacy 19-byte value).
struct SearchOptionField {
  std::string_view path;
  std::string_view key;
  const wchar_t* caption;
  bool SearchOptions::*member;
};
std::span<const SearchOptionField> SearchOptionFields();
