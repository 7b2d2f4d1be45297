#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "testing/board/BoardServer.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/main/TempDir.h"
#include "testing/media/PulseDaemon.h"
#include "testing/peercast/StandInNode.h"

namespace qvl::bench {

// What the benches that run the whole player (and mpv beside it) run against: a private Xvfb
// (1280x800) and PulseAudio, set as DISPLAY and PULSE_SERVER; a stand-in 2ch-style board with one
// thread; the stand-in node relaying a clip as a live channel (its first two seconds at once,
// then at its own pace) with that thread as its contact, and when asked the same clip on a second
// channel whose broadcaster falls behind now and then (held back 0.3-1 s about every 6 s, and
// staying that late); and QVLPlayer copied into a Japanese-named folder with its skins and a
// window placement, as the build lays it out.
class ProgramStage {
 public:
  // Given with designated initialisers: a positional 0 meant for a count lands in a string
  // when a field is added before it.
  struct Spec {
    std::filesystem::path clip;
    int streamSeconds = 0;  // how long the relayed stream lasts
    std::string channelId;
    std::string channelName;  // UTF-8
    std::string threadKey;
    std::wstring threadTitle;
    std::wstring posts;  // the dat's lines after the first, each "name<>mail<>date<>text<>\n"
    int windowWidth = 960, windowHeight = 540;
    std::filesystem::path program;  // the QVLPlayer to copy
    std::string lateChannelId;      // the late broadcaster's channel; none when empty
    // The relay stalls once it has sent this many bytes of the stream (0: at its headers), and
    // holds the connection open.
    std::size_t stallAfterBytes = SIZE_MAX;
  };

  explicit ProgramStage(const Spec& spec);

  testing::PrivateXServer x{1280, 800};
  testing::PulseDaemon pulse;
  testing::BoardServer board;
  testing::StandInNode node;
  testing::TempDir dir;
  std::filesystem::path exe;
  std::string thread;  // the thread's address
  std::string error;   // why the stage is not ready; empty when it is

  // Out of every window, so no player shows its pointer-driven parts.
  void ParkPointer();
  // The settings file a player starts with (each writes its own at close): the window's
  // placement, and the elements given (the settings file's own form) after it, and those
  // given for the window element (window.show and the like) inside it.
  void WriteSettings(const std::string& elements = {}, const std::string& window = {});

 private:
  int windowWidth_ = 0, windowHeight_ = 0;
};

}  // namespace qvl::bench
