#pragma once

#include <cstdint>
#include <string>

#include "player/engine/ChannelInfo.h"

class XmlParser;

namespace network {

// A channel on the local PeerCast node, recognised from its playlist address ("/pls/<ID>").
// A value: every request opens and closes its own connection.
class PeerCast {
public:
  static constexpr int kRequestTimeoutMs = 10000;   // admin commands and the status report
  static constexpr std::size_t kPlaylistBytes = 32768;
  // A status report larger than this is refused rather than held in memory.
  static constexpr std::size_t kMaxReportBytes = 16u << 20;

  PeerCast() = default;
  explicit PeerCast(const std::wstring& address);
  virtual ~PeerCast() = default;
  PeerCast(const PeerCast&) = default;
  PeerCast& operator=(const PeerCast&) = default;

  // Fetches the playlist and writes the stream address found in it into streamUrl (left
  // untouched when none is found). True when the playlist could be read within timeoutMs.
  bool GetStreamUrl(int timeoutMs, std::wstring& streamUrl) const;
  static bool FindStreamUrl(const std::wstring& playlist, std::wstring& streamUrl);

  // "/admin?cmd=<command>&id=<id>"; true once the node answered (any status).
  bool AdminCommand(const std::wstring& command) const;
  bool Stop() const;
  bool Bump() const;  // marks the last-bump clock when the node answered

  // The played channel's record from the node's viewxml report; true when it was listed.
  bool GetChannelInfo(ChannelInfo& info) const;
  // The same from a report's bytes as the node sent them.
  bool ReadChannelInfo(const std::string& report, ChannelInfo& info) const;
  // The rule that guards bump and stop: true without asking when check is off, else only
  // when the report lists the channel with no relays.
  static bool HasNoRelays(const PeerCast& channel, bool check);

  // The process-wide time of the last successful bump (0: none since the channel opened).
  // reset stores 0; otherwise mark stores the current time; the stored value is returned.
  static std::uint32_t LastBumpTime(bool mark, bool reset);

  // One "channel" element of the report: accepted when its id is ours (any letter case) and
  // it has a name; the fields it carries are read into info.
  bool ParseChannel(const XmlParser& element, ChannelInfo& info) const;
  // The longest leading base-10 number after blanks and a sign, clamped to 32 bits; 0 when
  // there is none.
  static std::int32_t ToInt(const std::wstring& text);

  // Bounds the admin and status requests (tests use a short one for a silent node).
  void SetRequestTimeout(int ms) { requestTimeout_ = ms; }
  int RequestTimeout() const { return requestTimeout_; }

  bool valid = false;
  std::wstring url;
  std::wstring host;
  std::wstring port;
  std::wstring id;

private:
  std::wstring NodeAddress() const;
  bool ReadReport(std::string& body) const;

  int requestTimeout_ = kRequestTimeoutMs;
};

}  // namespace network
