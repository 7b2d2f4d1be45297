#pragma once

#include "player/settings/ShortcutManager.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The `operation` section: key and gesture bindings, mouse actions per screen area, step sizes
// and the window's border and snap distances.
struct OperationConfig {
  // Wheel actions: -1 none, 0 volume, 1 seek, 2 thread scroll, 3 window zoom. Middle click:
  // -1 none, 0 mute, 1 minimise+mute, 2 pause, 3 minimise+pause, 4 scroll reset, 5 auto
  // reload, 6 post box. Left double click: -1 none, 0 full screen, 1 maximise, 2 100%,
  // 3 100%/full screen, 4 100%/maximise.
  struct ScreenMouse {
    bool invert = false;
    int wheel = 0;
    bool rightInvert = false;  // not in the file: back at the default at every start
    int rightWheel = 3;        // likewise
    int mclick = 0;
    int ldblclick = 0;
    friend bool operator==(const ScreenMouse&, const ScreenMouse&) = default;
  };
  struct AreaMouse {
    bool transfer = false;  // use the screen's setting instead
    bool invert = false;
    int wheel = 0;
    int mclick = 0;
    friend bool operator==(const AreaMouse&, const AreaMouse&) = default;
  };
  struct Steps {
    int normal = 0;
    int low = 0;
    int high = 0;
    friend bool operator==(const Steps&, const Steps&) = default;
  };

  utl::ShortcutManager shortcuts;
  ScreenMouse online{false, 0, false, 3, 0, 0};
  ScreenMouse offline{false, 1, false, 3, 2, 0};
  AreaMouse status{false, false, 0, 0};
  AreaMouse seek{false, false, 1, 2};
  AreaMouse bbs{false, false, 2, 4};
  Steps volume{5, 1, 10};       // percent
  Steps seekStep{5000, 1000, 20000};  // ms
  Steps scroll{10, 1, 100};     // posts
  Steps zoom{10, 5, 20};        // percent; not in the file
  int frame = 30;               // resize border while the frame is hidden, pixels
  int snapScreen = 10;
  int snapWindow = 10;

  // Both take the cursor on `root`.
  static void Load(const XmlParser& root, OperationConfig& target);
  static void Save(const XmlParser& root, const OperationConfig& source);
};

}  // namespace sl
