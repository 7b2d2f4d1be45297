/*
 * Opens a file, stream or channel and passes the user interface's calls to the builder that plays
 * it. init stores and sorts the address, start runs build on a thread of its own, and build stops
 * the old builder before making the next. playerLock guards the builder, threadLock the two thread
 * handles. Ordinary calls go through withBuilder and give up at once when playerLock is taken, so
 * they do not wait for a build or a stop under way. stop takes threadLock before playerLock, and
 * waitStop holds no playerLock when it tries threadLock.
 */
#include "player/engine/DSPlayer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/file/PathText.h"
#include "utl/ProgramUtility.h"

#include "player/engine/OfflineBuilder.h"
#include "player/engine/OnlineBuilder.h"
#include "player/engine/PeerCastBuilder.h"

namespace dsp {

namespace {
const auto kJoinWait = boost::posix_time::seconds(10);
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr int kRetryMs = 100;

// Waits for the lock, but stays interruptible while it waits.
std::unique_lock<std::recursive_timed_mutex> LockInterruptibly(std::recursive_timed_mutex& mutex) {
  // Tried in steps of 100 ms, so an interrupt ends the wait after about one step. stop relies on
  // this, as it joins the build thread while holding playerLock itself.
  std::unique_lock lock(mutex, std::defer_lock);
  while (!lock.try_lock_for(std::chrono::milliseconds(kRetryMs))) boost::this_thread::interruption_point();
  return lock;
}

// A file named by a recent entry or a command line that is not there (moved, deleted, named
// relative to another folder).
bool IsMissingFile(const std::wstring& path) {
  // Only a definite not_found counts as missing; a path whose state cannot be queried sets error
  // without throwing and goes on to the builder.
  std::error_code error;
  return std::filesystem::status(qvl::file::ToPath(path), error).type() == std::filesystem::file_type::not_found;
}

// Interrupts a thread and waits at most wait for it; true when it has ended.
bool InterruptJoin(boost::thread& thread, boost::posix_time::time_duration wait) {
  if (!thread.joinable()) return true;
  thread.interrupt();
  // After a time-out the thread stays joinable, so a later call can try again.
  return thread.timed_join(wait);
}
}  // namespace

DSPlayer::DSPlayer(utl::SyncLog* log, BuilderParts builderParts)
    : utl::Logger(log, utl::kLogGraph), parts(std::move(builderParts)) {}

DSPlayer::~DSPlayer() {
  // Neither thread may outlive the facade whose lock and slot it uses.
  std::lock_guard guard(threadLock);
  // stopThread goes first because waitStop may still be working with buildThread. waitStop only
  // tries threadLock, so holding it here does not keep that thread from ending.
  for (boost::thread* thread : {&stopThread, &buildThread}) {
    if (!thread->joinable()) continue;
    thread->interrupt();
    thread->join();
  }
}

template <class F>
bool DSPlayer::withBuilder(F&& f) {
  // False can mean that the lock is busy, that there is no builder or that the call itself failed.
  // The lock is held while f runs, so the builder cannot be replaced under it.
  std::unique_lock lock(playerLock, std::try_to_lock);
  if (!lock.owns_lock() || !builder) return false;
  return f(*builder);
}

bool DSPlayer::init(const PlayerWindow& target, const std::wstring& text, const BuildConfig& configuration) {
  std::unique_lock lock(playerLock, std::try_to_lock);
  // Nothing has been stored at this point, so after a false answer the former address and settings
  // still stand.
  if (!lock.owns_lock()) return false;
  window = target;
  message = kPlayerEventMessage;
  url = text;
  config = configuration;
  // Both are cleared first because build chooses by their valid flags, and a channel from an
  // earlier address must not survive into a file or plain stream.
  address = network::Url();
  channel = network::PeerCast();
  network::Url parsed(text);
  if (parsed.valid) {
    address = parsed;
    network::PeerCast found(text);
    if (found.valid) {
      channel = found;
      mode = kModeChannel;
    } else {
      mode = kModeStream;
    }
  } else {
    mode = kModeFile;
  }
  return true;
}

void DSPlayer::start() {
  std::lock_guard guard(threadLock);
  if (buildThread.joinable()) {
    buildThread.interrupt();
    // The zero wait keeps the calling thread from blocking. If the old thread is still running,
    // its handle is kept and no second build starts beside it.
    if (!buildThread.timed_join(boost::posix_time::milliseconds(0))) return;
  }
  // The stored values are written by init on this same thread, so they are copied without
  // waiting for a stop that may hold the player lock.
  buildThread = boost::thread([this, w = window, m = message, u = url, c = config] { build(w, m, u, c); });
}

void DSPlayer::build(PlayerWindow target, unsigned code, std::wstring text, BuildConfig configuration) {
  try {
    // Held until the new builder's start returns, so calls through withBuilder answer false
    // meanwhile and do not reach a builder that is half started.
    auto lock = LockInterruptibly(playerLock);
    boost::this_thread::interruption_point();
    while (builder && !builder->stop()) boost::this_thread::sleep(boost::posix_time::milliseconds(kRetryMs));
    // An interrupt that arrived while the old builder was stopping takes effect here, before a new
    // one is made.
    boost::this_thread::interruption_point();
    // Said so, where a graph would only fail on it and leave a black window: nothing plays.
    if (!address.valid && IsMissingFile(text)) {
      builder.reset();
      Print(L"ファイルが見つかりません (%s)", text);
      status.Show(L"ファイルが見つかりません: " + utl::GetFileName(text));
      return;
    }
    std::shared_ptr<IBaseBuilder> next;
    // Asked first, since a channel's address is a valid address too and would otherwise be opened
    // as a plain stream.
    if (channel.valid) {
      next = std::make_shared<PeerCastBuilder>(GetLog(), status, parts);
    } else if (address.valid) {
      next = std::make_shared<OnlineBuilder>(GetLog(), status, parts);
    } else {
      next = std::make_shared<OfflineBuilder>(GetLog(), status, parts);
    }
    builder = next;
    builder->start(target, code, text, configuration);
  } catch (const boost::thread_interrupted&) {
    // Interrupted while the previous builder was stopping: nothing new starts.
  }
}

// The time-outs add up: 10 s for the background stop, 10 s for the lock and 10 s for the build
// thread, 30 s in all besides what the builder's own stop takes. The background stop is ended
// first, so that it does not compete for the same builder.
bool DSPlayer::stop() {
  std::lock_guard guard(threadLock);
  if (!InterruptJoin(stopThread, kJoinWait)) return false;
  std::unique_lock lock(playerLock, std::defer_lock);
  if (!lock.try_lock_for(kLockWait)) return false;
  if (builder && !builder->stop()) return false;
  return InterruptJoin(buildThread, kJoinWait);
}

bool DSPlayer::release() {
  // Both locks are free again when stop returns. If it fails, builder and window are kept for
  // another attempt.
  if (!stop()) return false;
  std::lock_guard lock(playerLock);
  builder.reset();
  window = {};
  return true;
}

void DSPlayer::stopAsync() {
  std::lock_guard guard(threadLock);
  if (stopThread.joinable()) {
    stopThread.interrupt();
    if (!stopThread.timed_join(boost::posix_time::milliseconds(0))) return;
  }
  stopThread = boost::thread([this] { waitStop(); });
}

// Works in two stages, first the builder and then the build thread, trying each again until it has
// ended. The sleep opens each round, where no lock is held, and is also the point at which an
// interrupt gets through.
void DSPlayer::waitStop() {
  try {
    for (;;) {
      boost::this_thread::sleep(boost::posix_time::milliseconds(kRetryMs));
      auto lock = LockInterruptibly(playerLock);
      if (!builder || builder->stop()) break;
    }
    for (;;) {
      boost::this_thread::sleep(boost::posix_time::milliseconds(kRetryMs));
      // The build thread's handle belongs to the user-interface thread's start; it is only
      // looked at here, under the same lock start takes.
      std::unique_lock guard(threadLock, std::try_to_lock);
      // stop and the destructor hold threadLock while they join this very thread. Going back to
      // the sleep lets their interrupt end it, where a blocking lock would leave each side waiting
      // for the other.
      if (!guard.owns_lock()) continue;
      if (!buildThread.joinable()) break;
      if (InterruptJoin(buildThread, kJoinWait)) break;
    }
  } catch (const boost::thread_interrupted&) {
  }
}

// Also false while the lock is busy, so a false answer alone does not prove that playback has
// ended.
bool DSPlayer::isPlaying() {
  return withBuilder([](IBaseBuilder& b) { return b.isRunning(); });
}
bool DSPlayer::play() {
  return withBuilder([](IBaseBuilder& b) { return b.play(); });
}
bool DSPlayer::pause() {
  return withBuilder([](IBaseBuilder& b) { return b.pause(); });
}
bool DSPlayer::togglePause() {
  return withBuilder([](IBaseBuilder& b) { return b.togglePause(); });
}
bool DSPlayer::seek(std::int64_t position) {
  return withBuilder([&](IBaseBuilder& b) { return b.seek(position); });
}
bool DSPlayer::getPosition(std::int64_t& position) {
  return withBuilder([&](IBaseBuilder& b) { return b.getPosition(position); });
}
bool DSPlayer::getDuration(std::int64_t& duration) {
  return withBuilder([&](IBaseBuilder& b) { return b.getDuration(duration); });
}
bool DSPlayer::getState(qvl::media::FilterState& state) {
  return withBuilder([&](IBaseBuilder& b) { return b.getState(state); });
}
bool DSPlayer::getBufferProgress(int& percent) {
  return withBuilder([&](IBaseBuilder& b) { return b.getBufferProgress(percent); });
}
bool DSPlayer::repaint() {
  return withBuilder([](IBaseBuilder& b) { return b.repaint(); });
}
bool DSPlayer::setVideoPosition(const qvl::media::Rect& destination) {
  return withBuilder([&](IBaseBuilder& b) {
    return b.withGraph([&](GraphManager& g) {
      // Without a video renderer the position is passed to nobody and the answer is false.
      return g.getVideoRenderer() && g.getVideoRenderer()->setVideoPosition(destination);
    });
  });
}
bool DSPlayer::getVideoSize(qvl::media::VideoSize& size) {
  return withBuilder([&](IBaseBuilder& b) { return b.getVideoSize(size); });
}
bool DSPlayer::snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) {
  return withBuilder([&](IBaseBuilder& b) { return b.snapshot(path, format, quality, width, height, keepNative); });
}
bool DSPlayer::getBitrate(int& kbps) {
  return withBuilder([&](IBaseBuilder& b) {
    return b.withGraph([&](GraphManager& g) { return g.getSource() && g.getSource()->getBitrate(kbps); });
  });
}
bool DSPlayer::getSourceFrameRate(int& fpsX100) {
  return withBuilder([&](IBaseBuilder& b) { return b.withGraph([&](GraphManager& g) { return g.getFrameRate(fpsX100); }); });
}
bool DSPlayer::getRenderFrameRate(int& fpsX100) {
  return withBuilder([&](IBaseBuilder& b) {
    return b.withGraph([&](GraphManager& g) {
      return g.getVideoRenderer() && g.getVideoRenderer()->getAvgFrameRate(fpsX100);
    });
  });
}
// Reaches the current builder only. The configuration stored by init is not changed here, so a
// later start needs the new volume through init.
bool DSPlayer::setVolume(int percent) {
  return withBuilder([&](IBaseBuilder& b) { return b.setVolume(percent); });
}
bool DSPlayer::setBalance(int percent) {
  return withBuilder([&](IBaseBuilder& b) { return b.setBalance(percent); });
}
bool DSPlayer::setMute(bool mute) {
  return withBuilder([&](IBaseBuilder& b) { return b.setMute(mute); });
}
bool DSPlayer::getProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges) {
  return withBuilder([&](IBaseBuilder& b) { return b.getProcAmpRanges(ranges); });
}
bool DSPlayer::getProcAmp(VideoControl& values) {
  return withBuilder([&](IBaseBuilder& b) { return b.getProcAmp(values); });
}
bool DSPlayer::setProcAmp(const VideoControl& values) {
  return withBuilder([&](IBaseBuilder& b) { return b.setProcAmp(values); });
}
bool DSPlayer::setNominalRange(int index) {
  return withBuilder([&](IBaseBuilder& b) { return b.setNominalRange(index); });
}
bool DSPlayer::setResizer(int type) {
  return withBuilder([&](IBaseBuilder& b) { return b.setResizer(type); });
}
template <class F>
EngineAnswer DSPlayer::withBuilderWithin(std::chrono::milliseconds wait, F&& f) {
  // One time limit covers both the lock and the call: of 500 ms, a lock that took 120 leaves f
  // about 380.
  const auto end = std::chrono::steady_clock::now() + wait;
  std::unique_lock lock(playerLock, std::defer_lock);
  // Unlike withBuilder, this tells a lock that stayed taken from a player with nothing open.
  if (!lock.try_lock_for(wait)) return EngineAnswer::kBusy;
  if (!builder) return EngineAnswer::kNone;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  // Cut off at 0, as the limit may have passed by the time the lock is won.
  return f(*builder, std::max(left, std::chrono::milliseconds(0)));
}
EngineAnswer DSPlayer::queryProcAmpRanges(IBaseVideoRenderer::ProcAmpRanges& ranges, std::chrono::milliseconds wait) {
  return withBuilderWithin(wait, [&](IBaseBuilder& b, std::chrono::milliseconds left) {
    return b.queryProcAmpRanges(ranges, left);
  });
}
EngineAnswer DSPlayer::applyVideo(const VideoControl& values, std::chrono::milliseconds wait) {
  return withBuilderWithin(wait, [&](IBaseBuilder& b, std::chrono::milliseconds left) { return b.applyVideo(values, left); });
}
bool DSPlayer::setConnectSettings(const ChannelConnectSettings& settings) {
  return withBuilder([&](IBaseBuilder& b) { return b.setConnectSettings(settings); });
}
bool DSPlayer::setTypeSettings(const sl::TypeConfig& settings) {
  return withBuilder([&](IBaseBuilder& b) { return b.setTypeSettings(settings); });
}
bool DSPlayer::setDecoders(const DecoderConfig& decoders) {
  return withBuilder([&](IBaseBuilder& b) { return b.setDecoders(decoders); });
}
bool DSPlayer::getFilters(std::vector<GraphManager::FilterEntry>& filters) {
  return withBuilder([&](IBaseBuilder& b) {
    return b.withGraph([&](GraphManager& g) {
      // Leaves the caller's list as it was when there is no graph.
      if (g.getGraph() == nullptr) return false;
      filters = g.getFilters();
      return true;
    });
  });
}
bool DSPlayer::showFilterProperty(std::size_t index, const std::function<void(const FilterPage& page)>& frame) {
  FilterPage page;
  if (!withBuilder([&](IBaseBuilder& b) { return b.getFilterPage(index, page); })) return false;
  // Called after withBuilder has released the lock, so a page that stays open does not make other
  // calls fail as busy.
  if (frame) frame(page);
  return true;
}

}  // namespace dsp
