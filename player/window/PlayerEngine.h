#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types/WinTypes.h"
#include "player/engine/BuildConfig.h"
#include "player/engine/FilterPage.h"

class QWidget;

// What the main window asks of the playback engine facade. The program wires these to the
// facade; each try-locks the engine and gives up at once (false, nothing done) while it is busy
// or nothing is built. An empty function counts as a busy engine. Times are 100 ns units.
struct PlayerEngine {
  // The window receives the player events; the address decides the mode.
  std::function<bool(QWidget* notify, const std::wstring& address, const dsp::BuildConfig& config)> init;
  std::function<bool()> start;
  std::function<void()> stop;       // synchronous, at close
  std::function<void()> stopAsync;
  std::function<void()> play;
  std::function<bool()> pause;
  std::function<bool()> togglePause;
  std::function<bool()> isPlaying;
  std::function<bool(std::int64_t position)> seek;
  std::function<bool(int percent)> setVolume;
  std::function<bool(bool mute)> setMute;
  std::function<bool(int balance)> setBalance;
  std::function<bool(int& width, int& height)> getVideoSize;
  std::function<bool(std::int64_t& duration)> getDuration;
  std::function<bool(std::int64_t& position)> getPosition;
  // format 1 JPEG, 2 PNG, other BMP; 0 x 0 keeps the video's own size.
  std::function<bool(const std::wstring& path, int format, int quality, int width, int height, bool fit)> snapshot;
  std::function<void(const qvl::RECT& video)> setVideoPosition;
  std::function<int()> mode;  // 0 local file, 1 stream address, 2 PeerCast channel
  // The text the status bar shows for the engine ("構築中", "停止" ...).
  std::function<std::wstring()> statusText;
  // The running graph's filters in graph order: name, and whether it has a property page.
  std::function<bool(std::vector<std::pair<std::wstring, bool>>& filters)> getFilters;
  // Shows the page of the filter at index through frame, after the engine's locks are released.
  std::function<bool(std::size_t index, const std::function<void(const dsp::FilterPage& page)>& frame)>
      showFilterProperty;

  // Runs change with the video's surface put aside, for a change that makes the main window's
  // native window again; a new surface shows the picture after.
  std::function<void(const std::function<void()>& change)> withVideoAside;

  int Mode() const { return mode ? mode() : 0; }
  bool Streaming() const { return Mode() != 0; }
};
