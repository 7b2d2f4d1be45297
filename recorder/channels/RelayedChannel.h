#pragma once

#include <string>
#include <string_view>
#include <vector>

// One channel of the node's relay list (/admin?cmd=viewxml).
struct RelayedChannel {
  std::wstring id;
  int listeners = 0;
  int relays = 0;
  // The node broadcasts the channel itself (relay status "BROADCAST", as peercast-yt and
  // PeerCastStation write it): a bump or stop would end it for every listener.
  bool broadcast = false;
  friend bool operator==(const RelayedChannel&, const RelayedChannel&) = default;
};

// Reads peercast/channels_relayed/channel (id, relay listeners, relays and status). False when
// the text is not XML or has no relay list; a channel without an id is skipped.
bool ParseRelayedChannels(const std::wstring& text, std::vector<RelayedChannel>& out);

// Whether the node whose relay status this is may be asked to reconnect or stop the channel
// (the ID in any letter case): only when the status could be read and does not say that the
// node broadcasts it. A status that cannot be read might hide a broadcast.
bool NodeMayRestartChannel(const std::wstring& relayStatus, std::wstring_view id);
