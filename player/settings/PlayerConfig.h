#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "board/engine/Link.h"
#include "platform/types/WinTypes.h"
#include "player/settings/DetailConfig.h"
#include "player/settings/DisplayConfig.h"
#include "player/settings/OperationConfig.h"
#include "player/settings/OptionDialogState.h"
#include "player/settings/VideoConfig.h"
#include "common/boardconfig/ThreadDialogConfig.h"
#include "common/xml/XmlFile.h"

namespace sl {

// The whole settings model of the player and its file QVLPlayer.xml in the program folder.
// Two instances exist: the file image, which only Load and the save points change, and the live
// copy the windows work on; values move between them by plain assignment.
struct PlayerConfig {
  static constexpr const char* kFileName = "QVLPlayer.xml";

  struct Recent {
    std::wstring path;
    std::wstring name;
    std::wstring contact;
    bool commandline = false;  // opened from a command line that gave all three arguments
  };
  struct Show {
    bool topmost = false;
    bool title = true;
    bool frame = true;
    bool bbs = true;
    bool seek = true;
    bool status = true;
    bool edit = false;
    bool browser = false;
    int side = 3;  // built-in browser pane: 0 top, 1 left, 2 right, 3 bottom
    int idealX = 300;
    int idealY = 100;
  };
  struct Ratio {
    bool fixed = true;
    bool play = false;
    bool height = true;
    bool inscribe = true;
  };
  struct Snap {
    bool screen = true;
    bool window = true;
  };
  struct Fullscreen {
    bool hide = false;
    bool floating = false;
    bool mouse = true;
    bool topmost = true;
  };
  struct Maximize {
    bool fullscreen = false;
    bool taskbar = true;
  };
  struct Title {
    bool player = false;
    bool size = false;
    bool source = false;
  };
  struct Status {
    bool fps = true;
    bool size = false;
    bool time = true;
    bool play = true;
  };
  // The parts of the channel text: name, type, genre, comment, playing, relay.
  struct StatusChannel {
    bool name = true;
    bool type = true;
    bool genre = true;
    bool comment = true;
    bool playing = true;
    bool relay = true;
  };
  struct Window {
    int aspect = 0;    // 0 the video's own, 1 free, 2+ entry (aspect - 2) of the aspect list
    int priority = 2;  // 0 idle ... 5 realtime; other values normal
    bool stop = true;  // keep the display and the system awake while playing
    bool zoom = false;
    Show show;
    Ratio ratio;
    Snap snap;
    Fullscreen fullscreen;
    Maximize maximize;
    Title title;
    Status status;
    StatusChannel statusChannel;
    bool seekFilename = true;
    bool bbsCounter = false;
  };
  struct Audio {
    int volume = 50;   // 0 to 100
    int balance = 0;   // -100 left to 100 right
    bool mute = false;
  };
  // Status-bar fields in the order name, bitrate, fps, size, time, volume.
  struct Format {
    bool enable = true;
    int type = 0;
  };
  using ThreadDialog = ThreadDialogConfig;
  struct DialogSize {
    int width = 0;
    int height = 0;
  };
  struct Dialog {
    bool bbsSage = true;
    ThreadDialog thread;
    DialogSize file{600, 150};
    DialogSize search{400, 300};
    DialogSize extract{400, 300};
    std::array<bool, 5> log{true, true, true, true, true};  // Graph, Filter, BBS, PeerCast, None
  };

  static constexpr int kFormats = 6;
  static constexpr const wchar_t* kFormatNames[kFormats] = {L"name", L"bitrate", L"fps",
                                                            L"size", L"time",    L"volume"};

  Recent recent;
  qvl::RECT placement;  // normal window rectangle
  Window window;
  int playMode = 0;  // end of a local file: 0 normal, 1 repeat, 2 folder, 3 folder loop
  Audio audio;
  std::array<Format, kFormats> format{};
  Dialog dialog;
  OptionDialogState optionState;
  VideoConfig video;
  DetailConfig detail;
  OperationConfig operation;
  DisplayConfig display;

  static std::filesystem::path FilePath(const std::filesystem::path& programFolder);

  // Reads the file into this instance. A missing or empty file leaves every value as it is; a
  // file that does not parse, or has no `root`, is kept as "QVLPlayer.xml.bad" and the values
  // stay as they are.
  // Without `initial` (or with it true) the network and type settings are reset to defaults.
  XmlFileState Load(const std::filesystem::path& programFolder);
  // Writes this instance as the whole file, atomically; false when it could not be written.
  bool Save(const std::filesystem::path& programFolder) const;

  // The file image's step at close: takes the live copy whole, then puts back what the live
  // `detail.end` switches say not to keep of this run (window position and size, aspect, volume,
  // balance, mute) and always the video section, which only its own page's save stores.
  void TakeForExit(const PlayerConfig& live);

  // The other save points of the file image (each is followed by Save): after the option
  // dialog's OK the detail, display and operation sections; the on-exit page's window and sound
  // buttons, with the live values or with the defaults.
  void TakeSections(const PlayerConfig& live);
  void TakeWindowPlacement(const PlayerConfig& live);
  void ResetWindowPlacement();
  void TakeSound(const PlayerConfig& live);
  void ResetSound();

  // The document Save writes, and reading one (what Load does after reading the file).
  XmlParser::Tree ToTree() const;
  void FromTree(const XmlParser::Tree& tree);
};

}  // namespace sl
