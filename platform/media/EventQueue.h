#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/media/Result.h"

namespace qvl::media {

struct GraphEvent {
  long code = 0;
  std::intptr_t param1 = 0;
  std::intptr_t param2 = 0;
};

// The graph's event queue (IMediaEventEx): filters post, the engine's main loop reads.
class EventQueue {
 public:
  void Post(long code, std::intptr_t param1 = 0, std::intptr_t param2 = 0);
  // Waits at most timeout (0: not at all); kAbort when no event came, as the Windows queue did.
  HResult GetEvent(GraphEvent& event, std::chrono::milliseconds timeout);
  void Clear();
  std::size_t Size() const;

 private:
  mutable std::mutex lock_;
  std::condition_variable posted_;
  std::deque<GraphEvent> events_;
};

}  // namespace qvl::media
