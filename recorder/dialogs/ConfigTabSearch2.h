/*
 * Ties the shared sub-search page to the filter's NOT test. Load and Store only copy the three
 * values; the base class turns the flag word into boxes and back.
 */
#pragma once

#include "recorder/dialogs/ConfigTabSubSearch.h"

// The filter editor's "NOT検索" page (dialog 147): notFlags, notSearch, notSource.
class CConfigTabSearch2 : public CConfigTabSubSearch {
public:
  explicit CConfigTabSearch2(QWidget* parent = nullptr) : CConfigTabSubSearch(L"NOT検索", parent) {}

  void Load(const CReserveList::CItem& f) override {
    flags = f.notFlags;
    search = f.notSearch;
    source = f.notSource;
  }
  void Store(CReserveList::CItem& f) const override {
    f.notFlags = flags;
    f.notSearch = search;
    f.notSource = source;
  }
};
