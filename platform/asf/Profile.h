#pragma once

#include <cstdint>
#include <vector>

#include "platform/asf/AsfHeader.h"
#include "platform/asf/Result.h"

namespace qvl::asf {

// The streams of a file and what declares them, as the reader hands them to a writer.
class Profile {
public:
  explicit Profile(const AsfHeader& source);

  std::uint32_t GetStreamCount() const { return static_cast<std::uint32_t>(streams_.size()); }
  // The stream's number and major type (ids::kAudioMedia, kVideoMedia, ...).
  HResult GetStream(std::uint32_t index, StreamInfo& out) const;

  // The header a writer starts from: file properties and stream objects, no attributes.
  const AsfHeader& Template() const { return template_; }

private:
  std::vector<StreamInfo> streams_;
  AsfHeader template_;
};

}  // namespace qvl::asf
