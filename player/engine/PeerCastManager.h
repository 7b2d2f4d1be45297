#pragma once

#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/engine/SyncOptional.h"
#include "board/engine/SyncThread.h"
#include "board/engine/SyncValue.h"
#include "player/engine/ChannelInfo.h"
#include "player/engine/PeerCast.h"
#include "player/settings/InformationConfig.h"
#include "player/settings/PlayerConfig.h"
#include "platform/http/TransferStops.h"

namespace network {

// The program-wide keeper of the channel being played: reads its record from the node on a
// worker, runs bump and stop on further workers, and builds the display texts on the
// user-interface thread. Every worker is joined before the manager goes.
class PeerCastManager {
public:
  // Channel fields in the order of the rule lists and the use-replaced flags.
  static constexpr int kFields = sl::InformationConfig::kFields;
  using FieldFlags = std::array<bool, kFields>;  // display.information.status / .panel
  using TitleParts = sl::PlayerConfig::StatusChannel;

  PeerCastManager();
  virtual ~PeerCastManager();
  PeerCastManager(const PeerCastManager&) = delete;
  PeerCastManager& operator=(const PeerCastManager&) = delete;

  // A clean state for a new playback; true when the address is a channel's playlist address.
  bool SetChannel(const std::wstring& address);
  // Starts the status-update worker unless one still runs (the request is then dropped);
  // true when it started one.
  bool UpdateChannelInfo();
  // Start a bump or stop worker on a copy of the current channel; neither waits for it.
  void StartBump(bool relayCheck);
  void StartStop(bool relayCheck);

  // Worker bodies (public so a caller may run them on its own thread). A record that comes for a
  // channel set before the current one is dropped.
  void UpdateWorker(PeerCast channel);
  static void BumpWorker(PeerCast channel, bool relayCheck);
  static void StopWorker(PeerCast channel, bool relayCheck);

  // The builders of the user-interface thread; false, with nothing changed, before a record.
  bool MakeDisplayInfo(const sl::InformationConfig& config);
  bool MakeTitleText(const FieldFlags& useReplaced, const TitleParts& parts);
  bool MakeTooltipText(const FieldFlags& useReplaced);

  bool GetContactUrl(std::wstring& url) const;
  bool GetBitrate(std::int32_t& kbps) const;

  PeerCast Channel() const;
  const ChannelInfo& DisplayInfo() const { return displayInfo_; }
  const std::wstring& TitleText() const { return titleText_; }
  const std::wstring& TooltipText() const { return tooltipText_; }
  const std::vector<std::wstring>& Links() const { return links_; }

  // Addresses in text, scheme repaired ("ttp:" -> "http:"), appended to links.
  static void CollectLinks(const std::wstring& text, std::vector<std::wstring>& links);
  // True, with the scheme rewritten to "http:" or "https:", when it ends in "tp:" or "tps:".
  static bool RepairScheme(std::wstring& scheme);
  static void ComposeTexts(ChannelInfo& info);

  // Applied to each channel set from now on (tests use a short one for a silent node).
  void SetRequestTimeout(int ms) { requestTimeout_ = ms; }

  utl::SyncOptional<ChannelInfo> info;
  utl::SyncValue<std::function<void()>> onChanged;
  utl::SyncValue<std::function<void()>> onUpdated;
  utl::SyncValue<std::function<void(bool)>> onUpdating;

private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void StartWorker(void (*body)(PeerCast, bool), bool relayCheck);
  // The record with the fields whose flag is set taken from the display copy, combined texts built.
  bool WorkingCopy(const FieldFlags& useReplaced, ChannelInfo& out) const;

  void Update(PeerCast channel, std::uint64_t serial);

  mutable std::mutex channelMutex_;
  PeerCast channel_;
  std::uint64_t serial_ = 0;  // of channel_, under channelMutex_
  // The record requests, by channel serial: one for a channel no longer set stops at once.
  std::shared_ptr<qvl::http::TransferStops> stops_ = std::make_shared<qvl::http::TransferStops>();
  std::mutex workersMutex_;
  std::vector<Worker> workers_;
  utl::SyncThread updateSlot_;
  ChannelInfo displayInfo_;
  std::wstring titleText_;
  std::wstring tooltipText_;
  std::vector<std::wstring> links_;
  int requestTimeout_ = PeerCast::kRequestTimeoutMs;
};

}  // namespace network
