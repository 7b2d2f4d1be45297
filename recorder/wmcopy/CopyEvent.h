#pragma once

namespace qvl::recording {

// The event a Windows Media copy waits on. Tests bring one whose time-outs pass at their word,
// so the one-second ticks of the buffering and stall rules cost no real time.
class CopyEvent {
public:
  virtual ~CopyEvent() = default;
  virtual void Set() = 0;
  virtual void Reset() = 0;
  // True when signalled within ms (and then no longer signalled), false on a time-out.
  virtual bool Wait(int ms) = 0;
};

}  // namespace qvl::recording
