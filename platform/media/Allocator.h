#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/MediaSample.h"
#include "platform/media/Result.h"

namespace qvl::media {

struct AllocatorProperties {
  int buffers = 0;
  int bufferSize = 0;
  int alignment = 0;
  int prefix = 0;
  friend bool operator==(const AllocatorProperties&, const AllocatorProperties&) = default;
};

// A fixed pool of samples shared by two connected pins. A sample handed out by GetBuffer comes
// back to the pool when its last holder lets it go, also after the allocator itself is gone.
class Allocator {
 public:
  Allocator();
  ~Allocator();
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;

  // 0 buffers, size or alignment become 1; kWrongState while committed (the pool is in use).
  HResult SetProperties(const AllocatorProperties& wanted, AllocatorProperties& actual);
  AllocatorProperties Properties() const;
  HResult Commit();
  // Wakes every waiting GetBuffer with kNotCommitted; buffers out stay valid until released.
  HResult Decommit();
  bool IsCommitted() const;

  // Waits at most timeout for a free buffer: kTimeout when none came, kNotCommitted when the
  // pool is not (or no longer) committed.
  HResult GetBuffer(SamplePtr& sample, std::chrono::milliseconds timeout);
  int FreeCount() const;

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
};

}  // namespace qvl::media
