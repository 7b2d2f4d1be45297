#pragma once

#include <string>
#include <vector>

#include "platform/types/WinTypes.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "common/xml/FilterEntry.h"
#include "player/settings/NetworkConfig.h"
#include "player/settings/TypeConfig.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The `detail` section; its board side is what the thread views read.
struct DetailConfig : BoardViewConfig {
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
  using Popup = PopupConfig;
  using Scroll = ScrollConfig;
  using Splitter = SplitterConfig;

  NetworkConfig network;
  TypeConfig type;
  bool dxva2 = true;
  std::vector<FilterEntry> video;  // the first enabled entry is the preferred decoder
  std::vector<FilterEntry> audio;
  Snapshot snapshot;
  bool startRecent = true;  // reopen the last entry when started without arguments
  End end;

  // Both take the cursor on `root`; every path is absolute below it.
  static void Load(const XmlParser& root, DetailConfig& target);
  static void Save(const XmlParser& root, const DetailConfig& source);
};

}  // namespace sl
