#pragma once

#include <cstdint>
#include <functional>

// What the bars ask of the playback engine. Each call only try-locks the engine and gives up
// (false, or nothing done) while it is busy or nothing is built. Positions are 100 ns units.
struct PlayerAccess {
  std::function<bool(std::int64_t& duration)> duration;
  std::function<bool(std::int64_t& position)> position;
  std::function<void(std::int64_t position)> seek;
  std::function<void(bool mute)> setMute;
  std::function<void(int volume)> setVolume;
  std::function<int()> mode;  // 0 local file, 1 stream address, 2 PeerCast channel

  bool Duration(std::int64_t& out) const { return duration && duration(out); }
  bool Position(std::int64_t& out) const { return position && position(out); }
  int Mode() const { return mode ? mode() : 0; }
};
