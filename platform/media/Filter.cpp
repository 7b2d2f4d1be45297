/*
 * Keeps a filter's pins, state and graph membership, and supplies the default answers to the hooks
 * its pins call. Pause commits the allocators of the output pins and Stop decommits them, each
 * before calling the hook a derived filter overrides. The pin list is guarded by infoLock_, apart
 * from filterLock_, so the state changes can call Pins while they hold the latter.
 */
#include "platform/media/Filter.h"

#include "platform/media/FilterGraph.h"

namespace qvl::media {

Filter::Filter(std::string className) : className_(std::move(className)) {}

Filter::~Filter() = default;

std::string Filter::Name() const {
  std::lock_guard guard(infoLock_);
  return name_;
}

FilterGraph* Filter::Graph() const { return graph_.load(); }

void Filter::JoinFilterGraph(FilterGraph* graph, std::string name) {
  std::lock_guard guard(infoLock_);
  graph_ = graph;
  name_ = graph ? std::move(name) : std::string();
}

// Returns a copy so that callers walk it without holding infoLock_. The pins still belong to the
// filter, so a pointer is good only as long as its pin lives.
std::vector<Pin*> Filter::Pins() const {
  std::lock_guard guard(infoLock_);
  std::vector<Pin*> pins;
  for (const auto& pin : pins_) pins.push_back(pin.get());
  return pins;
}

Pin* Filter::FindPin(std::string_view name) const {
  for (Pin* pin : Pins()) {
    if (pin->Name() == name) return pin;
  }
  return nullptr;
}

InputPin* Filter::FirstInputPin() const {
  for (Pin* pin : Pins()) {
    // The cast trusts Direction: a pin given to AdoptPin that reports Input must derive from
    // InputPin, and one that reports Output from OutputPin.
    if (pin->Direction() == PinDirection::Input) return static_cast<InputPin*>(pin);
  }
  return nullptr;
}

OutputPin* Filter::FirstOutputPin() const {
  for (Pin* pin : Pins()) {
    if (pin->Direction() == PinDirection::Output) return static_cast<OutputPin*>(pin);
  }
  return nullptr;
}

InputPin& Filter::AddInputPin(std::string name) {
  std::lock_guard guard(infoLock_);
  pins_.push_back(std::make_unique<InputPin>(*this, std::move(name)));
  // The vector holds pointers, so this reference stays valid when later pins make it grow.
  return static_cast<InputPin&>(*pins_.back());
}

OutputPin& Filter::AddOutputPin(std::string name) {
  std::lock_guard guard(infoLock_);
  pins_.push_back(std::make_unique<OutputPin>(*this, std::move(name)));
  return static_cast<OutputPin&>(*pins_.back());
}

Pin& Filter::AdoptPin(std::unique_ptr<Pin> pin) {
  std::lock_guard guard(infoLock_);
  pins_.push_back(std::move(pin));
  return *pins_.back();
}

std::unique_ptr<Pin> Filter::RemovePin(const Pin& pin) {
  std::lock_guard guard(infoLock_);
  for (auto it = pins_.begin(); it != pins_.end(); ++it) {
    if (it->get() != &pin) continue;
    // Moved out before the erase, which would otherwise destroy the pin.
    std::unique_ptr<Pin> taken = std::move(*it);
    pins_.erase(it);
    return taken;
  }
  return nullptr;
}

HResult Filter::Stop() {
  std::lock_guard guard(filterLock_);
  if (state_ == FilterState::Stopped) return kOk;
  state_ = FilterState::Stopped;
  for (Pin* pin : Pins()) {
    if (pin->Direction() == PinDirection::Output) {
      if (auto allocator = static_cast<OutputPin*>(pin)->GetAllocator()) allocator->Decommit();
    } else {
      static_cast<InputPin*>(pin)->ResetStreamState();
    }
  }
  return OnStop();
}

HResult Filter::Pause() {
  std::lock_guard guard(filterLock_);
  const FilterState from = state_;
  if (from == FilterState::Paused) return kOk;
  // Only the way up from Stopped commits allocators; pausing a running filter leaves them as they
  // are. OnPause receives the earlier state to tell the two cases apart.
  if (from == FilterState::Stopped) {
    for (Pin* pin : Pins()) {
      if (pin->Direction() != PinDirection::Output) continue;
      if (auto allocator = static_cast<OutputPin*>(pin)->GetAllocator()) allocator->Commit();
    }
  }
  state_ = FilterState::Paused;
  return OnPause(from);
}

HResult Filter::Run(RefTime start) {
  std::lock_guard guard(filterLock_);
  if (state_ == FilterState::Stopped) {
    // Going through Pause gets the allocators committed before running. It takes filterLock_ a
    // second time, which works because that mutex is recursive.
    const HResult hr = Pause();
    if (Failed(hr)) return hr;
  }
  // Stored before the state test, so a Run on a running filter updates the start time without
  // calling OnRun again.
  start_ = start;
  if (state_ == FilterState::Running) return kOk;
  state_ = FilterState::Running;
  return OnRun(start);
}

HResult Filter::GetState(std::chrono::milliseconds timeout, FilterState& state) {
  (void)timeout;
  state = State();
  return kOk;
}

FilterState Filter::State() const { return state_.load(); }

RefTime Filter::StartTime() const { return start_.load(); }

HResult Filter::SetSyncSource(std::shared_ptr<ReferenceClock> clock) {
  std::lock_guard guard(infoLock_);
  clock_ = std::move(clock);
  return kOk;
}

std::shared_ptr<ReferenceClock> Filter::SyncSource() const {
  std::lock_guard guard(infoLock_);
  return clock_;
}

void Filter::NotifyEvent(long code, std::intptr_t param1, std::intptr_t param2) {
  // Loaded once, so the test and the call use the same pointer even if JoinFilterGraph changes it
  // in between.
  if (FilterGraph* graph = Graph()) graph->Notify(*this, code, param1, param2);
}

std::vector<MediaType> Filter::PinMediaTypes(const Pin& pin) const {
  (void)pin;
  return {};
}

HResult Filter::CheckMediaType(const Pin& pin, const MediaType& type) const {
  (void)pin;
  (void)type;
  // Refusal is the default: a filter has to override this for any type to be accepted.
  return kInvalidMediaType;
}

HResult Filter::CompleteConnect(Pin& pin, Pin& peer) {
  (void)pin;
  (void)peer;
  return kOk;
}

void Filter::BreakConnect(Pin& pin) { (void)pin; }

AllocatorProperties Filter::AllocatorRequirements(const OutputPin& pin) const {
  (void)pin;
  return AllocatorProperties{4, 65536, 1, 0};
}

std::shared_ptr<AsyncReader> Filter::GetAsyncReader(const OutputPin& pin) const {
  (void)pin;
  return nullptr;
}

// This hook and those after it report success and forward nothing; a filter that has to pass
// samples, flushes or segments on does so in its override.
HResult Filter::Receive(InputPin& pin, const SamplePtr& sample) {
  (void)pin;
  (void)sample;
  return kOk;
}

HResult Filter::EndOfStream(InputPin& pin) {
  (void)pin;
  return kOk;
}

HResult Filter::BeginFlush(InputPin& pin) {
  (void)pin;
  return kOk;
}

HResult Filter::EndFlush(InputPin& pin) {
  (void)pin;
  return kOk;
}

HResult Filter::NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate) {
  (void)pin;
  (void)start;
  (void)stop;
  (void)rate;
  return kOk;
}

}  // namespace qvl::media
