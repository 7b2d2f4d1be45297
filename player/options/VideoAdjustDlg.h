#pragma once

#include <array>
#include <functional>

#include "common/options/OptionPage.h"
#include "player/settings/EngineAnswer.h"
#include "player/settings/ProcAmpRange.h"
#include "player/settings/VideoConfig.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

// "映像調整": brightness, contrast, hue and saturation, the output range and the resizer of the
// running picture, each sent to the engine as it changes. Only "保存" writes them to the file.
class CVideoAdjustDlg : public COptionPage {
public:
  static constexpr int kTemplateId = 179;
  static constexpr int kAskAgainMs = 200;  // while the engine is busy
  enum Value { kBrightness, kContrast, kHue, kSaturation };
  using Ranges = std::array<sl::ProcAmpRange, 4>;

  // The engine's side. The ranges are asked again while the engine is busy, until it answers
  // or says there are none; each change only tries the engine's lock, so a busy engine drops it.
  struct Engine {
    std::function<dsp::EngineAnswer(Ranges& ranges)> procAmpRanges;  // none: nothing plays or no mixer
    std::function<void(const dsp::VideoControl&)> setProcAmp;
    std::function<void(int nominal)> setNominalRange;
    std::function<void(int type)> setResizer;
    std::function<bool()> resizerAvailable;  // empty: the scaling shaders are always there
  };

  CVideoAdjustDlg() : COptionPage(kTemplateId) {}

  sl::VideoConfig config;
  Engine engine;
  // "保存": the adjustment into the live settings and the file image, then the file written.
  std::function<void(const sl::VideoConfig&)> save;

  QScrollBar* Bar(Value v) const { return controls_[v].bar; }
  QLineEdit* Edit(Value v) const { return controls_[v].edit; }
  QPushButton* ResetButton(Value v) const { return controls_[v].reset; }
  QComboBox* NominalList() const { return nominal_; }
  QComboBox* ResizerList() const { return resizer_; }
  QPushButton* SaveButton() const { return save_; }

  void OnScroll(Value v, sl::ProcAmpRange::Scroll action, int thumb);
  void OnReset(Value v);

protected:
  void OnInitDialog() override;

private:
  struct Controls {
    QScrollBar* bar = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* reset = nullptr;
  };
  int& Field(Value v);
  // Asks for the ranges; once they come, the colour controls take them and are enabled.
  void AskRanges();
  void SetValue(Value v, int value);
  void SendProcAmp();

  Ranges ranges_{};
  bool haveRanges_ = false;
  bool settingBar_ = false;
  std::array<Controls, 4> controls_{};
  QComboBox* nominal_ = nullptr;
  QComboBox* resizer_ = nullptr;
  QPushButton* save_ = nullptr;
  QTimer* askAgain_ = nullptr;
};
