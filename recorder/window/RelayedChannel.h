#pragma once

#include <string>
#include <vector>

// One channel of the node's relay list (/admin?cmd=viewxml).
struct RelayedChannel {
  std::wstring id;
  int listeners = 0;
  int relays = 0;
  friend bool operator==(const RelayedChannel&, const RelayedChannel&) = default;
};

// Reads peercast/channels_relayed/channel (id, relay listeners, relay relays). False when the
// text is not XML or has no relay list; a channel without an id is skipped.
bool ParseRelayedChannels(const std::wstring& text, std::vector<RelayedChannel>& out);
