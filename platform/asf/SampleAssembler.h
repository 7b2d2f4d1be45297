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

  explicit SampleAssembler(std::uint64_t prerollMs) : prerollMs_(prerollMs) {}
  void Add(const Payload& p, const Sink& sink);

private:
  struct Pending {
    bool active = false;
    std::uint32_t number = 0;
    std::uint32_t size = 0;
    bool lost = false;
    Sample sample;
  };
  std::uint64_t prerollMs_;
  std::map<std::uint16_t, Pending> pending_;
};

}  // namespace qvl::asf
