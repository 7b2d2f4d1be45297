#pragma once

#include "player/settings/BBSConfig.h"
#include "player/settings/ChannelConfig.h"
#include "player/settings/HintConfig.h"
#include "player/settings/ResConfig.h"
#include "player/settings/SeekConfig.h"
#include "player/settings/StatusConfig.h"

namespace sl {

// The fixed looks behind the look pages' "シンプル", "すべてデフォルト" and "黒背景" buttons.
class LookPresets {
public:
  static StatusConfig SimpleStatus();
  static SeekConfig SimpleSeek();
  static HintConfig SimpleHint();
  static ChannelConfig SimpleChannel();  // the hint's values on the channel record
  static BBSConfig SimpleBBS();

  // The res popup's defaults; the name mode is a reading choice rather than a look, so it stays.
  static ResConfig ResDefaults(const ResConfig& current);
  // White text on dark boxes with per-pixel opacity; the name mode stays.
  static ResConfig ResBlack(const ResConfig& current);
};

}  // namespace sl
