/*
 * Ties the shared sub-search page to the filter's AND test. Load and Store only copy the three
 * values; the base class turns the flag word into boxes and back.
 */
#pragma once

#include "recorder/dialogs/ConfigTabSubSearch.h"

// The filter editor's "AND検索" page (dialog 172): andFlags, andSearch, andSource.
class CConfigTabSearch4 : public CConfigTabSubSearch {
public:
  explicit CConfigTabSearch4(QWidget* parent = nullptr) : CConfigTabSubSearch(L"AND検索", parent) {}

  void Load(const CReserveList::CItem& f) override {
    flags = f.andFlags;
    search = f.andSearch;
    source = f.andSource;
  }
  void Store(CReserveList::CItem& f) const override {
    f.andFlags = flags;
    f.andSearch = search;
    f.andSource = source;
  }
};
