#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/thread/thread.hpp>

#include "board/engine/SyncOptional.h"
#include "board/engine/Url.h"
#include "platform/types/WinTypes.h"
#include "player/engine/BuildConfig.h"
#include "player/engine/BuilderParts.h"
#include "player/engine/GraphManager.h"
#include "player/engine/IBaseBuilder.h"
#include "player/engine/PeerCast.h"
#include "player/engine/PlayerWindow.h"
#include "utl/Logger.h"

namespace dsp {

// The one door from the player's windows into the playback engine. Every call from a window
// try-locks the player lock and returns false (or does nothing) at once while the engine is
// busy; starting, replacing and stopping a builder happen on threads of its own.
class DSPlayer : public utl::Logger {
 public:
  enum Mode : int { kModeFile = 0, kModeStream = 1, kModeChannel = 2 };

  explicit DSPlayer(utl::SyncLog* log, BuilderParts parts = BuilderParts::Defaults());
  // Ends and waits for the facade's own threads; the builder's end with it (call stop first).
  ~DSPlayer() override;
  DSPlayer(const DSPlayer&) = delete;
  DSPlayer& operator=(const DSPlayer&) = delete;

  bool init(const PlayerWindow& window, const std::wstring& url, const BuildConfig& config);
  void start();
  bool stop();
  // Stops and lets go of the builder and the window, for a window that is about to go.
  bool release();
  void stopAsync();

  bool isPlaying();
  bool play();
  bool pause();
  bool togglePause();
  bool seek(std::int64_t position);
  bool getPosition(std::int64_t& position);
  bool getDuration(std::int64_t& duration);
  bool getState(qvl::media::FilterState& state);
  bool getBufferProgress(int& percent);
  bool repaint();
  bool setVideoPosition(const qvl::media::Rect& destination);
  bool getVideoSize(qvl::media::VideoSize& size);
  bool snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative);
  bool getBitrate(int& kbps);
  bool getSourceFrameRate(int& fpsX100);
  bool getRenderFrameRate(int& fpsX100);
  bool setVolume(int percent);
  bool setBalance(int percent);
  bool setMute(bool mute);
  bool getProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges);
  bool getProcAmp(VideoControl& values);
  // Only the procamp part of the record is used.
  bool setProcAmp(const VideoControl& values);
  bool setNominalRange(int index);
  bool setResizer(int type);
  // As the builder's two of that name, waiting up to `wait` for the engine as well; none while
  // nothing plays.
  EngineAnswer queryProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges, std::chrono::milliseconds wait);
  EngineAnswer applyVideo(const VideoControl& values, std::chrono::milliseconds wait);
  bool setConnectSettings(const ChannelConnectSettings& settings);
  bool setTypeSettings(const sl::TypeConfig& settings);
  bool setDecoders(const DecoderConfig& decoders);
  bool getFilters(std::vector<GraphManager::FilterEntry>& filters);
  // Reads the page of the filter at index under the engine's locks, then shows it through frame
  // with the locks released, so the build and stop threads never wait on an open page. False
  // (nothing shown) while busy, past the end or for a filter without a page.
  bool showFilterProperty(std::size_t index, const std::function<void(const FilterPage& page)>& frame);

  // The engine's status text ("構築中", "接続中", "再構築", "停止", ...); empty means none.
  StatusHolder status;
  // 0 file, 1 stream address, 2 PeerCast channel; written by init only.
  int mode = kModeFile;

 private:
  void build(PlayerWindow window, unsigned message, std::wstring url, BuildConfig config);
  void waitStop();
  // Runs f with the builder when the player lock is free at once and a builder exists.
  template <class F>
  bool withBuilder(F&& f);
  // The same, waiting up to `wait` for the player lock; f gets what is left of the wait.
  template <class F>
  EngineAnswer withBuilderWithin(std::chrono::milliseconds wait, F&& f);

  BuilderParts parts;
  std::recursive_timed_mutex playerLock;
  std::shared_ptr<IBaseBuilder> builder;
  std::mutex threadLock;  // the two thread handles
  boost::thread buildThread;
  boost::thread stopThread;
  PlayerWindow window;
  unsigned message = kPlayerEventMessage;
  std::wstring url;
  BuildConfig config;
  network::Url address;
  network::PeerCast channel;
};

}  // namespace dsp
