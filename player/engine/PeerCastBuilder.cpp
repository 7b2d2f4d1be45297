/*
 * Builds the playback graph for a channel and builds it again when playback breaks. build asks the
 * node for the stream address, renders it, and repeats both after a countdown until it succeeds,
 * is interrupted or runs out of retries. The abort, completion and rebuild handlers set reason,
 * which reconnect uses in its status texts, and then call reconnect; it may bump the channel
 * first. Settings are copied under configLock, so no request or wait runs with that lock held.
 */
#include "player/engine/PeerCastBuilder.h"

#include "player/engine/PeerCast.h"

namespace dsp {

bool PeerCastBuilder::connect(const std::wstring& suffix, int timeoutMs, const std::wstring& address,
                              std::wstring& streamUrl) {
  setStatus(L"接続中" + suffix);
  const network::PeerCast channel(address);
  std::wstring found;
  // A playlist that was read but held no stream address counts as a failure too. The failure text
  // stays up for the caller to replace.
  if (channel.GetStreamUrl(timeoutMs, found) && !found.empty()) {
    streamUrl = found;
    clearStatus();
    return true;
  }
  setStatus(L"接続失敗" + suffix);
  return false;
}

bool PeerCastBuilder::build(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  // Held until build returns, through requests, countdowns and retries.
  std::unique_lock lock(graphLock);
  clearStatus();
  if (!network::PeerCast(address).valid) {
    setStatus(L"未対応URL");
    return false;
  }
  // Attempt 0 is the first try and connectCount counts the retries after it: a count of 3 gives
  // attempts 0 to 3, four in all. Settings are read anew each time, so a change applies from the
  // next attempt.
  for (int attempt = 0;; ++attempt) {
    ChannelConnectSettings connect;
    DecoderConfig decoders;
    bool dxva2 = true;
    {
      std::lock_guard config(configLock);
      connect = this->config.connect;
      decoders = this->config.decoders;
      dxva2 = this->config.dxva2;
    }
    const std::wstring suffix = attempt == 0 ? L"" : Format(L" (%d/%d)", attempt, connect.connectCount);
    std::wstring error = L"接続失敗";
    std::wstring streamUrl;
    if (this->connect(suffix, connect.connectTimeout, address, streamUrl)) {
      postEvent(window, message, kEventConnected);
      setStatus(L"構築中" + suffix);
      if (interrupted()) {
        clearStatus();
        return false;
      }
      auto buffer = parts.urlBufferSource(connect.readerUserAgent, connect.readerTimeout);
      if (buffer && graph.renderEx(window, streamUrl, buffer, parts.videoRenderer(dxva2), parts.audioRenderer(),
                                   decoders, true)) {
        clearStatus();
        return true;
      }
      error = L"構築失敗";
      // Only this type gets a second try, with the same address through the other source; a
      // time-out goes straight to the retry.
      if (buffer && buffer->getType() == 2) {
        if (buffer->isTimeout()) {
          error = L"タイムアウト";
        } else {
          if (interrupted()) {
            clearStatus();
            return false;
          }
          auto wma = parts.wmaSource();
          if (wma && graph.render(window, streamUrl, wma, parts.videoRenderer(dxva2), parts.audioRenderer(),
                                  decoders)) {
            clearStatus();
            return true;
          }
        }
      }
    }
    if (attempt >= connect.connectCount) {
      {
        std::lock_guard config(configLock);
        connect = this->config.connect;
      }
      const network::PeerCast channel(address);
      if (connect.connectStop && network::PeerCast::HasNoRelays(channel, connect.relayAutomaticStop)) channel.Stop();
      postEvent(window, message, kEventGaveUp);
      setStatus(L"停止");
      return false;
    }
    // Counts down to the retry it names: after attempt 0 with a count of 3 and a wait of 5 the
    // text runs from (1/3) 5 to (1/3) 1. A wait of 0 retries at once.
    for (int k = connect.connectWait; k >= 1; --k) {
      setStatus(Format(L"%s (%d/%d) %d", error, attempt + 1, connect.connectCount, k));
      if (!sleepSeconds(1)) {
        clearStatus();
        return false;
      }
    }
  }
}

bool PeerCastBuilder::onAbort(const PlayerWindow& window, unsigned message, const std::wstring& address,
                              std::intptr_t, std::intptr_t param2) {
  bool bump = false;
  {
    std::lock_guard lock(configLock);
    // A loop asks for a bump only if the setting allows it; the status text below names the loop
    // either way.
    bump = isLoopReason(param2) && config.flv.loop;
  }
  Print(L"PeerCastBuilder::onAbort (Rebuild Count:%d)", ++rebuildCount);
  reason = isLoopReason(param2) ? L"ループ検出" : L"再構築";
  setStatus(reason);
  return reconnect(bump, window, message, address);
}

bool PeerCastBuilder::onComplete(const PlayerWindow& window, unsigned message, const std::wstring& address,
                                 std::intptr_t, std::intptr_t) {
  Print(L"PeerCastBuilder::onComplete (Rebuild Count:%d)", ++rebuildCount);
  reason = L"再構築";
  setStatus(reason);
  return reconnect(false, window, message, address);
}

bool PeerCastBuilder::onRebuild(const PlayerWindow& window, unsigned message, const std::wstring& address) {
  Print(L"PeerCastBuilder::onRebuild (Rebuild Count:%d)", ++rebuildCount);
  reason = L"再構築";
  setStatus(reason);
  return reconnect(false, window, message, address);
}

bool PeerCastBuilder::reconnect(bool bump, const PlayerWindow& window, unsigned message, const std::wstring& address) {
  Print(L"自動再構築");
  ChannelConnectSettings connect;
  {
    std::lock_guard lock(configLock);
    connect = config.connect;
  }
  if (bump) {
    const network::PeerCast channel(address);
    if (!channel.valid || !network::PeerCast::HasNoRelays(channel, connect.relayAutomaticReconnect)) {
      Print(L"チャンネル再接続無効 (Remain:%dms)", 0);
    } else {
      const std::uint32_t last = network::PeerCast::LastBumpTime(false, false);
      // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000100 is
      // 512 ms. With an interval of 60000 and 20000 elapsed, 40000 remain and no bump is sent.
      const auto elapsed = static_cast<std::int32_t>(parts.tick() - last);
      if (last != 0 && elapsed < connect.reconnectInterval) {
        Print(L"チャンネル再接続無効 (Remain:%dms)", connect.reconnectInterval - elapsed);
      } else {
        setStatus(reason + L" (チャンネル再接続)");
        if (channel.Bump()) {
          Print(L"チャンネル再接続 (Bump)");
        } else {
          setStatus(reason + L" (チャンネル再接続失敗)");
        }
        if (!sleepSeconds(3)) {
          clearStatus();
          return false;
        }
      }
    }
  }
  // The restart follows even when the bump was refused or failed.
  return restart(window, message, address);
}

}  // namespace dsp
