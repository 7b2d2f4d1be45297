#pragma once

#include <array>
#include <string>

#include "recorder/dialogs/ConfigReservePage.h"

// The filter editor's "基本検索" page (dialog 146): the base expression and its fifteen fields.
class CConfigTabSearch1 : public CConfigReservePage {
public:
  static constexpr int kIdSearch = 1047;
  static constexpr int kIdEditPattern = 1170;
  // The field check boxes in search order.
  static const std::array<int, 15>& FieldIds();

  explicit CConfigTabSearch1(QWidget* parent = nullptr);

  void Load(const CReserveList::CItem& filter) override;
  void Store(CReserveList::CItem& filter) const override;
  void OnInitPage() override;
  void OnDestroyPage() override;
  void EnableControls(bool on) override;

  std::wstring search;
  // Carried through unchanged: the pattern-list editor's full list.
  std::wstring source;
  std::array<bool, 15> fields{};  // channelName ... tip
};
