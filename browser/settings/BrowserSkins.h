#pragma once

#include "board/engine/SkinConfig.h"
#include "common/xml/XmlParser.h"

namespace sl {

// `skin.thread` and `skin.popup`: both start from the "default" skin folder.
struct BrowserSkins {
  SkinConfig thread;
  SkinConfig popup;
  BrowserSkins();
  static SkinConfig ThreadDefaults();
  static SkinConfig PopupDefaults();
  // Both take the cursor on `root`.
  static void Load(const XmlParser& root, BrowserSkins& target);
  static void Save(const XmlParser& root, const BrowserSkins& source);
};

}  // namespace sl
