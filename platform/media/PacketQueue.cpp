#include "platform/media/PacketQueue.h"

namespace qvl::media {

bool PacketQueue::Push(PacketPtr packet, const std::function<bool()>& giveUp) {
  if (!packet) return false;
  std::unique_lock guard(lock_);
  for (;;) {
    if (flushing_ || closed_) return false;
    const bool full = dataCount_ >= limits_.maxPackets || (bytes_ > 0 && bytes_ + packet->data.size() > limits_.maxBytes);
    if (!full || packet->kind != Packet::Kind::Data) break;
    if (giveUp) {
      guard.unlock();
      const bool stop = giveUp();
      guard.lock();
      if (stop) return false;
    }
    changed_.wait_for(guard, std::chrono::milliseconds(20));
  }
  bytes_ += packet->data.size();
  if (packet->kind == Packet::Kind::Data) ++dataCount_;
  packets_.push_back(std::move(packet));
  changed_.notify_all();
  return true;
}

PacketPtr PacketQueue::Pop(std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  changed_.wait_for(guard, timeout, [&] { return closed_ || !packets_.empty(); });
  if (closed_ || packets_.empty()) return nullptr;
  PacketPtr packet = std::move(packets_.front());
  packets_.pop_front();
  bytes_ -= packet->data.size();
  if (packet->kind == Packet::Kind::Data) --dataCount_;
  changed_.notify_all();
  return packet;
}

void PacketQueue::SetFlushing(bool on) {
  std::lock_guard guard(lock_);
  flushing_ = on;
  if (on) {
    packets_.clear();
    bytes_ = 0;
    dataCount_ = 0;
  }
  changed_.notify_all();
}

void PacketQueue::Close() {
  std::lock_guard guard(lock_);
  closed_ = true;
  packets_.clear();
  bytes_ = 0;
  dataCount_ = 0;
  changed_.notify_all();
}

void PacketQueue::Open() {
  std::lock_guard guard(lock_);
  closed_ = false;
  flushing_ = false;
}

bool PacketQueue::IsClosed() const {
  std::lock_guard guard(lock_);
  return closed_;
}

std::size_t PacketQueue::Count() const {
  std::lock_guard guard(lock_);
  return dataCount_;
}

std::size_t PacketQueue::Bytes() const {
  std::lock_guard guard(lock_);
  return bytes_;
}

RefTime PacketQueue::DurationLocked() const {
  RefTime first = kNoTime, last = kNoTime;
  for (const auto& p : packets_) {
    if (p->kind == Packet::Kind::Data && p->start != kNoTime) {
      first = p->start;
      break;
    }
  }
  for (auto it = packets_.rbegin(); it != packets_.rend(); ++it) {
    if ((*it)->kind == Packet::Kind::Data && (*it)->start != kNoTime) {
      last = (*it)->start;
      break;
    }
  }
  return first == kNoTime || last == kNoTime ? 0 : last - first;
}

RefTime PacketQueue::Duration() const {
  std::lock_guard guard(lock_);
  return DurationLocked();
}

void PacketQueue::Figures(RefTime& duration, int& count) const {
  std::lock_guard guard(lock_);
  duration = DurationLocked();
  count = static_cast<int>(dataCount_);
}

}  // namespace qvl::media
