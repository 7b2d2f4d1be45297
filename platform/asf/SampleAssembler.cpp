#include "platform/asf/SampleAssembler.h"

#include "platform/asf/AsfTypes.h"

namespace qvl::asf {

void SampleAssembler::Add(const Payload& p, const Sink& sink) {
  Pending& s = pending_[p.stream];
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
    s.sample.data.reserve(p.objectSize);
  } else if (!s.active || s.number != p.objectNumber || s.sample.data.size() != p.offset) {
    s.active = false;
    s.lost = true;
    return;
  }
  s.sample.data.insert(s.sample.data.end(), p.data.begin(), p.data.end());
  if (s.sample.data.size() >= s.size) {
    s.sample.data.resize(s.size);
    if (s.lost) s.sample.flags |= kDiscontinuity;
    s.lost = false;
    s.active = false;
    sink(std::move(s.sample));
  }
}

}  // namespace qvl::asf
