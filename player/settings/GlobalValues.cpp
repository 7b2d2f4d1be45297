/*
 * Builds and tears down the program-wide object, and derives the video's aspect and the channel
 * texts from the live settings at each call.
 */
#include "player/settings/GlobalValues.h"

#include <utility>

namespace gl {

GlobalValues::GlobalValues(dsp::BuilderParts parts) : utl::Logger(&log, utl::kLogNone), player(&log, std::move(parts)) {}

// The hubs go before the operator; no worker may still be about to call one of them.
GlobalValues::~GlobalValues() { bbsOperator.StopAll(); }

std::pair<int, int> GlobalValues::GetAspectRatio() {
  // 0 follows the video's own size, and 2 and up pick entry `aspect - 2` of the display list.
  // Other values, such as 1 or a position past the end of a shortened list, give no constraint.
  const int aspect = config.window.aspect;
  if (aspect == 0) {
    int width = 0, height = 0;
    if (videoSize) return videoSize(width, height) ? std::pair{width, height} : std::pair{0, 0};
    qvl::media::VideoSize size;
    if (player.getVideoSize(size)) return {size.cx, size.cy};
    return {0, 0};
  }
  const auto& list = config.display.aspect;
  if (aspect < 2 || static_cast<std::size_t>(aspect - 2) >= list.size()) return {0, 0};
  const auto& entry = list[static_cast<std::size_t>(aspect - 2)];
  return {entry.x, entry.y};
}

void GlobalValues::UpdateChannelTexts() {
  const auto& information = config.display.information;
  const auto& parts = config.window.statusChannel;
  peercast.MakeDisplayInfo(information);
  peercast.MakeTitleText(information.status, parts);
  peercast.MakeTooltipText(information.panel);
}

}  // namespace gl
