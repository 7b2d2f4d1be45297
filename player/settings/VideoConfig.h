#pragma once

#include "player/settings/VideoControl.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The `video` section: the adjustment the engine applies when a graph starts.
struct VideoConfig : dsp::VideoControl {
  // Both take the cursor on `root`.
  static void Load(const XmlParser& root, VideoConfig& target);
  static void Save(const XmlParser& root, const VideoConfig& source);
};

}  // namespace sl
