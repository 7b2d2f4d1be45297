/*
 * Hands out a bounded set of reusable samples, with all state in a Pool guarded by one lock.
 * SetProperties fixes the sizes while nothing is in use, Commit creates the buffers, and GetBuffer
 * lends them out. A lent sample's deleter puts it back and wakes a waiter, or frees it once the
 * pool is decommitted or gone.
 */
#include "platform/media/Allocator.h"

#include <algorithm>

namespace qvl::media {

struct Allocator::Pool {
  mutable std::mutex lock;
  std::condition_variable freed;
  AllocatorProperties props{1, 1, 1, 0};
  bool committed = false;
  int outstanding = 0;
  std::vector<std::unique_ptr<MediaSample>> free;
};

Allocator::Allocator() : pool_(std::make_shared<Pool>()) {}

Allocator::~Allocator() { Decommit(); }

HResult Allocator::SetProperties(const AllocatorProperties& wanted, AllocatorProperties& actual) {
  std::lock_guard guard(pool_->lock);
  if (pool_->committed) return kWrongState;
  // Samples may still be out after Decommit, and Commit counts them against the buffer number, so
  // the properties stay fixed until they are back.
  if (pool_->outstanding != 0) return kWrongState;
  AllocatorProperties p = wanted;
  p.buffers = std::max(p.buffers, 1);
  p.bufferSize = std::max(p.bufferSize, 1);
  p.alignment = std::max(p.alignment, 1);
  p.prefix = std::max(p.prefix, 0);
  pool_->props = p;
  pool_->free.clear();
  actual = p;
  return kOk;
}

AllocatorProperties Allocator::Properties() const {
  std::lock_guard guard(pool_->lock);
  return pool_->props;
}

HResult Allocator::Commit() {
  std::lock_guard guard(pool_->lock);
  if (pool_->committed) return kOk;
  pool_->committed = true;
  // Samples still out from an earlier commit rejoin the pool on release, so they are not made
  // twice: with 4 buffers, 1 out and none free, 3 are created.
  const int wanted = pool_->props.buffers - pool_->outstanding - static_cast<int>(pool_->free.size());
  for (int i = 0; i < wanted; ++i) {
    pool_->free.push_back(std::make_unique<MediaSample>(static_cast<std::size_t>(pool_->props.bufferSize)));
  }
  return kOk;
}

HResult Allocator::Decommit() {
  {
    std::lock_guard guard(pool_->lock);
    pool_->committed = false;
    pool_->free.clear();
  }
  pool_->freed.notify_all();
  return kOk;
}

bool Allocator::IsCommitted() const {
  std::lock_guard guard(pool_->lock);
  return pool_->committed;
}

HResult Allocator::GetBuffer(SamplePtr& sample, std::chrono::milliseconds timeout) {
  sample.reset();
  std::unique_lock guard(pool_->lock);
  // Decommit also ends the wait, so committed is tested before ready: a wait ended that way gives
  // kNotCommitted, not kTimeout.
  const bool ready = pool_->freed.wait_for(guard, timeout, [&] { return !pool_->committed || !pool_->free.empty(); });
  if (!pool_->committed) return kNotCommitted;
  if (!ready) return kTimeout;
  std::unique_ptr<MediaSample> raw = std::move(pool_->free.back());
  pool_->free.pop_back();
  ++pool_->outstanding;
  raw->Reset();
  // A weak reference lets the Pool die with its allocator; a sample released later is then simply
  // deleted by owned.
  std::weak_ptr<Pool> weak = pool_;
  sample = SamplePtr(raw.release(), [weak](MediaSample* s) {
    std::unique_ptr<MediaSample> owned(s);
    if (auto pool = weak.lock()) {
      {
        std::lock_guard back(pool->lock);
        --pool->outstanding;
        // Every buffer goes back while the pool is committed, else a sample that was filled
        // beyond the agreed size would leave the pool one short for good, and a producer
        // would wait for a buffer that never comes. One that changed size is replaced.
        if (pool->committed) {
          owned->Reset();
          const auto size = static_cast<std::size_t>(pool->props.bufferSize);
          if (owned->Capacity() != size) owned = std::make_unique<MediaSample>(size);
          pool->free.push_back(std::move(owned));
        }
      }
      pool->freed.notify_one();
    }
  });
  return kOk;
}

int Allocator::FreeCount() const {
  std::lock_guard guard(pool_->lock);
  return static_cast<int>(pool_->free.size());
}

}  // namespace qvl::media
