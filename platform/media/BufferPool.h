#pragma once

#include <cstddef>
#include <memory>

#include "platform/media/UninitialisedAllocator.h"

namespace qvl::media {

// Byte buffers handed out as shared owners and taken back when the last holder lets go, so a
// reader that lends its buffers downstream neither allocates nor touches fresh pages for each.
// It never waits: an empty pool makes a new buffer, and at most `spare` are kept for reuse.
// Buffers still out when the pool goes are freed by their last holder.
class BufferPool {
 public:
  explicit BufferPool(std::size_t spare);
  ~BufferPool();
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;

  // An empty buffer (size 0) with room for at least room bytes.
  std::shared_ptr<MediaBytes> Take(std::size_t room);
  // Buffers handed out and not yet back.
  std::size_t Outstanding() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace qvl::media
