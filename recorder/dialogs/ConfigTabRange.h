#pragma once

#include <cstdint>

#include "recorder/dialogs/ConfigReservePage.h"

// The page design of the bitrate, listener and relay bounds (dialogs 153, 154, 155): a lower and
// an upper bound, each with its switch. The number boxes take the whole signed 32-bit range.
class CConfigTabRange : public CConfigReservePage {
public:
  static constexpr int kIdMin = 1132;  // also its spin, 1403
  static constexpr int kIdMax = 1134;  // also its spin, 1404

  struct Fields {
    bool CReserveList::CItem::*enableMin;
    std::int32_t CReserveList::CItem::*min;
    bool CReserveList::CItem::*enableMax;
    std::int32_t CReserveList::CItem::*max;
  };

  CConfigTabRange(const wchar_t* text, Fields fields, QWidget* parent);

  void Load(const CReserveList::CItem& filter) override;
  void Store(CReserveList::CItem& filter) const override;
  void OnInitPage() override;
  void OnDestroyPage() override;
  void EnableControls(bool on) override;

  bool enableMin = false;
  std::int32_t min = 0;
  bool enableMax = false;
  std::int32_t max = 0;

private:
  Fields fields_;
};
