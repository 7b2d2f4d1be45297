#pragma once

#include "common/boardconfig/BoardConfig.h"
#include "common/boardconfig/BrowserConfig.h"
#include "common/boardconfig/FontConfig.h"
#include "common/boardconfig/PopupConfig.h"
#include "common/boardconfig/ScrollConfig.h"
#include "common/boardconfig/SplitterConfig.h"
#include "common/xml/XmlParser.h"

namespace sl {

// `detail.board` of the board browser: the board-access record with the browser's own defaults
// (its user agent, no blocking of the reload at the response limit, plain thread titles) and
// the reply window's close switch. The player-only fields of the shared record stay unused.
struct BrowserBoardConfig : BoardConfig {
  bool close = true;  // close the reply window after a successful post from it
  BrowserBoardConfig();
};

// `detail.font`: the five window fonts, in this order.
struct BrowserFonts {
  FontConfig main;
  FontConfig thread;
  FontConfig post;
  FontConfig search;
  FontConfig extract;
  friend bool operator==(const BrowserFonts&, const BrowserFonts&) = default;
};

// `operation.window.snap`: how near, in pixels, the moved window snaps.
struct SnapDistance {
  int screen = 10;
  int window = 10;
  friend bool operator==(const SnapDistance&, const SnapDistance&) = default;
  static void Load(const XmlParser& root, SnapDistance& target);
  static void Save(const XmlParser& root, const SnapDistance& source);
};

// The `detail` element: what the option dialog edits.
struct BrowserDetailConfig {
  BrowserBoardConfig board;
  PopupConfig popup;
  ScrollConfig scroll;
  SplitterConfig splitter;
  BrowserConfig browser;
  BrowserFonts fonts;

  // Both take the cursor on `root`.
  static void Load(const XmlParser& root, BrowserDetailConfig& target);
  static void Save(const XmlParser& root, const BrowserDetailConfig& source);
};

}  // namespace sl
