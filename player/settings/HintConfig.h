#pragma once

#include "player/settings/ChannelConfig.h"

namespace sl {

// The seek hint's look: the channel look's fields, defaults and element form.
struct HintConfig : ChannelConfig {};

}  // namespace sl
