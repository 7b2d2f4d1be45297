#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "recorder/dialogs/ConfigReservePage.h"

// The page design of the AND and NOT tests (dialogs 172 and 147): the test's switch, its
// expression and the fields it searches, kept as one flag word (bit 0 the switch, bits 1-15 the
// fields).
class CConfigTabSubSearch : public CConfigReservePage {
public:
  static constexpr int kIdEnable = 1244;
  static constexpr int kIdSearch = 1245;
  static constexpr int kIdEditPattern = 1170;
  // The field check boxes for bits 1 to 15.
  static const std::array<int, 15>& FieldIds();

  CConfigTabSubSearch(const wchar_t* caption, QWidget* parent);

  void OnInitPage() override;
  void OnDestroyPage() override;
  void EnableControls(bool on) override;

  std::int32_t flags = 1 << 1;
  std::wstring search;
  // Carried through unchanged: the pattern-list editor's full list.
  std::wstring source;
};
