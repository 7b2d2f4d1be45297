#include "player/engine/IBaseBuilder.h"

#include <chrono>
#include <thread>

#include "platform/media/EventCodes.h"

namespace dsp {

using namespace qvl::media;

namespace {
const auto kStopWait = boost::posix_time::seconds(10);
constexpr int kLoopMs = 100;
const std::wstring kStopping = L"停止中";
const std::wstring kStopped = L"停止";

// The picture as the mixer shows it before any adjustment.
VideoControl MixerDefaults(const IBaseVideoRenderer::ProcAmpRanges& ranges) {
  VideoControl values;
  values.procamp = true;
  values.brightness = ranges[0].defaultValue;
  values.contrast = ranges[1].defaultValue;
  values.hue = ranges[2].defaultValue;
  values.saturation = ranges[3].defaultValue;
  return values;
}

// The whole adjustment onto the picture; with the procamp flag off, the mixer's own values.
void ShowAdjustment(IBaseVideoRenderer& video, const VideoControl& values) {
  if (values.procamp) {
    video.setProcAmp(values);
  } else {
    IBaseVideoRenderer::ProcAmpRanges ranges;
    if (video.getProcAmpRanges(ranges)) video.setProcAmp(MixerDefaults(ranges));
  }
  video.setNominalRange(values.nominalRange);
  video.setResizer(values.resizer);
}
}  // namespace

IBaseBuilder::IBaseBuilder(utl::SyncLog* log, StatusHolder& statusHolder, BuilderParts builderParts)
    : utl::Logger(log, utl::kLogGraph), status(statusHolder), parts(std::move(builderParts)), graph(log) {
  graph.setTimeSource(parts.clockTime);
  graph.setTick(parts.tick);
}

IBaseBuilder::~IBaseBuilder() {
  // The facade stops a builder before it lets it go; a thread still running here would use
  // freed state, so it is ended and waited for. The main loop first: it joins the run thread.
  for (boost::thread* thread : {&mainThread, &runThread}) {
    if (!thread->joinable()) continue;
    thread->interrupt();
    thread->join();
  }
}

bool IBaseBuilder::sleepMs(int ms) const {
  try {
    boost::this_thread::sleep(boost::posix_time::milliseconds(std::max(ms, 0)));
    return true;
  } catch (const boost::thread_interrupted&) {
    return false;
  }
}

bool IBaseBuilder::interrupted() {
  try {
    boost::this_thread::interruption_point();
    return false;
  } catch (const boost::thread_interrupted&) {
    return true;
  }
}

BuildConfig IBaseBuilder::configCopy() const {
  std::lock_guard lock(configLock);
  return config;
}

// ---- hooks -------------------------------------------------------------------------------

bool IBaseBuilder::pause() {
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock() || graph.getGraph() == nullptr) return false;
  const bool paused = Succeeded(graph.getGraph()->Pause());
  updateState();
  return paused;
}

bool IBaseBuilder::togglePause() {
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock() || graph.getGraph() == nullptr) return false;
  FilterState now{};
  if (Failed(graph.getGraph()->GetState(std::chrono::milliseconds(0), now))) return false;
  return now == FilterState::Running ? pause() : play();
}

bool IBaseBuilder::seek(std::int64_t to) {
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock() || graph.getGraph() == nullptr) return false;
  if (Failed(graph.getGraph()->SetPositions(to, std::nullopt))) return false;
  std::lock_guard sampled(sampledLock);
  position = to;
  return true;
}

bool IBaseBuilder::getBufferProgress(int& percent) {
  (void)percent;
  return false;
}

bool IBaseBuilder::onPrepare(const PlayerWindow&, unsigned, const std::wstring&) { return true; }
bool IBaseBuilder::onBufferEnter(const PlayerWindow&, unsigned, const std::wstring&, std::intptr_t, std::intptr_t) {
  return true;
}
bool IBaseBuilder::onBufferExit(const PlayerWindow&, unsigned, const std::wstring&, std::intptr_t, std::intptr_t) {
  return true;
}
bool IBaseBuilder::onStart(const PlayerWindow&, unsigned, const std::wstring&) { return true; }
bool IBaseBuilder::onLoop(const PlayerWindow&, unsigned, const std::wstring&) { return true; }
bool IBaseBuilder::onAbort(const PlayerWindow&, unsigned, const std::wstring&, std::intptr_t, std::intptr_t) {
  return true;
}
bool IBaseBuilder::onComplete(const PlayerWindow&, unsigned, const std::wstring&, std::intptr_t, std::intptr_t) {
  return true;
}
bool IBaseBuilder::onRebuild(const PlayerWindow&, unsigned, const std::wstring&) { return true; }

// ---- life cycle ----------------------------------------------------------------------------

void IBaseBuilder::start(const PlayerWindow& window, unsigned message, const std::wstring& address,
                         const BuildConfig& configuration) {
  if (!stop()) return;
  {
    std::lock_guard lock(configLock);
    config = configuration;
  }
  mainThread = boost::thread([this, window, message, address] { mainloop(window, message, address); });
}

bool IBaseBuilder::stopThread(boost::thread& thread) {
  if (!thread.joinable()) return true;
  setStatus(kStopping);
  thread.interrupt();
  return thread.timed_join(kStopWait);
}

// The main-loop handle is only touched by the facade's threads (one at a time, under its player
// lock); the run handle by the main loop, so it is safe once the main loop has ended.
bool IBaseBuilder::stop() {
  if (!stopThread(mainThread)) return false;
  if (!stopThread(runThread)) return false;
  setStatus(kStopped);
  return true;
}

void IBaseBuilder::joinRunThread() {
  boost::thread ending;
  {
    std::lock_guard guard(threadLock);
    ending = std::move(runThread);
    runJoined = true;
  }
  if (ending.joinable()) ending.join();
}

bool IBaseBuilder::startGraph(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  if (!onPrepare(window, message, address)) return false;
  std::unique_lock lock(graphLock);
  clearSampled();
  if (!graph.init()) return false;
  if (!build(window, message, address)) {
    joinRunThread();
    graph.uninit();
    return false;
  }
  {
    std::lock_guard configGuard(configLock);
    setVolume(config.volume);
    setBalance(config.balance);
    setMute(config.mute);
    setSplitterSettings(config.flv);
    // The picture too, while the graph is still held here: a window holding the graph as the
    // run ends would otherwise leave the whole graph at the mixer's values.
    if (const auto& video = graph.getVideoRenderer()) ShowAdjustment(*video, config.video);
  }
  // The run thread of an earlier graph of this builder has long been joined: no graph is torn
  // down while it might still be starting it.
  joinRunThread();
  {
    std::lock_guard guard(threadLock);
    runJoined = false;
    runThread = boost::thread([this, window, message] { run(window, message); });
  }
  return onStart(window, message, address);
}

void IBaseBuilder::run(PlayerWindow window, unsigned message) {
  Print(L"IBaseBuilder::run (Enter)");
  // Without the graph lock, so the windows may use the graph while it starts; the graph is not
  // torn down before this thread has been joined.
  if (FilterGraph* filterGraph = graph.getGraph()) filterGraph->Run();
  Print(L"IBaseBuilder::run (Exit)");
  postEvent(window, message, kEventStarted);
}

void IBaseBuilder::mainloop(PlayerWindow window, unsigned message, std::wstring address) {
  Print(L"IBaseBuilder::mainloop (CoInitialize)");
  try {
    if (startGraph(window, message, address)) {
      if (interrupted()) {
        Print(L"IBaseBuilder::mainloop (Interrupt Start)");
      } else {
        // The state after the run is sampled once the run thread is through; a sample refused
        // (the graph busy on another thread) is taken again on the next round, or the player
        // would not know it plays until the next command.
        bool stateDue = false;
        for (bool going = true; going;) {
          bool sample = false;
          {
            std::lock_guard guard(threadLock);
            if (!runJoined) {
              if (runThread.timed_join(boost::posix_time::milliseconds(0))) {
                runJoined = true;
                stateDue = true;
              }
            } else {
              sample = true;
            }
          }
          if (stateDue) stateDue = !updateState();
          if (sample) {
            updateDuration();
            updatePosition();
          }
          if (!onLoop(window, message, address)) break;
          if (!sleepMs(kLoopMs)) {
            Print(L"IBaseBuilder::mainloop (Interrupt Loop)");
            break;
          }
          for (;;) {
            GraphEvent event;
            {
              std::unique_lock lock(graphLock, std::try_to_lock);
              if (!lock.owns_lock() || graph.getGraph() == nullptr) break;
              if (graph.getGraph()->Events().GetEvent(event, std::chrono::milliseconds(0)) != kOk) break;
            }
            if (!dispatch(window, message, address, event)) {
              going = false;
              break;
            }
          }
        }
      }
    }
  } catch (const boost::thread_interrupted&) {
    Print(L"IBaseBuilder::mainloop (Interrupt Loop)");
  }
  endLoop(window, message);
}

bool IBaseBuilder::dispatch(const PlayerWindow& window, unsigned message, const std::wstring& address,
                            const GraphEvent& event) {
  const auto p1 = event.param1, p2 = event.param2;
  switch (event.code) {
    case event::kComplete:
      Print(L"EC_COMPLETE 0x%08X (%d)", static_cast<std::uint32_t>(p1), static_cast<long long>(p2));
      return onComplete(window, message, address, p1, p2);
    case event::kUserAbort:
      Print(L"EC_USERABORT 0x%08X (%d)", static_cast<std::uint32_t>(p1), static_cast<long long>(p2));
      if (static_cast<HResult>(p1) == kAbort) return onAbort(window, message, address, p1, p2);
      return onComplete(window, message, address, p1, p2);
    case event::kErrorAbort:
      Print(L"EC_ERRORABORT 0x%08X (%d)", static_cast<std::uint32_t>(p1), static_cast<long long>(p2));
      if (static_cast<HResult>(p1) == kNotInitialized) return true;
      return onComplete(window, message, address, p1, p2);
    case event::kBufferingData:
      return p1 != 0 ? onBufferEnter(window, message, address, p1, p2) : onBufferExit(window, message, address, p1, p2);
    case event::kSoundDeviceError:
      // Played on without sound meanwhile; the renderer goes on asking the sound server.
      Print(p1 == event::kSoundDeviceErrorOpen ? L"EC_SNDDEV_OUT_ERROR 0x%08X (%d ms) サウンド出力を開けません、再試行中"
                                               : L"EC_SNDDEV_OUT_ERROR 0x%08X (%d ms) サウンド出力が切れました、再試行中",
            static_cast<std::uint32_t>(p1), static_cast<long long>(p2));
      return true;
    case event::kSoundDeviceOpened:
      Print(L"サウンド出力を開きました (%d ms 後)", static_cast<long long>(p1));
      return true;
    default:
      return true;
  }
}

void IBaseBuilder::endLoop(const PlayerWindow& window, unsigned message) {
  // An interruption that came after the loop's last interruption point must not break the end.
  boost::this_thread::disable_interruption quiet;
  std::unique_lock lock(graphLock);
  setStatus(kStopping);
  clearSampled();
  joinRunThread();
  graph.uninit();
  Print(L"IBaseBuilder::mainloop (CoUninitialize)");
  Print(L"");
  postEvent(window, message, kEventEnded);
  setStatus(kStopped);
}

// ---- sampling ------------------------------------------------------------------------------

void IBaseBuilder::clearSampled() {
  std::lock_guard guard(sampledLock);
  duration.reset();
  position.reset();
  state.reset();
  videoSize.reset();
}

bool IBaseBuilder::updateState() {
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  FilterState now{};
  const bool known = graph.getGraph() != nullptr &&
                     Succeeded(graph.getGraph()->GetState(std::chrono::milliseconds(0), now));
  std::lock_guard guard(sampledLock);
  if (known) {
    state = now;
  } else {
    state.reset();
  }
  return true;
}

void IBaseBuilder::updateDuration() {
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  RefTime value = 0;
  const bool known = graph.getGraph() != nullptr && Succeeded(graph.getGraph()->GetDuration(value));
  std::lock_guard guard(sampledLock);
  if (known) {
    duration = value;
  } else {
    duration.reset();
  }
}

void IBaseBuilder::updatePosition() {
  bool timestamps = true;
  {
    std::lock_guard config(configLock);
    timestamps = this->config.timestamp;
  }
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  std::int64_t value = 0;
  const bool known = graph.getPosition(value, timestamps);
  std::lock_guard guard(sampledLock);
  if (known) {
    position = value;
  } else {
    position.reset();
  }
}

bool IBaseBuilder::isRunning() const {
  std::lock_guard guard(sampledLock);
  return state && *state == FilterState::Running;
}

bool IBaseBuilder::getState(FilterState& out) const {
  std::lock_guard guard(sampledLock);
  if (!state) return false;
  out = *state;
  return true;
}

bool IBaseBuilder::getDuration(std::int64_t& out) const {
  std::lock_guard guard(sampledLock);
  if (!duration) return false;
  out = *duration;
  return true;
}

bool IBaseBuilder::getPosition(std::int64_t& out) const {
  std::lock_guard guard(sampledLock);
  if (!position) return false;
  out = *position;
  return true;
}

bool IBaseBuilder::play() {
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock() || graph.getGraph() == nullptr) return false;
  const bool ran = Succeeded(graph.getGraph()->Run());
  updateState();
  return ran;
}

// ---- the graph's parts -------------------------------------------------------------------

namespace {
template <class F>
bool WithVideo(std::recursive_mutex& lock, GraphManager& graph, F&& f) {
  std::unique_lock guard(lock, std::try_to_lock);
  if (!guard.owns_lock() || !graph.getVideoRenderer()) return false;
  return f(*graph.getVideoRenderer());
}
template <class F>
bool WithAudio(std::recursive_mutex& lock, GraphManager& graph, F&& f) {
  std::unique_lock guard(lock, std::try_to_lock);
  if (!guard.owns_lock() || !graph.getAudioRenderer()) return false;
  return f(*graph.getAudioRenderer());
}

// The graph lock, tried again every millisecond for at most `wait`: for the few questions a
// window may wait a little for, where an answer refused for a moment would read as none.
std::unique_lock<std::recursive_mutex> LockWithin(std::recursive_mutex& lock, std::chrono::milliseconds wait) {
  std::unique_lock guard(lock, std::try_to_lock);
  const auto end = std::chrono::steady_clock::now() + wait;
  while (!guard.owns_lock() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    guard.try_lock();
  }
  return guard;
}
template <class F>
bool WithSource(std::recursive_mutex& lock, GraphManager& graph, F&& f) {
  std::unique_lock guard(lock, std::try_to_lock);
  if (!guard.owns_lock() || !graph.getSource()) return false;
  return f(*graph.getSource());
}
}  // namespace

bool IBaseBuilder::repaint() {
  return WithVideo(graphLock, graph, [](IBaseVideoRenderer& v) { return v.repaint(); });
}
bool IBaseBuilder::getVideoSize(qvl::media::VideoSize& size) {
  // The window sizes itself by it (100 %, the zoom and size steps) on a command: while the graph
  // is held on another thread, what this graph's renderer said last answers instead.
  qvl::media::VideoSize now;
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (lock.owns_lock()) {
    const bool known = graph.getVideoRenderer() && graph.getVideoRenderer()->getNativeVideoSize(now);
    std::lock_guard guard(sampledLock);
    if (known) {
      videoSize = now;
    } else {
      videoSize.reset();
    }
  }
  std::lock_guard guard(sampledLock);
  if (!videoSize) return false;
  size = *videoSize;
  return true;
}
bool IBaseBuilder::snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) {
  return WithVideo(graphLock, graph,
                   [&](IBaseVideoRenderer& v) { return v.snapshot(path, format, quality, width, height, keepNative); });
}
bool IBaseBuilder::getSourceType(int& type) {
  return WithSource(graphLock, graph, [&](IBaseSource& s) {
    type = s.getType();
    return true;
  });
}
bool IBaseBuilder::getPacketCount(int& count) {
  return WithSource(graphLock, graph, [&](IBaseSource& s) { return s.getPacketCount(count); });
}
bool IBaseBuilder::getFramesDrawn(int& count) {
  return WithVideo(graphLock, graph, [&](IBaseVideoRenderer& v) { return v.getFramesDrawn(count); });
}
bool IBaseBuilder::getFramesDropped(int& count) {
  return WithVideo(graphLock, graph, [&](IBaseVideoRenderer& v) { return v.getFramesDropped(count); });
}
bool IBaseBuilder::getProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges) {
  return WithVideo(graphLock, graph, [&](IBaseVideoRenderer& v) { return v.getProcAmpRanges(ranges); });
}
EngineAnswer IBaseBuilder::queryProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges, std::chrono::milliseconds wait) {
  const auto guard = LockWithin(graphLock, wait);
  // Between two graphs the next one may well have the picture.
  if (!guard.owns_lock() || graph.getGraph() == nullptr) return EngineAnswer::kBusy;
  const auto& video = graph.getVideoRenderer();
  return video && video->getProcAmpRanges(ranges) ? EngineAnswer::kAnswered : EngineAnswer::kNone;
}
bool IBaseBuilder::getProcAmp(VideoControl& values) {
  return WithVideo(graphLock, graph, [&](IBaseVideoRenderer& v) { return v.getProcAmp(values); });
}

bool IBaseBuilder::setVolume(int percent) {
  bool mute = false;
  {
    std::lock_guard lock(configLock);
    config.volume = percent;
    mute = config.mute;
  }
  return WithAudio(graphLock, graph, [&](IBaseAudioRenderer& a) { return a.setVolume(mute ? 0 : percent); });
}

bool IBaseBuilder::setBalance(int percent) {
  {
    std::lock_guard lock(configLock);
    config.balance = percent;
  }
  return WithAudio(graphLock, graph, [&](IBaseAudioRenderer& a) { return a.setBalance(percent); });
}

bool IBaseBuilder::setMute(bool mute) {
  int volume = 0;
  {
    std::lock_guard lock(configLock);
    config.mute = mute;
    volume = config.volume;
  }
  return WithAudio(graphLock, graph, [&](IBaseAudioRenderer& a) { return a.setVolume(mute ? 0 : volume); });
}

bool IBaseBuilder::setProcAmp(const VideoControl& values) {
  {
    std::lock_guard lock(configLock);
    config.video.procamp = values.procamp;
    config.video.brightness = values.brightness;
    config.video.contrast = values.contrast;
    config.video.hue = values.hue;
    config.video.saturation = values.saturation;
  }
  return WithVideo(graphLock, graph, [&](IBaseVideoRenderer& v) { return v.setProcAmp(values); });
}

bool IBaseBuilder::setNominalRange(int index) {
  {
    std::lock_guard lock(configLock);
    config.video.nominalRange = index;
  }
  return WithVideo(graphLock, graph, [&](IBaseVideoRenderer& v) { return v.setNominalRange(index); });
}

bool IBaseBuilder::setResizer(int type) {
  {
    std::lock_guard lock(configLock);
    config.video.resizer = type;
  }
  return WithVideo(graphLock, graph, [&](IBaseVideoRenderer& v) { return v.setResizer(type); });
}

EngineAnswer IBaseBuilder::applyVideo(const VideoControl& values, std::chrono::milliseconds wait) {
  {
    std::lock_guard lock(configLock);
    config.video = values;
  }
  const auto guard = LockWithin(graphLock, wait);
  if (!guard.owns_lock()) return EngineAnswer::kBusy;
  // Between two graphs the next one starts with the configuration.
  if (graph.getGraph() == nullptr) return EngineAnswer::kAnswered;
  const auto& video = graph.getVideoRenderer();
  if (!video) return EngineAnswer::kNone;
  // No adjustment of its own shows the mixer's own values, as before any preview (which may
  // have reached the picture while the window could not read what it showed).
  ShowAdjustment(*video, values);
  return EngineAnswer::kAnswered;
}

bool IBaseBuilder::setConnectSettings(const ChannelConnectSettings& settings) {
  std::lock_guard lock(configLock);
  config.connect = settings;
  return true;
}

bool IBaseBuilder::setTypeSettings(const sl::TypeConfig& settings) {
  std::lock_guard lock(configLock);
  config.setTypeSettings(settings);
  return true;
}

bool IBaseBuilder::setDecoders(const DecoderConfig& decoders) {
  std::lock_guard lock(configLock);
  config.decoders = decoders;
  return true;
}

bool IBaseBuilder::setSplitterSettings(const FLVSplitterSettings& settings) {
  std::unique_lock lock(graphLock, std::try_to_lock);
  return lock.owns_lock() && graph.setSplitterSettings(settings);
}

bool IBaseBuilder::getFilterPage(std::size_t index, FilterPage& page) {
  std::unique_lock lock(graphLock, std::try_to_lock);
  return lock.owns_lock() && graph.getFilterPage(index, page);
}

}  // namespace dsp
