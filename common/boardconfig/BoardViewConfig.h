#pragma once

#include "board/engine/SkinConfig.h"
#include "common/boardconfig/BoardConfig.h"
#include "common/boardconfig/BoardFontConfig.h"
#include "common/boardconfig/BrowserConfig.h"
#include "common/boardconfig/PopupConfig.h"
#include "common/boardconfig/ScrollConfig.h"
#include "common/boardconfig/SplitterConfig.h"

namespace sl {

// What the thread views read of their program's live settings. Each program keeps it as part of
// its own settings record and fills it from its own settings file.
struct BoardViewConfig {
  BrowserConfig browser;
  BoardConfig board;
  BoardFontConfig font;
  PopupConfig popup;
  ScrollConfig scroll;
  SplitterConfig splitter;
  SkinConfig threadSkin = SkinConfig::ThreadDefaults();
  SkinConfig popupSkin = SkinConfig::PopupDefaults();
};

}  // namespace sl
