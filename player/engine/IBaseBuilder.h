#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <boost/thread/thread.hpp>

#include "platform/media/Filter.h"
#include "platform/types/WinTypes.h"
#include "player/engine/BuildConfig.h"
#include "player/engine/BuilderParts.h"
#include "player/engine/GraphManager.h"
#include "player/engine/PlayerWindow.h"
#include "player/engine/StatusHolder.h"
#include "player/settings/EngineAnswer.h"
#include "utl/Logger.h"

namespace dsp {

// The base of the three graph builders: one address from start to stop. Its main-loop thread
// builds the graph, supervises it every 100 ms, drains its events into the hooks and rebuilds;
// its run thread starts each graph. Calls from the windows try-lock the graph lock.
class IBaseBuilder : public utl::Logger {
 public:
  // Player event codes.
  enum : int { kEventStarted = 0, kEventEnded = 1, kEventFileEnd = 2, kEventConnected = 3, kEventGaveUp = 4 };

  IBaseBuilder(utl::SyncLog* log, StatusHolder& status, BuilderParts parts);
  // Interrupts and joins what still runs, so no thread outlives the builder.
  ~IBaseBuilder() override;
  IBaseBuilder(const IBaseBuilder&) = delete;
  IBaseBuilder& operator=(const IBaseBuilder&) = delete;

  virtual bool pause();
  virtual bool togglePause();
  virtual bool seek(std::int64_t position);
  virtual bool getBufferProgress(int& percent);

  void start(const PlayerWindow& window, unsigned message, const std::wstring& address, const BuildConfig& config);
  bool stop();
  bool startGraph(const PlayerWindow& window, unsigned message, const std::wstring& address);

  bool isRunning() const;
  bool getState(qvl::media::FilterState& state) const;
  bool getDuration(std::int64_t& duration) const;
  bool getPosition(std::int64_t& position) const;
  bool play();
  bool repaint();
  bool getVideoSize(qvl::media::VideoSize& size);
  bool snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative);
  bool getSourceType(int& type);
  bool getPacketCount(int& count);
  bool getFramesDrawn(int& count);
  bool getFramesDropped(int& count);
  bool getProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges);
  bool getProcAmp(VideoControl& values);
  bool setVolume(int percent);
  bool setBalance(int percent);
  bool setMute(bool mute);
  bool setProcAmp(const VideoControl& values);
  bool setNominalRange(int index);
  bool setResizer(int type);
  // The two the option dialog waits a little for (up to `wait` for the graph): busy while the
  // graph stays held or is between two graphs of this builder.
  EngineAnswer queryProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges, std::chrono::milliseconds wait);
  // The whole adjustment into the configuration, which every graph of this builder starts with,
  // and onto the picture (with the procamp flag off, the mixer's own values); none without a
  // picture.
  EngineAnswer applyVideo(const VideoControl& values, std::chrono::milliseconds wait);
  bool setConnectSettings(const ChannelConnectSettings& settings);
  bool setTypeSettings(const sl::TypeConfig& settings);
  bool setDecoders(const DecoderConfig& decoders);
  bool setSplitterSettings(const FLVSplitterSettings& settings);
  bool getFilterPage(std::size_t index, FilterPage& page);

  // Runs f with the graph manager when the graph lock is free at once; false otherwise.
  template <class F>
  bool withGraph(F&& f) {
    std::unique_lock lock(graphLock, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    return f(graph);
  }

  BuildConfig configCopy() const;

 protected:
  virtual bool build(const PlayerWindow& window, unsigned message, const std::wstring& address) = 0;
  virtual bool onPrepare(const PlayerWindow& window, unsigned message, const std::wstring& address);
  virtual bool onBufferEnter(const PlayerWindow& window, unsigned message, const std::wstring& address,
                             std::intptr_t param1, std::intptr_t param2);
  virtual bool onBufferExit(const PlayerWindow& window, unsigned message, const std::wstring& address,
                            std::intptr_t param1, std::intptr_t param2);
  virtual bool onStart(const PlayerWindow& window, unsigned message, const std::wstring& address);
  virtual bool onLoop(const PlayerWindow& window, unsigned message, const std::wstring& address);
  virtual bool onAbort(const PlayerWindow& window, unsigned message, const std::wstring& address,
                       std::intptr_t param1, std::intptr_t param2);
  virtual bool onComplete(const PlayerWindow& window, unsigned message, const std::wstring& address,
                          std::intptr_t param1, std::intptr_t param2);
  virtual bool onRebuild(const PlayerWindow& window, unsigned message, const std::wstring& address);

  // False when the graph was busy and nothing was sampled.
  bool updateState();
  void updateDuration();
  void updatePosition();
  void clearSampled();

  void setStatus(const std::wstring& text) { status.Show(text); }
  void clearStatus() { status.Clear(); }
  static void postEvent(const PlayerWindow& window, unsigned message, int code) {
    window.Post(message, static_cast<std::uintptr_t>(code), 0);
  }
  // The builder's interruptible waits (one second is parts.secondMs); false when interrupted.
  bool sleepMs(int ms) const;
  bool sleepSeconds(int seconds) const { return sleepMs(seconds * parts.secondMs); }
  // An interruption point: true when the thread was asked to stop.
  static bool interrupted();
  // Ends the run thread of the graph that is about to go (it is short: one run call).
  void joinRunThread();

  StatusHolder& status;
  BuilderParts parts;
  mutable std::recursive_mutex graphLock;
  GraphManager graph;
  mutable std::recursive_mutex configLock;
  BuildConfig config;

 private:
  void mainloop(PlayerWindow window, unsigned message, std::wstring address);
  void run(PlayerWindow window, unsigned message);
  bool dispatch(const PlayerWindow& window, unsigned message, const std::wstring& address,
                const qvl::media::GraphEvent& event);
  void endLoop(const PlayerWindow& window, unsigned message);
  bool stopThread(boost::thread& thread);

  std::mutex threadLock;  // the two thread handles
  boost::thread mainThread;
  boost::thread runThread;
  bool runJoined = true;

  mutable std::recursive_mutex sampledLock;
  std::optional<std::int64_t> duration;
  std::optional<std::int64_t> position;
  std::optional<qvl::media::FilterState> state;
  std::optional<qvl::media::VideoSize> videoSize;  // the renderer's last answer
};

}  // namespace dsp
