#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/asf/PacketParser.h"
#include "platform/asf/Sample.h"

namespace qvl::asf {

// Joins payloads back into whole media objects, per stream. A fragment that does not continue
// the object being gathered drops that object and marks the stream's next sample as following
// a loss.
class SampleAssembler {
public:
  using Sink = std::function<void(Sample&&)>;
  // The largest object of a stream whose header names no maximum.
  static constexpr std::uint32_t kDefaultMaxObjectSize = 16u << 20;

  explicit SampleAssembler(std::uint64_t prerollMs) : prerollMs_(prerollMs) {}
  // The header's maximum object size for a stream (0: none given, the default applies).
  void SetMaxObjectSize(std::uint16_t stream, std::uint32_t size);
  // False when the payload belongs to an object larger than its stream can hold: the stream is
  // malformed. A payload reaching past its object's end is dropped as a loss.
  bool Add(const Payload& p, const Sink& sink);

private:
  struct Pending {
    bool active = false;
    std::uint32_t number = 0;
    std::uint32_t size = 0;
    bool lost = false;
    Sample sample;
  };
  std::uint32_t MaxObjectSize(std::uint16_t stream) const;

  std::uint64_t prerollMs_;
  std::map<std::uint16_t, Pending> pending_;
  std::map<std::uint16_t, std::uint32_t> maxObject_;
};

}  // namespace qvl::asf
