/*
 * Picks a GPU render node from the device directory.
 */
#include "platform/media/HardwareDecoding.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace qvl::media {

std::string HardwareDecoding::FindRenderNode() const {
  std::vector<std::string> nodes;
  std::error_code error;
  // With the error code, a directory that cannot be opened yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(devices, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0) nodes.push_back(entry.path().string());
  }
  if (nodes.empty()) return {};
  // Directory order is unspecified, hence the minimum.
  return *std::min_element(nodes.begin(), nodes.end());
}

}  // namespace qvl::media
