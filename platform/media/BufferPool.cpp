#include "platform/media/BufferPool.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace qvl::media {

namespace {
// A spare larger than this is freed rather than kept: a stream of huge tags must not leave its
// buffers held for the rest of the run.
constexpr std::size_t kLargestSpare = std::size_t{4} << 20;
}  // namespace

struct BufferPool::State {
  std::size_t spare = 0;
  std::mutex lock;
  std::vector<std::unique_ptr<MediaBytes>> free;
  std::atomic<std::size_t> outstanding{0};
};

BufferPool::BufferPool(std::size_t spare) : state_(std::make_shared<State>()) { state_->spare = spare; }

BufferPool::~BufferPool() = default;

std::shared_ptr<MediaBytes> BufferPool::Take(std::size_t room) {
  std::unique_ptr<MediaBytes> buffer;
  {
    std::lock_guard guard(state_->lock);
    if (!state_->free.empty()) {
      buffer = std::move(state_->free.back());
      state_->free.pop_back();
    }
  }
  if (!buffer) buffer = std::make_unique<MediaBytes>();
  buffer->clear();
  // Room grows by half again, so the spares soon fit what they are taken for.
  if (buffer->capacity() < room) buffer->reserve(room + room / 2);
  state_->outstanding.fetch_add(1, std::memory_order_relaxed);
  std::weak_ptr<State> weak = state_;
  return std::shared_ptr<MediaBytes>(buffer.release(), [weak](MediaBytes* raw) {
    std::unique_ptr<MediaBytes> owned(raw);
    auto state = weak.lock();
    if (!state) return;
    state->outstanding.fetch_sub(1, std::memory_order_relaxed);
    std::lock_guard guard(state->lock);
    if (state->free.size() < state->spare && owned->capacity() <= kLargestSpare)
      state->free.push_back(std::move(owned));
  });
}

std::size_t BufferPool::Outstanding() const { return state_->outstanding.load(std::memory_order_relaxed); }

}  // namespace qvl::media
