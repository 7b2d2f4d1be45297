/*
 * Connects filters into chains and moves them together through stop, pause and run on one clock.
 * Connect and RenderStream both lead to ConnectVia, a depth-limited search that may add decoders
 * from the catalogue. Stream time is clock time minus runStart_ while running and pausedAt_ while
 * paused; positionBase_ is the media position at stream time 0. Methods here call one another
 * under lock_, which is why it is recursive. Notify takes only completionLock_, so a streaming
 * thread can report while a state change holds lock_.
 */
#include "platform/media/FilterGraph.h"

#include <algorithm>
#include <cstdio>

#include "platform/media/DecoderCatalogue.h"
#include "platform/media/EventCodes.h"
#include "platform/media/MediaSeeking.h"
#include "platform/media/SystemClock.h"

namespace qvl::media {

namespace {
constexpr RefTime kStartDelay = 10 * kUnitsPerMs;  // lets every filter reach running before time 0
constexpr int kMaxChain = 3;                       // filters inserted between two pins at most
}  // namespace

FilterGraph::FilterGraph(std::shared_ptr<const DecoderCatalogue> catalogue) : catalogue_(std::move(catalogue)) {}

FilterGraph::~FilterGraph() {
  Stop();
  std::lock_guard guard(lock_);
  for (const auto& filter : filters_) {
    for (Pin* pin : filter->Pins()) pin->Disconnect();
    // Others may share ownership of the filter and outlive the graph, so its pointer back here has
    // to be cleared.
    filter->JoinFilterGraph(nullptr, {});
  }
  filters_.clear();
}

HResult FilterGraph::AddFilter(std::shared_ptr<Filter> filter, const std::string& name) {
  if (!filter) return kPointer;
  std::lock_guard guard(lock_);
  if (state_ != FilterState::Stopped) return kNotStopped;
  if (std::find(filters_.begin(), filters_.end(), filter) != filters_.end()) return kFalse;
  std::string unique = name.empty() ? filter->ClassName() : name;
  // The suffix goes on the original name, not on the last attempt: with "Decoder" taken the next
  // is "Decoder 0001", then "Decoder 0002".
  for (int n = 1; FindFilterByName(unique); ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " %04d", n);
    unique = (name.empty() ? filter->ClassName() : name) + suffix;
  }
  filter->JoinFilterGraph(this, unique);
  // ChooseClock acts only once, so a filter added after that gets the clock here.
  if (clock_) filter->SetSyncSource(clock_);
  filters_.push_back(std::move(filter));
  return kOk;
}

HResult FilterGraph::RemoveFilter(Filter& filter) {
  std::lock_guard guard(lock_);
  auto it = std::find_if(filters_.begin(), filters_.end(), [&](const auto& f) { return f.get() == &filter; });
  if (it == filters_.end()) return kNotFound;
  // Holds the filter past the erase below, which may drop the last other reference while the
  // caller's reference is still in use.
  std::shared_ptr<Filter> keep = *it;
  keep->Stop();
  for (Pin* pin : keep->Pins()) Disconnect(*pin);
  keep->SetSyncSource(nullptr);
  keep->JoinFilterGraph(nullptr, {});
  filters_.erase(it);
  return kOk;
}

std::vector<std::shared_ptr<Filter>> FilterGraph::Filters() const {
  std::lock_guard guard(lock_);
  return filters_;
}

std::shared_ptr<Filter> FilterGraph::FindFilterByName(const std::string& name) const {
  std::lock_guard guard(lock_);
  for (const auto& filter : filters_) {
    if (filter->Name() == name) return filter;
  }
  return nullptr;
}

HResult FilterGraph::ConnectDirect(OutputPin& out, InputPin& in, const MediaType* type) {
  std::lock_guard guard(lock_);
  if (state_ != FilterState::Stopped) return kNotStopped;
  return out.Connect(in, type);
}

HResult FilterGraph::Connect(OutputPin& out, InputPin& in) {
  std::lock_guard guard(lock_);
  if (state_ != FilterState::Stopped) return kNotStopped;
  // Clears an Abort left over from an earlier call, which would otherwise end this one at once.
  abort_ = false;
  return ConnectVia(out, in, 0);
}

HResult FilterGraph::ConnectVia(OutputPin& out, InputPin& in, int depth) {
  if (abort_) return kAbort;
  if (Succeeded(out.Connect(in))) return kOk;
  // depth counts the filters already inserted: at 0, 1 and 2 one more may be tried, at 3 only the
  // direct connection above. A pin that is already connected cannot be helped by a filter in
  // between.
  if (depth >= kMaxChain || out.IsConnected() || in.IsConnected()) return kCannotConnect;
  // Tries one filter between the pins: its free input from out, then on from its outputs.
  auto through = [&](Filter& middle) {
    for (Pin* pin : middle.Pins()) {
      if (pin->Direction() != PinDirection::Input || pin->IsConnected()) continue;
      if (Failed(out.Connect(static_cast<InputPin&>(*pin)))) continue;
      // The pins are fetched again because a filter can add or remove outputs while its input is
      // being connected.
      for (Pin* next : middle.Pins()) {
        if (next->Direction() != PinDirection::Output || next->IsConnected()) continue;
        if (Succeeded(ConnectVia(static_cast<OutputPin&>(*next), in, depth + 1))) return true;
      }
      // No output led to the target, so out is freed for the next input or the next candidate.
      Disconnect(out);
    }
    return false;
  };
  // Walks a copy, because deeper levels add decoders to filters_ and remove them again, which
  // would invalidate the iterators.
  for (const auto& filter : std::vector(filters_)) {
    if (filter.get() == &out.Owner() || filter.get() == &in.Owner()) continue;
    if (through(*filter)) return kOk;
  }
  if (!catalogue_) return kCannotConnect;
  std::vector<MediaType> offered = out.MediaTypes();
  for (const MediaType& type : offered) {
    for (const DecoderInfo& info : catalogue_->Candidates(type)) {
      if (abort_) return kAbort;
      std::shared_ptr<Filter> decoder = catalogue_->Create(info);
      if (!decoder || Failed(AddFilter(decoder, info.friendlyName))) continue;
      if (through(*decoder)) return kOk;
      // A decoder that led nowhere is taken out again, so a failed search does not leave unused
      // decoders in the graph.
      RemoveFilter(*decoder);
    }
  }
  return kCannotConnect;
}

HResult FilterGraph::Disconnect(Pin& pin) {
  std::lock_guard guard(lock_);
  // Each end is disconnected by its own call, so the peer has to be looked up before the first
  // call drops the link.
  Pin* peer = pin.ConnectedTo();
  if (peer == nullptr) return kFalse;
  HResult hr = pin.Disconnect();
  if (Failed(hr)) return hr;
  return peer->Disconnect() == kNotStopped ? kNotStopped : kOk;
}

HResult FilterGraph::RenderStream(Filter& source, MajorType major, Filter& sink) {
  std::lock_guard guard(lock_);
  if (state_ != FilterState::Stopped) return kNotStopped;
  abort_ = false;
  InputPin* in = nullptr;
  for (Pin* pin : sink.Pins()) {
    if (pin->Direction() == PinDirection::Input && !pin->IsConnected()) {
      in = static_cast<InputPin*>(pin);
      break;
    }
  }
  if (in == nullptr) return kCannotRender;
  // Free output pins of the source and of what is already connected downstream of it.
  std::vector<Filter*> walk{&source};
  std::set<Filter*> seen{&source};
  // Indexed because walk grows inside the loop, which would invalidate iterators. seen keeps a
  // filter reached along two branches from being walked twice.
  for (std::size_t i = 0; i < walk.size(); ++i) {
    for (Pin* pin : walk[i]->Pins()) {
      if (pin->Direction() != PinDirection::Output) continue;
      if (Pin* peer = pin->ConnectedTo()) {
        if (seen.insert(&peer->Owner()).second) walk.push_back(&peer->Owner());
        continue;
      }
      auto types = pin->MediaTypes();
      // Only the first offered type is compared, so a pin whose second type would match is
      // skipped. With None, even a pin that offers no types is tried.
      if (major != MajorType::None && (types.empty() || types.front().major != major)) continue;
      if (Succeeded(ConnectVia(static_cast<OutputPin&>(*pin), *in, 0))) return kOk;
      if (abort_) return kAbort;
    }
  }
  return kCannotRender;
}

// Takes no lock: the search it interrupts holds lock_ until it returns, so waiting for it here
// would defeat the call.
void FilterGraph::Abort() { abort_ = true; }

// Makes repeated passes, placing a filter once the filters its outputs feed are placed. For a list
// of source, decoder, renderer, the first pass places the renderer, the second the decoder and the
// third the source. State changes in this order reach a receiver before the filter that feeds it.
// The caller holds lock_.
std::vector<std::shared_ptr<Filter>> FilterGraph::DownstreamFirst() const {
  std::vector<std::shared_ptr<Filter>> order;
  std::set<const Filter*> placed;
  std::vector<std::shared_ptr<Filter>> left = filters_;
  while (!left.empty()) {
    bool moved = false;
    for (auto it = left.begin(); it != left.end();) {
      bool ready = true;
      for (Pin* pin : (*it)->Pins()) {
        if (pin->Direction() != PinDirection::Output) continue;
        if (Pin* peer = pin->ConnectedTo(); peer && !placed.contains(&peer->Owner())) ready = false;
      }
      if (ready) {
        placed.insert(it->get());
        order.push_back(*it);
        it = left.erase(it);
        moved = true;
      } else {
        ++it;
      }
    }
    if (!moved) {  // a filter of another graph downstream: keep the rest in their order
      order.insert(order.end(), left.begin(), left.end());
      break;
    }
  }
  return order;
}

// The first filter in the list that offers a clock wins, else a SystemClock is made. A call to
// SetSyncSource counts as the choice, even with null, and the graph then runs without a clock.
void FilterGraph::ChooseClock() {
  if (clockChosen_) return;
  clockChosen_ = true;
  for (const auto& filter : filters_) {
    if (auto provided = filter->ProvidedClock()) {
      clock_ = provided;
      break;
    }
  }
  if (!clock_) clock_ = std::make_shared<SystemClock>();
  for (const auto& filter : filters_) filter->SetSyncSource(clock_);
}

HResult FilterGraph::SetSyncSource(std::shared_ptr<ReferenceClock> clock) {
  std::lock_guard guard(lock_);
  if (state_ != FilterState::Stopped) return kNotStopped;
  clock_ = std::move(clock);
  clockChosen_ = true;
  for (const auto& filter : filters_) filter->SetSyncSource(clock_);
  events_.Post(event::kClockChanged);
  return kOk;
}

std::shared_ptr<ReferenceClock> FilterGraph::SyncSource() const {
  std::lock_guard guard(lock_);
  return clock_;
}

// Called with lock_ held, since it counts the renderers in filters_. Forgetting earlier
// completions lets the next run or seek post its own completion event.
void FilterGraph::ResetCompletion() {
  std::lock_guard guard(completionLock_);
  completed_.clear();
  completionSent_ = false;
  renderers_ = static_cast<std::size_t>(
      std::count_if(filters_.begin(), filters_.end(), [](const auto& f) { return f->IsRenderer(); }));
}

HResult FilterGraph::Pause() {
  std::lock_guard guard(lock_);
  if (state_ == FilterState::Paused) return kOk;
  ChooseClock();
  if (state_ == FilterState::Stopped) {
    ResetCompletion();
    pausedAt_ = 0;
  } else if (clock_) {
    // During the start delay the clock is still short of runStart_; the difference would be
    // negative and is held at 0.
    pausedAt_ = std::max<RefTime>(clock_->Now() - runStart_, 0);
  }
  HResult result = kOk;
  for (const auto& filter : DownstreamFirst()) {
    const HResult hr = filter->Pause();
    // One failure does not stop the loop: the remaining filters are still paused, the graph still
    // moves to Paused, and the first failure is returned.
    if (Failed(hr) && Succeeded(result)) result = hr;
  }
  state_ = FilterState::Paused;
  return result;
}

HResult FilterGraph::Run() {
  std::lock_guard guard(lock_);
  if (state_ == FilterState::Running) return kOk;
  if (state_ == FilterState::Stopped) {
    const HResult hr = Pause();
    // A failed pause ends the run here and leaves the graph in Paused.
    if (Failed(hr)) return hr;
  }
  // Stream time 0 (or where the pause left it) plays once every renderer can present it on time.
  RefTime delay = kStartDelay;
  for (const auto& filter : filters_) delay = std::max(delay, filter->StartLatency());
  // With the clock at 5000 ms, a delay of 100 ms and a pause at 300 ms, runStart_ is 4800 ms. When
  // the delay is over the clock shows 5100 ms and stream time is 300 ms, just where the pause left
  // it.
  runStart_ = (clock_ ? clock_->Now() : 0) + delay - pausedAt_;
  HResult result = kOk;
  for (const auto& filter : DownstreamFirst()) {
    const HResult hr = filter->Run(runStart_);
    if (Failed(hr) && Succeeded(result)) result = hr;
  }
  state_ = FilterState::Running;
  return result;
}

HResult FilterGraph::Stop() {
  std::lock_guard guard(lock_);
  HResult result = kOk;
  for (const auto& filter : DownstreamFirst()) {
    const HResult hr = filter->Stop();
    if (Failed(hr) && Succeeded(result)) result = hr;
  }
  // Has to come before state_ becomes Stopped, because GetCurrentPosition counts stream time only
  // in the other states.
  if (state_ != FilterState::Stopped && clock_) {
    RefTime position = 0;
    // The next run starts where this one stopped, as the Windows graph did for files.
    if (Succeeded(GetCurrentPosition(position))) positionBase_ = position;
    if (MediaSeeking* seeking = SeekingFilter()) seeking->SetPositions(positionBase_, std::nullopt);
  }
  state_ = FilterState::Stopped;
  pausedAt_ = 0;
  return result;
}

HResult FilterGraph::GetState(std::chrono::milliseconds timeout, FilterState& state) {
  std::vector<std::shared_ptr<Filter>> filters;
  {
    // The lock is held just long enough to copy. Waiting under it would block a Stop or Pause
    // while a renderer waits for its first sample.
    std::lock_guard guard(lock_);
    state = state_;
    filters = filters_;
  }
  // One deadline is shared: if the first filter uses 70 of 100 ms, the second gets at most 30.
  // Once the time is up the rest are still asked, with a timeout of 0.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  HResult result = kOk;
  for (const auto& filter : filters) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    FilterState own = FilterState::Stopped;
    if (filter->GetState(std::max(left, std::chrono::milliseconds(0)), own) == kStateIntermediate) {
      result = kStateIntermediate;
    }
  }
  return result;
}

HResult FilterGraph::GetStreamTime(RefTime& time) {
  std::lock_guard guard(lock_);
  time = 0;
  if (!clock_) return kNoClock;
  if (state_ == FilterState::Running) {
    time = std::max<RefTime>(clock_->Now() - runStart_, 0);
  } else if (state_ == FilterState::Paused) {
    time = pausedAt_;
  }
  return kOk;
}

MediaSeeking* FilterGraph::SeekingFilter() const {
  for (const auto& filter : filters_) {
    if (MediaSeeking* seeking = filter->Seeking()) return seeking;
  }
  return nullptr;
}

HResult FilterGraph::GetDuration(RefTime& duration) {
  std::lock_guard guard(lock_);
  MediaSeeking* seeking = SeekingFilter();
  return seeking ? seeking->GetDuration(duration) : kNotImpl;
}

HResult FilterGraph::GetCurrentPosition(RefTime& position) {
  std::lock_guard guard(lock_);
  RefTime stream = 0;
  if (state_ != FilterState::Stopped) GetStreamTime(stream);
  // The rate scales stream time into media time: from a base of 10 s, 4 s of stream time at rate 2
  // gives 18 s. A known duration caps the result.
  position = positionBase_ + static_cast<RefTime>(static_cast<double>(stream) * rate_);
  RefTime duration = 0;
  if (MediaSeeking* seeking = SeekingFilter(); seeking && Succeeded(seeking->GetDuration(duration)) && duration > 0) {
    position = std::min(position, duration);
  }
  return kOk;
}

HResult FilterGraph::SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) {
  std::lock_guard guard(lock_);
  MediaSeeking* seeking = SeekingFilter();
  if (seeking == nullptr) return kNotImpl;
  const bool wasRunning = state_ == FilterState::Running;
  // The Windows graph paused around a seek so that stream time starts again at 0.
  if (wasRunning) Pause();
  const HResult hr = seeking->SetPositions(current, stop);
  // A change of the stop position alone keeps the stream time and the completions gathered so far.
  if (Succeeded(hr) && current) {
    positionBase_ = std::max<RefTime>(*current, 0);
    // Run subtracts pausedAt_, so a value left from the pause would make the new position start at
    // a later stream time than 0.
    pausedAt_ = 0;
    ResetCompletion();
  }
  if (wasRunning) Run();
  return hr;
}

HResult FilterGraph::SetRate(double rate) {
  if (rate <= 0.0) return kInvalidArg;
  std::lock_guard guard(lock_);
  MediaSeeking* seeking = SeekingFilter();
  if (seeking == nullptr) return kNotImpl;
  const HResult hr = seeking->SetRate(rate);
  if (Succeeded(hr)) rate_ = rate;
  return hr;
}

double FilterGraph::Rate() const {
  std::lock_guard guard(lock_);
  return rate_;
}

void FilterGraph::Notify(Filter& from, long code, std::intptr_t param1, std::intptr_t param2) {
  if (code == event::kComplete && from.IsRenderer()) {
    std::lock_guard guard(completionLock_);
    // With two renderers the first completion is only recorded and the second is posted, with the
    // parameters of the one that finished last. A repeat from the same renderer does not raise the
    // count, as the set holds it once.
    completed_.insert(&from);
    if (completionSent_ || completed_.size() < renderers_) return;
    completionSent_ = true;
  }
  events_.Post(code, param1, param2);
}

}  // namespace qvl::media
