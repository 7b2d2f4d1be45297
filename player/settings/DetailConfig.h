#pragma once

#include <string>
#include <vector>

#include "board/engine/SkinConfig.h"
#include "platform/types/WinTypes.h"
#include "player/settings/BoardConfig.h"
#include "player/settings/BoardFontConfig.h"
#include "player/settings/BrowserConfig.h"
#include "player/settings/FilterEntry.h"
#include "player/settings/NetworkConfig.h"
#include "player/settings/PopupTrigger.h"
#include "player/settings/TypeConfig.h"
#include "player/settings/XmlParser.h"

namespace sl {

// The `detail` section.
struct DetailConfig {
  struct Snapshot {
    std::wstring folder = L"snapshot";
    int format = 2;  // 0 BMP, 1 JPEG, 2 PNG
    int jpegQuality = 100;
    bool display = false;  // save at the displayed size
    bool fit = false;      // never below the source size
  };
  struct End {  // what the window keeps of this run when it closes
    bool pos = true;
    bool size = true;
    bool aspect = false;
    bool volume = true;
    bool balance = false;
    bool mute = true;
  };
  struct Popup {
    int delay = 50;
    bool edge = true;
    qvl::COLORREF border = 0;
    PopupTrigger ref{true, 1000, true};
    PopupTrigger anchor{true, 1000, false};
    PopupTrigger id{true, 10, true};
  };
  struct Scroll {
    bool init = false;
    bool latest = true;
    bool refresh = false;
    bool manual = true;
    bool last = true;
    int delta = 1;
    int interval = 10;
    bool positionInit = true;
    bool positionLatest = false;
  };
  struct Splitter {
    int split = 6;
    bool edge = true;
    qvl::COLORREF face = 0xF0F0F0;
    qvl::COLORREF border = 0xD0D0D0;
  };

  NetworkConfig network;
  TypeConfig type;
  bool dxva2 = true;
  std::vector<FilterEntry> video;  // the first enabled entry is the preferred decoder
  std::vector<FilterEntry> audio;
  BrowserConfig browser;
  Snapshot snapshot;
  bool startRecent = true;  // reopen the last entry when started without arguments
  End end;
  BoardConfig board;
  BoardFontConfig font;
  Popup popup;
  Scroll scroll;
  Splitter splitter;
  SkinConfig threadSkin = SkinConfig::ThreadDefaults();
  SkinConfig popupSkin = SkinConfig::PopupDefaults();

  // Both take the cursor on `root`; every path is absolute below it.
  static void Load(const XmlParser& root, DetailConfig& target);
  static void Save(const XmlParser& root, const DetailConfig& source);
};

}  // namespace sl
