#pragma once

#include <memory>
#include <string>

// The recorder settings the channel directory reads, each getter named after its element path
// and attribute in Quorvel.xml. Callers read a getter at every use, never cache it, so a change
// made in the options dialog applies to the next fetch or merge.
class ChannelSettings {
 public:
  virtual ~ChannelSettings() = default;

  // network.base host: the PeerCast node, "host:port".
  virtual std::wstring NetworkBaseHost() const = 0;
  // network.base timeout: milliseconds, every YP fetch and node request.
  virtual int NetworkBaseTimeout() const = 0;
  // network.local timeout: milliseconds, the connect request before a play or tool command.
  virtual int NetworkLocalTimeout() const = 0;
  // network.base selectUserAgent / userAgent: see GetUserAgentString.
  virtual int NetworkBaseSelectUserAgent() const = 0;
  virtual std::wstring NetworkBaseUserAgent() const = 0;
  // network.global enableProxy / proxy ("host:port").
  virtual bool NetworkGlobalEnableProxy() const = 0;
  virtual std::wstring NetworkGlobalProxy() const = 0;
  // network.global gzip: ask YPs for gzip bodies.
  virtual bool NetworkGlobalGzip() const = 0;
  // refresh.drop drop: the ended threshold; a channel is ended while missingCount is above it.
  virtual int RefreshDropDrop() const = 0;
  // refresh.drop delete: the keep count handed to the merge, 1..999.
  virtual int RefreshDropDelete() const = 0;

  // The process-wide view, used where a caller passes none. Starts as the defaults; the program
  // installs its real store at start-up.
  static std::shared_ptr<const ChannelSettings> Current();
  static void SetCurrent(std::shared_ptr<const ChannelSettings> settings);
};
