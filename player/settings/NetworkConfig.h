#pragma once

#include "player/settings/ChannelConnectSettings.h"

namespace sl {

// `detail.network`: the channel connection, plus the disconnect when the player ends, which the
// main window uses and the engine never sees.
struct NetworkConfig : ChannelConnectSettings {
  bool stop = false;

  friend bool operator==(const NetworkConfig&, const NetworkConfig&) = default;
};

}  // namespace sl
