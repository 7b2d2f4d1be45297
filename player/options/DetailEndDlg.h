#pragma once

#include <array>
#include <functional>

#include "platform/types/WinTypes.h"
#include "common/options/OptionPage.h"
#include "player/settings/DetailConfig.h"

class QCheckBox;
class QPushButton;

namespace sl {
struct PlayerConfig;
}

// "終了時": which window and sound values the close writes to the settings file, and four
// buttons that write such values to the file at once, whatever button ends the option dialog.
class CDetailEndDlg : public COptionPage {
public:
  static constexpr int kTemplateId = 164;
  enum ButtonId { kWindowCurrent = 1130, kWindowInitial = 1131, kSoundCurrent = 1132, kSoundInitial = 1133 };

  struct Services {
    sl::PlayerConfig* image = nullptr;  // what the settings file holds
    sl::PlayerConfig* live = nullptr;
    std::function<qvl::RECT()> normalWindowRect;  // neither maximised nor full screen
    std::function<bool(const sl::PlayerConfig& image)> save;
  };

  CDetailEndDlg() : COptionPage(kTemplateId) {}

  sl::DetailConfig::End config;
  Services services;

  // The box of a field in the order pos, size, aspect, volume, balance, mute.
  QCheckBox* Box(int index) const { return boxes_[index]; }
  QPushButton* Button(ButtonId id) const;
  void OnAllDefault();
  void OnSave(ButtonId id);

protected:
  void OnInitDialog() override;
  void OnDestroy() override;

private:
  void ShowFlags();

  std::array<QCheckBox*, 6> boxes_{};
  std::array<QPushButton*, 4> buttons_{};
};
