#pragma once

#include <string>

// How the player connects to a PeerCast channel and reads its stream.
struct ChannelConnectSettings {
  int connectTimeout = 10000;  // ms, playlist request
  int connectCount = 5;        // retries after the first attempt
  int connectWait = 5;         // seconds between attempts
  bool connectStop = false;    // stop the channel on the node when the retries are used up
  int reconnectInterval = 60000;  // ms, shortest time between two automatic bumps
  bool relayManualReconnect = false;
  bool relayManualStop = false;
  bool relayAutomaticReconnect = false;
  bool relayAutomaticStop = false;
  int rebuildWait = 0;  // seconds before an automatic rebuild; 0 or less rebuilds at once
  std::wstring readerUserAgent = L"QVLPlayer/1.00";
  int readerTimeout = 10000;  // ms

  friend bool operator==(const ChannelConnectSettings&, const ChannelConnectSettings&) = default;
};
