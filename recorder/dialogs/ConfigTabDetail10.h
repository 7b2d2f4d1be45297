#pragma once

#include <cstdint>

#include "recorder/dialogs/ConfigReservePage.h"

// The filter editor's "配信時間" page (dialog 161): bounds on the uptime in minutes of the day,
// shown on time pickers.
class CConfigTabDetail10 : public CConfigReservePage {
public:
  static constexpr int kIdMin = 1157;
  static constexpr int kIdMax = 1158;

  explicit CConfigTabDetail10(QWidget* parent = nullptr);

  void Load(const CReserveList::CItem& filter) override;
  void Store(CReserveList::CItem& filter) const override;
  void OnInitPage() override;
  void OnDestroyPage() override;
  void EnableControls(bool on) override;

  bool timeEnableMin = false;
  std::int32_t timeMin = 0;
  bool timeEnableMax = false;
  std::int32_t timeMax = 0;
};
