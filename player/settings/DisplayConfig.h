/*
 * Holds the live looks, the named presets of each look and the window lists, all with usable
 * defaults before anything is loaded. Load overlays a file on such an object and Save writes it
 * out whole.
 */
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "player/settings/BBSConfig.h"
#include "player/settings/ChannelConfig.h"
#include "player/settings/DatetimeConfig.h"
#include "player/settings/HintConfig.h"
#include "player/settings/InformationConfig.h"
#include "player/settings/ResConfig.h"
#include "player/settings/SeekConfig.h"
#include "player/settings/StatusConfig.h"
#include "player/settings/WindowAspect.h"
#include "player/settings/WindowSize.h"
#include "player/settings/WindowZoom.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The `display` section: how the panes look, their named presets and a few display rules.
struct DisplayConfig {
  // Pairs of preset name and look, in file order. It is a vector rather than a map, so two presets
  // may have the same name.
  template <class Look>
  using CustomList = std::vector<std::pair<std::wstring, Look>>;

  CustomList<StatusConfig> customStatus;
  CustomList<SeekConfig> customSeek;
  CustomList<HintConfig> customHint;
  CustomList<ChannelConfig> customChannel;
  CustomList<BBSConfig> customBBS;
  CustomList<ResConfig> customRes;
  // Starting from the defaults matters to Load, which leaves a list alone when the file has no
  // node for it.
  std::vector<WindowZoom> zoom = DefaultZooms();
  std::vector<WindowSize> size = DefaultSizes();
  std::vector<WindowAspect> aspect = DefaultAspects();
  DatetimeConfig datetime;
  InformationConfig information;
  StatusConfig status;
  SeekConfig seek;
  HintConfig hint;
  ChannelConfig channel;
  BBSConfig bbs;
  ResConfig res;

  // Each call builds a new vector, so a caller can change the result without touching the
  // defaults.
  static std::vector<WindowZoom> DefaultZooms();
  static std::vector<WindowSize> DefaultSizes();
  static std::vector<WindowAspect> DefaultAspects();

  // Both take the cursor on `root`.
  static void Load(const XmlParser& root, DisplayConfig& target);
  static void Save(const XmlParser& root, const DisplayConfig& source);
};

// The eight channel-field switches `name` ... `album` of `display.information.status` or `.panel`.
void ReadFieldSwitches(const XmlParser& element, std::array<bool, InformationConfig::kFields>& flags);
void WriteFieldSwitches(const XmlParser& element, const std::array<bool, InformationConfig::kFields>& flags);

}  // namespace sl
