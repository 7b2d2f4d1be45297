/*
 * Copies a header's file properties, streams, profile objects and extension objects into a
 * template, leaving its other fields at their defaults, and serves the streams by index.
 */
#include "platform/asf/Profile.h"

namespace qvl::asf {

Profile::Profile(const AsfHeader& source) : streams_(source.streams) {
  template_.file = source.file;
  template_.streams = source.streams;
  template_.profileObjects = source.profileObjects;
  template_.extensionObjects = source.extensionObjects;
}

HResult Profile::GetStream(std::uint32_t index, StreamInfo& out) const {
  if (index >= streams_.size()) return kInvalidArg;
  out = streams_[index];
  return kOk;
}

}  // namespace qvl::asf
