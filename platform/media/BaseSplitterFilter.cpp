/*
 * Runs a splitter's demuxing on a thread of its own and spreads the packets over the outputs'
 * queues. Connecting the input builds the outputs; a pause from stopped starts the thread and
 * posts the first Seek. Each Seek queues a segment packet per connected output before the derived
 * filter's data comes through DeliverPacket. To interrupt, a caller holding controlLock_ raises
 * requestPending_, flushes the outputs and waits until the thread is idle or gone before it ends
 * the flush. commandLock_ guards command_ and idle_, the handshake between the two sides.
 */
#include "platform/media/BaseSplitterFilter.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/media/FilterGraph.h"
#include "platform/media/InputPin.h"

namespace qvl::media {

BaseSplitterFilter::BaseSplitterFilter(std::string className) : Filter(std::move(className)) {
  input_ = &AddInputPin("Input");
}

// After the derived destructor's own call this finds no thread to join and only stops the
// deliveries again. It can't stand in for that call: by now the derived overrides that the thread
// uses are gone.
BaseSplitterFilter::~BaseSplitterFilter() { ShutDown(); }

void BaseSplitterFilter::ShutDown() {
  std::lock_guard control(controlLock_);
  StopStreaming();
}

std::vector<MediaType> BaseSplitterFilter::PinMediaTypes(const Pin& pin) const {
  if (&pin == input_) return {MediaType::Stream()};
  for (SplitterOutputPin* out : OutputPins()) {
    if (out == &pin) return out->OfferedTypes();
  }
  return {};
}

HResult BaseSplitterFilter::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin == input_) return type.major == MajorType::Stream ? kOk : kInvalidMediaType;
  for (SplitterOutputPin* out : OutputPins()) {
    if (out != &pin) continue;
    for (const MediaType& offered : out->OfferedTypes()) {
      // Only major type and subtype count; a type that differs from the offered one in other
      // details passes.
      if (offered.major == type.major && offered.sub == type.sub) return kOk;
    }
  }
  return kInvalidMediaType;
}

HResult BaseSplitterFilter::CompleteConnect(Pin& pin, Pin& peer) {
  if (&pin != input_) return kOk;
  std::shared_ptr<AsyncReader> reader = peer.Reader();
  if (!reader) return kNoInterface;
  // Outputs of an earlier input go first, as AddOutputPin refuses an id still in use. A
  // CreateOutputs that fails halfway leaves none behind either.
  DeleteOutputs();
  const HResult hr = CreateOutputs(std::move(reader));
  if (Failed(hr)) {
    DeleteOutputs();
    return hr;
  }
  return kOk;
}

void BaseSplitterFilter::BreakConnect(Pin& pin) {
  if (&pin == input_) DeleteOutputs();
}

AllocatorProperties BaseSplitterFilter::AllocatorRequirements(const OutputPin& pin) const {
  (void)pin;
  // The samples show their packets' own bytes: the pool holds samples, hardly any buffer.
  return AllocatorProperties{16, 4096, 1, 0};
}

HResult BaseSplitterFilter::GetDuration(RefTime& duration) {
  duration = duration_.load();
  return kOk;
}

HResult BaseSplitterFilter::AddOutputPin(std::vector<MediaType> types, std::string name, std::uint32_t id) {
  if (types.empty()) return kInvalidArg;
  if (GetOutputPin(id) != nullptr) return kAlreadyConnected;
  auto pin = std::make_unique<SplitterOutputPin>(*this, std::move(name), id, std::move(types));
  SplitterOutputPin* added = pin.get();
  // An output run empty lets the others past their time bound (DeliverPacket's starving check):
  // a producer held by one of them looks again at once.
  added->SetRunEmpty([this, added] {
    for (SplitterOutputPin* other : outputs_) {
      if (other != added) other->WakeProducer();
    }
  });
  outputs_.push_back(added);
  AdoptPin(std::move(pin));
  return kOk;
}

void BaseSplitterFilter::DeleteOutputs() {
  for (SplitterOutputPin* out : OutputPins()) {
    out->StopDelivery();
    if (Pin* peer = out->ConnectedTo()) {
      peer->Disconnect();
      out->Disconnect();
    }
    retired_.push_back(RemovePin(*out));
  }
  outputs_.clear();
}

SplitterOutputPin* BaseSplitterFilter::GetOutputPin(std::uint32_t id) const {
  for (SplitterOutputPin* out : outputs_) {
    if (out->Id() == id) return out;
  }
  return nullptr;
}

std::vector<SplitterOutputPin*> BaseSplitterFilter::OutputPins() const { return outputs_; }

std::size_t BaseSplitterFilter::QueuedPackets() const {
  std::size_t count = 0;
  for (SplitterOutputPin* out : OutputPins()) count += out->Queue().Count();
  return count;
}

HResult BaseSplitterFilter::DeliverPacket(PacketPtr packet) {
  SplitterOutputPin* out = GetOutputPin(packet->trackId);
  if (out == nullptr || !out->IsConnected()) return kFalse;
  if (packet->kind == Packet::Kind::Data) {
    // Outputs run on the segment's own time line.
    const RefTime base = startTime_.load();
    // With a segment from 10 s, a packet stamped 12 s goes out as 2 s. kNoTime is left alone,
    // since subtracting would turn it into what looks like a real time.
    if (packet->start != kNoTime) packet->start -= base;
    if (packet->stop != kNoTime) packet->stop -= base;
    // Keeps the largest start rather than the last one, so a packet with an earlier start doesn't
    // shorten PlayOut's wait.
    if (packet->start != kNoTime && (newestStart_.load() == kNoTime || packet->start > newestStart_.load())) {
      newestStart_ = packet->start;
    }
  }
  // A queue full by time waits, unless another output has run empty: its stream would stall
  // behind this one (streams interleaved far apart, or one of them pausing).
  auto starving = [this, out] {
    for (SplitterOutputPin* other : OutputPins()) {
      if (other != out && other->IsConnected() && other->Queue().Count() == 0) return true;
    }
    return false;
  };
  return out->QueuePacket(std::move(packet), [this] { return CheckRequest(); }, starving);
}

void BaseSplitterFilter::SetQueueDuration(RefTime duration) {
  for (SplitterOutputPin* out : OutputPins()) out->SetQueueDuration(duration);
}

bool BaseSplitterFilter::PlayOut() {
  constexpr auto kPoll = std::chrono::milliseconds(10);
  // Beyond this, what is left is not being played by the clock (renderers that take all at
  // once): the end need not wait for it.
  constexpr RefTime kMaxPlayOut = 2 * kUnitsPerSecond;
  constexpr RefTime kMargin = 100 * kUnitsPerMs;  // the last frame on show
  auto failed = [this] {
    for (SplitterOutputPin* out : OutputPins()) {
      if (out->IsConnected() && Failed(out->LastDeliveryResult())) return true;
    }
    return false;
  };
  for (;;) {
    if (CheckRequest() || failed()) return false;
    // Empty queues mean that the outputs have taken everything, not that it has been played; the
    // wait on the clock below covers the rest.
    if (QueuedPackets() == 0 || State() != FilterState::Running) break;
    std::this_thread::sleep_for(kPoll);
  }
  auto clock = SyncSource();
  const RefTime newest = newestStart_.load();
  if (!clock || newest == kNoTime || State() != FilterState::Running) return true;
  // A sound alone may be heard later than its stamps (its renderer played on what came late).
  const FilterGraph* graph = Graph();
  const RefTime moved = graph != nullptr && graph->TimeLine() ? graph->TimeLine()->SoundMoved() : 0;
  // Back from stream time to clock time: started at 5 s, with the newest packet at 10 s and
  // nothing moved, the end is 15.1 s. At 14.9 s on the clock this waits 0.2 s; at 12 s, 3.1 s
  // remain, more than kMaxPlayOut, and it returns at once.
  const RefTime end = StartTime() + newest + moved + kMargin;
  if (end - clock->Now() > kMaxPlayOut) return true;
  while (clock->Now() < end) {
    if (CheckRequest() || failed() || State() != FilterState::Running) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

PacketPtr BaseSplitterFilter::NewPacket(std::uint32_t trackId) {
  SplitterOutputPin* out = GetOutputPin(trackId);
  // An unknown track still gets a packet to fill, so the caller needs no check; DeliverPacket then
  // drops it.
  PacketPtr packet = out ? out->NewPacket() : std::make_unique<Packet>();
  packet->trackId = trackId;
  return packet;
}

void BaseSplitterFilter::DeliverBeginFlush() {
  for (SplitterOutputPin* out : OutputPins()) {
    if (out->IsConnected()) out->BeginFlush();
  }
}

void BaseSplitterFilter::DeliverEndFlush() {
  for (SplitterOutputPin* out : OutputPins()) {
    if (out->IsConnected()) out->EndFlush();
  }
}

HResult BaseSplitterFilter::OnPause(FilterState from) {
  if (from != FilterState::Stopped) return kOk;
  if (!input_->IsConnected()) return kOk;
  for (SplitterOutputPin* out : OutputPins()) {
    if (out->IsConnected()) out->StartDelivery();
  }
  {
    std::lock_guard guard(commandLock_);
    command_ = Command::None;
    idle_ = true;
  }
  demuxThread_ = std::thread([this] { DemuxThread(); });
  // The thread does nothing until told to: this Seek starts the run at startTime_, which
  // SetPositions may have set while there was no thread.
  PostCommand(Command::Seek);
  return kOk;
}

HResult BaseSplitterFilter::OnStop() {
  std::lock_guard control(controlLock_);
  StopStreaming();
  return kOk;
}

// The caller holds controlLock_. The request is raised before the flush, so a demux loop that
// looks after it finds the reason to return, and the flush ends only after the join, when the
// thread can queue nothing more.
void BaseSplitterFilter::StopStreaming() {
  if (demuxThread_.joinable()) {
    requestPending_ = true;
    DeliverBeginFlush();
    PostCommand(Command::Exit);
    demuxThread_.join();
    DeliverEndFlush();
  }
  // On Exit the thread returns before the point where it clears the flag, so it is cleared here.
  requestPending_ = false;
  for (SplitterOutputPin* out : OutputPins()) out->StopDelivery();
}

HResult BaseSplitterFilter::SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) {
  std::lock_guard control(controlLock_);
  // A new stop alone interrupts nothing: the segment packets take it up at the next Seek.
  if (stop) stopTime_ = *stop;
  if (!current) return kOk;
  if (!demuxThread_.joinable()) {
    startTime_ = *current;
    return kOk;
  }
  requestPending_ = true;
  DeliverBeginFlush();
  WaitIdle();
  DeliverEndFlush();
  // Changed only once the thread is idle: DeliverPacket subtracts it from the packets' times, and
  // a change in mid-loop would put old data on the new time line.
  startTime_ = *current;
  PostCommand(Command::Seek);
  return kOk;
}

// There is one slot, not a queue: an Exit posted before a Seek was taken replaces it. The flag
// goes up under the same lock under which DemuxThread lowers it, so taking an older command can't
// wipe out the notice of this one.
void BaseSplitterFilter::PostCommand(Command command) {
  std::lock_guard guard(commandLock_);
  command_ = command;
  requestPending_ = true;
  commandChanged_.notify_all();
}

void BaseSplitterFilter::WaitIdle() {
  std::unique_lock guard(commandLock_);
  // Both conditions are needed: idle_ stays true between the posting of a command and the moment
  // the thread takes it.
  commandChanged_.wait(guard, [&] { return idle_ && command_ == Command::None; });
}

void BaseSplitterFilter::DemuxThread() {
  for (;;) {
    Command command;
    {
      std::unique_lock guard(commandLock_);
      idle_ = true;
      commandChanged_.notify_all();
      commandChanged_.wait(guard, [&] { return command_ != Command::None; });
      command = command_;
      command_ = Command::None;
      idle_ = false;
      if (command == Command::Exit) {
        idle_ = true;
        commandChanged_.notify_all();
        return;
      }
      requestPending_ = false;
    }
    // Read once, so that the segment packets and DemuxSeek agree on the start.
    const RefTime start = startTime_.load();
    newestStart_ = kNoTime;
    // A failed start queues nothing, not even an end of stream, and the thread waits for the next
    // command.
    if (!DemuxInit()) continue;
    for (SplitterOutputPin* out : OutputPins()) {
      if (!out->IsConnected()) continue;
      auto segment = std::make_unique<Packet>();
      segment->kind = Packet::Kind::NewSegment;
      segment->trackId = out->Id();
      segment->start = start;
      segment->stop = stopTime_.load();
      segment->rate = rate_;
      out->QueuePacket(std::move(segment), [this] { return CheckRequest(); });
    }
    DemuxSeek(start);
    if (!CheckRequest()) DemuxLoop();
    // A pending Seek goes on with new data, so an end of stream queued now would finish the
    // outputs too early.
    if (!CheckRequest()) {
      for (SplitterOutputPin* out : OutputPins()) {
        if (!out->IsConnected()) continue;
        auto end = std::make_unique<Packet>();
        end->kind = Packet::Kind::EndOfStream;
        end->trackId = out->Id();
        out->QueuePacket(std::move(end), [this] { return CheckRequest(); });
      }
    }
  }
}

}  // namespace qvl::media
