#include "platform/media/PacketQueue.h"

#include <algorithm>
#include <limits>

namespace qvl::media {

PacketQueue::Full PacketQueue::FullFor(const Packet& packet, std::unique_lock<std::mutex>& guard,
                                       const std::function<bool()>& starving) {
  if (dataCount_ + inHand_.load() >= limits_.maxPackets) return Full::Count;
  if (bytes_ > 0 && bytes_ + packet.Size() > limits_.maxBytes) return Full::Bytes;
  if (limits_.maxDuration <= 0 || packet.start == kNoTime) return Full::None;
  const RefTime oldest = OldestLocked();
  if (oldest == kNoTime || packet.start - oldest <= limits_.maxDuration) return Full::None;
  if (!starving) return Full::Time;
  guard.unlock();
  const bool givesWay = starving();
  guard.lock();
  return givesWay ? Full::None : Full::Time;
}

void PacketQueue::SetWakeLocked(Full full, const Packet& packet) {
  waitingFor_ = full;
  // Woken once half the bound is free, not for each packet handed on: the producer then reads
  // a stretch of packets before it waits again.
  RefTime at = std::numeric_limits<RefTime>::max();
  std::size_t left = 0;  // the end of the consumer's batch always wakes it
  if (full == Full::Time) at = packet.start - limits_.maxDuration / 2;
  if (full == Full::Count) {
    const std::size_t low = limits_.maxPackets / 2;
    left = low > dataCount_ ? low - dataCount_ : 0;
  }
  wakeAt_.store(at);
  wakeLeft_.store(left);
}

bool PacketQueue::BatchReadyLocked() const {
  if (closed_ || flushing_ || dataCount_ >= kBatch || producerWaiting_.load()) return true;
  if (!packets_.empty() && packets_.back()->kind != Packet::Kind::Data) return true;
  // Half the bound gathered: taken while the producer reads on, so neither waits for the other.
  return limits_.maxDuration > 0 && queuedFrom_ != kNoTime && newest_ != kNoTime &&
         newest_ - queuedFrom_ >= limits_.maxDuration / 2;
}

bool PacketQueue::Push(PacketPtr packet, const std::function<bool()>& giveUp, const std::function<bool()>& starving) {
  if (!packet) return false;
  std::unique_lock guard(lock_);
  auto refuse = [&] {
    producerWaiting_.store(false);
    return false;
  };
  for (;;) {
    if (flushing_ || closed_) return refuse();
    if (packet->kind != Packet::Kind::Data) break;
    const std::uint64_t seen = wakes_;
    Full full = FullFor(*packet, guard, starving);
    if (full != Full::None) {
      // Looked at again once a consumer's change would wake it: no change falls between.
      SetWakeLocked(full, *packet);
      producerWaiting_.store(true);
      const Full again = FullFor(*packet, guard, starving);
      if (again != full) {
        producerWaiting_.store(false);
        continue;
      }
    }
    if (flushing_ || closed_) return refuse();
    if (full == Full::None) break;
    if (giveUp) {
      guard.unlock();
      const bool stop = giveUp();
      guard.lock();
      if (stop) return refuse();
    }
    // A consumer gathering a batch takes what there is: no more comes until it does.
    if (consumer_ == Waiting::Batch) arrived_.notify_one();
    changed_.wait_for(guard, limits_.roomNet, [&] { return wakes_ != seen || flushing_ || closed_; });
    producerWaiting_.store(false);
  }
  producerWaiting_.store(false);
  bytes_ += packet->Size();
  const bool marker = packet->kind != Packet::Kind::Data;
  if (!marker) {
    ++dataCount_;
    if (packet->start != kNoTime) {
      newest_ = packet->start;
      if (queuedFrom_ == kNoTime) queuedFrom_ = packet->start;
    }
  }
  packets_.push_back(std::move(packet));
  // Wake the consumer only when it would take something now.
  if (consumer_ == Waiting::Empty || (consumer_ == Waiting::Batch && BatchReadyLocked())) {
    arrived_.notify_one();
  }
  return true;
}

void PacketQueue::Handing(RefTime start, std::size_t left) {
  handing_.store(start);
  inHand_.store(left);
  if (!producerWaiting_.load()) return;
  if (left <= wakeLeft_.load() || (start != kNoTime && start >= wakeAt_.load())) WakeProducer();
}

void PacketQueue::WakeProducer() {
  if (!producerWaiting_.load()) return;
  std::lock_guard guard(lock_);
  if (!producerWaiting_.exchange(false)) return;
  ++wakes_;
  changed_.notify_all();
}

void PacketQueue::SetMaxDuration(RefTime duration) {
  std::lock_guard guard(lock_);
  limits_.maxDuration = std::max<RefTime>(duration, 0);
  ++wakes_;
  changed_.notify_all();
}

bool PacketQueue::PopAll(std::deque<PacketPtr>& out, std::chrono::milliseconds timeout, std::chrono::microseconds linger,
                         std::uint64_t& generation) {
  out.clear();
  std::unique_lock guard(lock_);
  // First a wait for a batch (half the bound, or what there is once the producer waits for
  // room), at most linger; then, when nothing came at all, the long one for the first packet:
  // a stream that flows wakes the consumer once per batch, not once per packet.
  if (linger.count() > 0 && !BatchReadyLocked()) {
    consumer_ = Waiting::Batch;
    arrived_.wait_for(guard, linger, [&] { return BatchReadyLocked(); });
  }
  if (packets_.empty() && !closed_) {
    consumer_ = Waiting::Empty;
    arrived_.wait_for(guard, timeout, [&] { return closed_ || !packets_.empty(); });
  }
  consumer_ = Waiting::None;
  if (closed_ || packets_.empty()) return false;
  out.swap(packets_);
  generation = generation_.load(std::memory_order_relaxed);
  // Still counted while the consumer holds them, from its first timed packet on: no room yet,
  // but for bytes.
  handing_.store(queuedFrom_);
  inHand_.store(dataCount_);
  queuedFrom_ = kNoTime;
  bytes_ = 0;
  dataCount_ = 0;
  if (producerWaiting_.load()) {
    if (waitingFor_ == Full::Bytes) {
      ++wakes_;
      changed_.notify_all();
    } else if (waitingFor_ == Full::Count) {
      wakeLeft_.store(limits_.maxPackets / 2);  // none queued now: half of them in hand
    }
  }
  return true;
}

namespace {
constexpr std::size_t kMaxSpare = 4096;
constexpr std::size_t kMaxSpareBytes = 1u << 20;    // per packet
constexpr std::size_t kMaxSpareTotal = 16u << 20;   // all spares of a queue
}  // namespace

struct PacketQueue::Spares {
  std::mutex lock;
  std::vector<PacketPtr> list;
  std::size_t bytes = 0;  // room of the packets in list
  // Under the lock; a packet that does not fit is freed by the caller.
  bool Keep(PacketPtr& packet) {
    const std::size_t room = packet->data.capacity();
    if (list.size() >= kMaxSpare || room > kMaxSpareBytes || bytes + room > kMaxSpareTotal) return false;
    bytes += room;
    list.push_back(std::move(packet));
    return true;
  }
  void Put(PacketPtr packet) {
    if (!packet) return;
    packet->Unshow();
    std::lock_guard guard(lock);
    Keep(packet);
  }
};

PacketQueue::PacketQueue(Limits limits) : limits_(limits), spares_(std::make_shared<Spares>()) {}

PacketQueue::~PacketQueue() = default;

void PacketQueue::Recycle(std::deque<PacketPtr>& done) {
  for (PacketPtr& packet : done) {
    if (packet) packet->Unshow();
  }
  {
    std::lock_guard guard(spares_->lock);
    for (PacketPtr& packet : done) {
      if (packet) spares_->Keep(packet);
    }
  }
  done.clear();
}

std::shared_ptr<Packet> PacketQueue::Lend(PacketPtr packet) {
  std::weak_ptr<Spares> spares = spares_;
  return std::shared_ptr<Packet>(packet.release(), [spares](Packet* raw) {
    PacketPtr owned(raw);
    if (auto back = spares.lock()) back->Put(std::move(owned));
  });
}

PacketPtr PacketQueue::Fresh() {
  if (producerSpare_.empty()) {
    std::lock_guard guard(spares_->lock);
    producerSpare_.swap(spares_->list);
    spares_->bytes = 0;
  }
  if (producerSpare_.empty()) return std::make_unique<Packet>();
  PacketPtr packet = std::move(producerSpare_.back());
  producerSpare_.pop_back();
  packet->kind = Packet::Kind::Data;
  packet->trackId = 0;
  packet->syncPoint = false;
  packet->discontinuity = false;
  packet->start = packet->stop = kNoTime;
  packet->rate = 1.0;
  packet->data.clear();
  packet->Unshow();
  if (packet->mediaType) packet->mediaType.reset();
  return packet;
}

PacketPtr PacketQueue::Pop(std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  consumer_ = Waiting::Empty;
  arrived_.wait_for(guard, timeout, [&] { return closed_ || !packets_.empty(); });
  consumer_ = Waiting::None;
  if (closed_ || packets_.empty()) return nullptr;
  PacketPtr packet = std::move(packets_.front());
  packets_.pop_front();
  bytes_ -= packet->Size();
  if (packet->kind == Packet::Kind::Data) --dataCount_;
  queuedFrom_ = kNoTime;
  for (const auto& p : packets_) {
    if (p->kind == Packet::Kind::Data && p->start != kNoTime) {
      queuedFrom_ = p->start;
      break;
    }
  }
  ++wakes_;
  changed_.notify_all();
  return packet;
}

void PacketQueue::SetFlushing(bool on) {
  std::lock_guard guard(lock_);
  flushing_ = on;
  if (on) {
    ++generation_;
    packets_.clear();
    bytes_ = 0;
    dataCount_ = 0;
    newest_ = kNoTime;
    queuedFrom_ = kNoTime;
  }
  changed_.notify_all();
  arrived_.notify_all();
}

void PacketQueue::Close() {
  std::lock_guard guard(lock_);
  closed_ = true;
  ++generation_;
  packets_.clear();
  bytes_ = 0;
  dataCount_ = 0;
  newest_ = kNoTime;
  queuedFrom_ = kNoTime;
  changed_.notify_all();
  arrived_.notify_all();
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
  return dataCount_ + inHand_.load();
}

RefTime PacketQueue::OldestLocked() const {
  if (inHand_.load() > 0) {
    const RefTime handing = handing_.load();
    if (handing != kNoTime) return handing;
  }
  return queuedFrom_;
}

RefTime PacketQueue::DurationLocked() const {
  const RefTime first = OldestLocked();
  const bool any = dataCount_ + inHand_.load() > 0;
  return !any || first == kNoTime || newest_ == kNoTime ? 0 : std::max<RefTime>(newest_ - first, 0);
}

RefTime PacketQueue::Duration() const {
  std::lock_guard guard(lock_);
  return DurationLocked();
}

void PacketQueue::Figures(RefTime& duration, int& count) const {
  std::lock_guard guard(lock_);
  duration = DurationLocked();
  count = static_cast<int>(dataCount_ + inHand_.load());
}

}  // namespace qvl::media
