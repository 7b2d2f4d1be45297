#pragma once

#include <functional>
#include <memory>
#include <string>

#include "recorder/dialogs/ConfigReservePage.h"

namespace qvl::system {
class SoundPlayer;
}

// The filter editor's "通知" page (dialog 152): notify, enableAlarm, alarm.
class CConfigTabDetail4 : public CConfigReservePage {
public:
  static constexpr int kIdNotify = 1138;
  static constexpr int kIdEnableAlarm = 1129;
  static constexpr int kIdAlarm = 1028;
  static constexpr int kIdBrowse = 1130;
  static constexpr int kIdPlay = 1128;

  explicit CConfigTabDetail4(QWidget* parent = nullptr);
  ~CConfigTabDetail4() override;

  void Load(const CReserveList::CItem& filter) override;
  void Store(CReserveList::CItem& filter) const override;
  void OnInitPage() override;
  void OnDestroyPage() override;
  void EnableControls(bool on) override;

  void OnBrowseAlarm();
  void OnPlayAlarm();

  // Tests answer here instead of the file dialog (true and a path for OK) and the sound.
  std::function<bool(std::wstring& path)> chooseAlarmFile;
  std::function<void(const std::wstring& path)> playAlarm;

  bool notify = true;
  bool enableAlarm = false;
  std::wstring alarm;

private:
  std::unique_ptr<qvl::system::SoundPlayer> sound_;
};
