#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/media/EventQueue.h"
#include "platform/media/Filter.h"
#include "platform/media/PresentationTimeLine.h"
#include "platform/media/ReferenceClock.h"

namespace qvl::media {

class DecoderCatalogue;

// The filter graph manager: the filters and their connections, intelligent connection through
// the filters already in the graph and then the decoder catalogue, run/pause/stop in
// downstream-first order on one stream time, seeking forwarded to the filter that seeks, and
// the event queue (the completion event once every renderer has finished).
class FilterGraph {
 public:
  // Without a catalogue only the filters in the graph are tried between two pins.
  explicit FilterGraph(std::shared_ptr<const DecoderCatalogue> catalogue = nullptr);
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // A name already used gets " 0001" and up appended; kNotStopped unless stopped.
  HResult AddFilter(std::shared_ptr<Filter> filter, const std::string& name);
  // Stops the filter, breaks its connections and lets it go; kNotFound when not here.
  HResult RemoveFilter(Filter& filter);
  std::vector<std::shared_ptr<Filter>> Filters() const;
  std::shared_ptr<Filter> FindFilterByName(const std::string& name) const;

  // Exactly these two pins, with the type when one is given.
  HResult ConnectDirect(OutputPin& out, InputPin& in, const MediaType* type = nullptr);
  // Directly, else through a filter in the graph with a free input, else through decoders.
  HResult Connect(OutputPin& out, InputPin& in);
  // Both ends of the pin's connection.
  HResult Disconnect(Pin& pin);
  // From the first free output pin of source, or of the filters downstream of it, whose type has
  // the major type (any when None), to the first free input pin of sink.
  HResult RenderStream(Filter& source, MajorType major, Filter& sink);
  // Makes a running Connect or RenderStream give up at its next step.
  void Abort();

  HResult Run();
  HResult Pause();
  HResult Stop();
  // kStateIntermediate while a filter has not reached the state within timeout.
  HResult GetState(std::chrono::milliseconds timeout, FilterState& state);

  HResult SetSyncSource(std::shared_ptr<ReferenceClock> clock);
  std::shared_ptr<ReferenceClock> SyncSource() const;
  // Stream time: clock time minus the start time while running, frozen while paused.
  HResult GetStreamTime(RefTime& time);

  HResult GetDuration(RefTime& duration);
  HResult GetCurrentPosition(RefTime& position);
  HResult SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop);
  HResult SetRate(double rate);
  double Rate() const;

  EventQueue& Events() { return events_; }
  // Where a live source tells the renderers when its samples are presented.
  const std::shared_ptr<PresentationTimeLine>& TimeLine() const { return timeLine_; }
  // From the filters: the completion of each renderer is gathered into one completion event.
  void Notify(Filter& from, long code, std::intptr_t param1, std::intptr_t param2);

 private:
  std::vector<std::shared_ptr<Filter>> DownstreamFirst() const;
  HResult ConnectVia(OutputPin& out, InputPin& in, int depth);
  void ResetCompletion();
  void ChooseClock();
  MediaSeeking* SeekingFilter() const;

  std::shared_ptr<const DecoderCatalogue> catalogue_;
  mutable std::recursive_mutex lock_;
  std::vector<std::shared_ptr<Filter>> filters_;
  std::shared_ptr<ReferenceClock> clock_;
  bool clockChosen_ = false;
  FilterState state_ = FilterState::Stopped;
  RefTime runStart_ = 0;
  RefTime pausedAt_ = 0;
  RefTime positionBase_ = 0;
  double rate_ = 1.0;
  std::atomic<bool> abort_{false};

  EventQueue events_;
  const std::shared_ptr<PresentationTimeLine> timeLine_ = std::make_shared<PresentationTimeLine>();
  std::mutex completionLock_;
  std::set<const Filter*> completed_;
  std::size_t renderers_ = 0;
  bool completionSent_ = false;
};

}  // namespace qvl::media
