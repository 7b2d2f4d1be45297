#pragma once

#include <filesystem>
#include <string>

namespace qvl::media {

// Whether the decoders feeding a video renderer may decode in hardware (the player's DXVA2
// switch), and where the render nodes of the machine's GPUs are found. A decoder asks the
// renderer it feeds and decodes through libavcodec's VA-API on the first render node; without
// one, or when the node or the codec cannot, it decodes in software.
struct HardwareDecoding {
  bool allowed = false;
  std::filesystem::path devices = "/dev/dri";

  // The first render node ("renderD128", ...) in devices by name; empty when there is none.
  std::string FindRenderNode() const;
};

}  // namespace qvl::media
