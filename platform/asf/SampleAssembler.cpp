#include "platform/asf/SampleAssembler.h"

#include <algorithm>

#include "platform/asf/AsfTypes.h"

namespace qvl::asf {
namespace {

// Room made at an object's start; the rest grows with the bytes that really come.
constexpr std::uint32_t kInitialReserve = 64u << 10;

}  // namespace

void SampleAssembler::SetMaxObjectSize(std::uint16_t stream, std::uint32_t size) {
  if (size > 0) maxObject_[stream] = size;
  else maxObject_.erase(stream);
}

std::uint32_t SampleAssembler::MaxObjectSize(std::uint16_t stream) const {
  auto it = maxObject_.find(stream);
  return it == maxObject_.end() ? kDefaultMaxObjectSize : it->second;
}

bool SampleAssembler::Add(const Payload& p, const Sink& sink) {
  if (p.objectSize > MaxObjectSize(p.stream)) return false;
  Pending& s = pending_[p.stream];
  if (p.offset > p.objectSize || p.data.size() > p.objectSize - p.offset) {
    // Reaches past its own object: dropped like a fragment that does not fit.
    s.active = false;
    s.lost = true;
    return true;
  }
  if (p.offset == 0) {
    if (s.active) s.lost = true;  // the previous object never completed
    s.active = true;
    s.number = p.objectNumber;
    s.size = p.objectSize;
    s.sample = {};
    s.sample.stream = p.stream;
    std::uint64_t ms = p.presentationMs > prerollMs_ ? p.presentationMs - prerollMs_ : 0;
    s.sample.time = ms * 10000;
    s.sample.flags = p.keyFrame ? kCleanPoint : 0;
    s.sample.data.reserve(std::min(p.objectSize, kInitialReserve));
  } else if (!s.active || s.number != p.objectNumber || s.size != p.objectSize || s.sample.data.size() != p.offset) {
    s.active = false;
    s.lost = true;
    return true;
  }
  s.sample.data.insert(s.sample.data.end(), p.data.begin(), p.data.end());
  if (s.sample.data.size() >= s.size) {
    if (s.lost) s.sample.flags |= kDiscontinuity;
    s.lost = false;
    s.active = false;
    sink(std::move(s.sample));
  }
  return true;
}

}  // namespace qvl::asf
