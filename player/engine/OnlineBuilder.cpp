/*
 * Builds the graph for a network address and rebuilds it when the stream stalls, aborts or
 * completes. build tries the buffered HTTP source, then the Windows Media one; onLoop watches
 * packets and drawn frames for stalls. Every rebuild goes through restart, which takes the graph
 * down, waits and calls startGraph. buffering and bufferCount are guarded by the graph lock
 * because window calls read the flag too.
 */
#include "player/engine/OnlineBuilder.h"

#include "board/engine/Url.h"

namespace dsp {

// The message parameter is unused: a failure shows only in the status text and the return value.
bool OnlineBuilder::build(const PlayerWindow& window, unsigned, const std::wstring& address) {
  ChannelConnectSettings connect;
  DecoderConfig decoders;
  bool dxva2 = true;
  {
    // Settings are copied so that configLock is free again before the build, which holds graphLock
    // throughout.
    std::lock_guard lock(configLock);
    connect = config.connect;
    decoders = config.decoders;
    dxva2 = config.dxva2;
  }
  std::unique_lock lock(graphLock);
  setStatus(L"構築中");
  if (!network::Url(address).valid) {
    setStatus(L"構築失敗");
    return false;
  }
  auto buffer = parts.urlBufferSource(connect.readerUserAgent, connect.readerTimeout);
  if (buffer &&
      graph.renderEx(window, address, buffer, parts.videoRenderer(dxva2), parts.audioRenderer(), decoders, true)) {
    clearStatus();
    return true;
  }
  // A timeout ends the build here, without trying the second source on the same address.
  if (buffer && buffer->isTimeout()) {
    setStatus(L"タイムアウト");
    return false;
  }
  // An interruption can also make the first attempt fail, so it is checked before a second source
  // is started.
  if (interrupted()) {
    clearStatus();
    return false;
  }
  auto wma = parts.wmaSource();
  if (wma && graph.render(window, address, wma, parts.videoRenderer(dxva2), parts.audioRenderer(), decoders)) {
    clearStatus();
    return true;
  }
  setStatus(L"構築失敗");
  return false;
}

bool OnlineBuilder::onPrepare(const PlayerWindow&, unsigned, const std::wstring&) {
  // A time of 0 means no mark yet: the first sample in onLoop sets it instead of measuring from an
  // old graph.
  packetTime = packetCount = frameTime = 0;
  framesDrawn = framesDropped = 0;
  std::lock_guard lock(graphLock);
  buffering = false;
  bufferCount = 0;
  return true;
}

bool OnlineBuilder::onBufferEnter(const PlayerWindow&, unsigned, const std::wstring&, std::intptr_t, std::intptr_t) {
  // Only the frame marks are reset. The packet marks stay, so a packet stall is still timed while
  // buffering.
  frameTime = 0;
  framesDrawn = framesDropped = 0;
  int count = 0;
  {
    std::lock_guard lock(graphLock);
    buffering = true;
    count = ++bufferCount;
  }
  Print(L"OnlineBuilder::onBufferEnter (Count:%d)", count);
  return true;
}

bool OnlineBuilder::onBufferExit(const PlayerWindow&, unsigned, const std::wstring&, std::intptr_t, std::intptr_t) {
  // Frame timing starts afresh, so the time spent buffering isn't counted as a stall.
  frameTime = 0;
  framesDrawn = framesDropped = 0;
  int count = 0;
  {
    std::lock_guard lock(graphLock);
    buffering = false;
    count = bufferCount;
  }
  Print(L"OnlineBuilder::onBufferExit (Count:%d)", count);
  return true;
}

bool OnlineBuilder::getBufferProgress(int& percent) {
  // Answers false at once while another thread holds the graph, for example during a build, so the
  // window never blocks here.
  std::unique_lock lock(graphLock, std::try_to_lock);
  if (!lock.owns_lock() || !buffering || !graph.getSource()) return false;
  return graph.getSource()->getBufferProgress(percent);
}

bool OnlineBuilder::onLoop(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  int type = 0;
  if (!getSourceType(type) || type != 2) return true;
  sl::TypeConfig limits;
  {
    std::lock_guard lock(configLock);
    limits = config.typeSettings();
  }
  const std::uint32_t now = parts.tick();
  if (limits.wmvPacketEnable) {
    int count = 0;
    if (!getPacketCount(count)) return true;
    const auto packets = static_cast<std::uint32_t>(count);
    // With wmvPacketTime 5000, a count of 120 marked at tick 10000 and unchanged at 15001 triggers
    // a rebuild; at 15000 it does not yet. The unsigned difference stays right across a tick wrap.
    if (packetTime == 0 || packets > packetCount) {
      packetCount = packets;
      packetTime = now;
    } else if (now - packetTime > limits.wmvPacketTime) {
      Print(L"Packets:%u Recent:%u Diff:%ums", packets, packetCount, now - packetTime);
      Print(L"OnlineBuilder::onLoop (Rebuild Packets)");
      return onRebuild(window, message, address);
    }
  }
  bool isBuffering = false;
  {
    std::lock_guard lock(graphLock);
    isBuffering = buffering;
  }
  if (isBuffering || !limits.wmvFrameEnable) return true;
  int drawn = 0, dropped = 0;
  if (!getFramesDrawn(drawn) || !getFramesDropped(dropped)) return true;
  if (frameTime == 0 || drawn > framesDrawn) {
    framesDrawn = drawn;
    framesDropped = dropped;
    frameTime = now;
    return true;
  }
  // No new drawn frame is not enough; drops must have grown too. From 300 drawn and 4 dropped, a
  // later 300 and 9 rebuilds once the time is over, while 300 and 4 does not.
  if (dropped > framesDropped && now - frameTime > limits.wmvFrameTime) {
    Print(L"Drawn:%d Dropped:%d Diff:%ums", drawn, dropped, now - frameTime);
    Print(L"OnlineBuilder::onLoop (Rebuild Frames)");
    return onRebuild(window, message, address);
  }
  return true;
}

bool OnlineBuilder::onAbort(const PlayerWindow& window, unsigned message, const std::wstring& address,
                            std::intptr_t, std::intptr_t param2) {
  Print(L"OnlineBuilder::onAbort (Rebuild Count:%d)", ++rebuildCount);
  // Kept in a member because restart builds its stopping and countdown texts from it.
  reason = isLoopReason(param2) ? L"ループ検出" : L"再構築";
  setStatus(reason);
  return rebuild(window, message, address);
}

bool OnlineBuilder::onComplete(const PlayerWindow& window, unsigned message, const std::wstring& address,
                               std::intptr_t, std::intptr_t) {
  Print(L"OnlineBuilder::onComplete (Rebuild Count:%d)", ++rebuildCount);
  reason = L"再構築";
  setStatus(reason);
  return rebuild(window, message, address);
}

bool OnlineBuilder::onRebuild(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  Print(L"OnlineBuilder::onRebuild (Rebuild Count:%d)", ++rebuildCount);
  reason = L"再構築";
  setStatus(reason);
  return rebuild(window, message, address);
}

bool OnlineBuilder::rebuild(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  Print(L"自動再構築");
  return restart(window, message, address);
}

bool OnlineBuilder::restart(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  int wait = 0;
  {
    std::lock_guard lock(configLock);
    wait = config.connect.rebuildWait;
  }
  setStatus(wait < 1 ? std::wstring(L"停止中") : reason + L" (停止中)");
  {
    // Under the lock, window calls that try it fail at once instead of reaching a half-removed
    // graph. The run thread is joined before uninit because it works on this graph.
    std::lock_guard lock(graphLock);
    clearSampled();
    joinRunThread();
    graph.uninit();
  }
  // Runs without the graph lock. A wait of 3 shows 3, 2, 1 for a second each; 0 skips the loop. An
  // interruption returns false with the old graph gone and no new one started.
  for (int k = wait; k >= 1; --k) {
    setStatus(Format(L"%s (%d)", reason, k));
    if (!sleepSeconds(1)) {
      clearStatus();
      return false;
    }
  }
  clearStatus();
  return startGraph(window, message, address);
}

}  // namespace dsp
