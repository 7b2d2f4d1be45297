#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/InputPin.h"
#include "platform/media/MediaSample.h"
#include "platform/media/OutputPin.h"
#include "platform/media/ReferenceClock.h"
#include "platform/media/Result.h"

namespace qvl::media {

class FilterGraph;
class MediaSeeking;
class AsyncReader;

enum class FilterState { Stopped = 0, Paused = 1, Running = 2 };

// The base of every filter: its pins, its state (stopped, paused, running) with the stream's
// start time, its sync source, its graph and its name there. The virtual hooks are where a
// filter says what it accepts and what it does with samples; the defaults refuse or do nothing.
class Filter {
 public:
  explicit Filter(std::string className);
  virtual ~Filter();
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  const std::string& ClassName() const { return className_; }
  std::string Name() const;
  FilterGraph* Graph() const;
  void JoinFilterGraph(FilterGraph* graph, std::string name);

  std::vector<Pin*> Pins() const;
  Pin* FindPin(std::string_view name) const;
  InputPin* FirstInputPin() const;
  OutputPin* FirstOutputPin() const;

  virtual HResult Stop();
  virtual HResult Pause();
  // start: the reference time at which stream time 0 plays.
  virtual HResult Run(RefTime start);
  // The state; a filter still on its way to it (a renderer waiting for its first sample)
  // answers kStateIntermediate after waiting at most timeout.
  virtual HResult GetState(std::chrono::milliseconds timeout, FilterState& state);
  FilterState State() const;
  RefTime StartTime() const;

  virtual HResult SetSyncSource(std::shared_ptr<ReferenceClock> clock);
  std::shared_ptr<ReferenceClock> SyncSource() const;
  // A clock this filter offers to the graph (the audio renderer's).
  virtual std::shared_ptr<ReferenceClock> ProvidedClock() { return nullptr; }
  // Renderers are counted for the graph's completion event.
  virtual bool IsRenderer() const { return false; }
  // How long after the run a renderer needs before it presents stream time 0 on time (the audio
  // renderer: how long a sample written now takes to be heard); the graph starts no sooner. Asked
  // by the graph's run once every filter is paused; may wait a little for a device to start.
  virtual RefTime StartLatency() { return 0; }
  virtual MediaSeeking* Seeking() { return nullptr; }

  // To the graph's event queue; nothing when the filter is in no graph.
  void NotifyEvent(long code, std::intptr_t param1, std::intptr_t param2);

  // Pin hooks, called by the pins.
  virtual std::vector<MediaType> PinMediaTypes(const Pin& pin) const;
  virtual HResult CheckMediaType(const Pin& pin, const MediaType& type) const;
  virtual HResult CompleteConnect(Pin& pin, Pin& peer);
  virtual void BreakConnect(Pin& pin);
  virtual AllocatorProperties AllocatorRequirements(const OutputPin& pin) const;
  virtual std::shared_ptr<AsyncReader> GetAsyncReader(const OutputPin& pin) const;
  virtual HResult Receive(InputPin& pin, const SamplePtr& sample);
  virtual HResult EndOfStream(InputPin& pin);
  virtual HResult BeginFlush(InputPin& pin);
  virtual HResult EndFlush(InputPin& pin);
  virtual HResult NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate);

 protected:
  InputPin& AddInputPin(std::string name);
  OutputPin& AddOutputPin(std::string name);
  // A pin of a derived kind (a splitter's output pins carry their queues).
  Pin& AdoptPin(std::unique_ptr<Pin> pin);
  // Takes the pin out of the list and hands it over; callers may still hold its address (a
  // graph walking a copy of the list), so the filter keeps it alive until it is destroyed.
  std::unique_ptr<Pin> RemovePin(const Pin& pin);

  // State hooks, called under the filter lock after the state moved; a failure is returned by
  // the state change (the state stays changed, as the Windows filters left it).
  virtual HResult OnStop() { return kOk; }
  virtual HResult OnPause(FilterState from) { (void)from; return kOk; }
  virtual HResult OnRun(RefTime start) { (void)start; return kOk; }

  // Serialises state changes. The state, clock, graph and pins are read without it, so a
  // streaming thread never waits for a state change that is waiting for that thread.
  mutable std::recursive_mutex filterLock_;

 private:
  const std::string className_;
  mutable std::mutex infoLock_;  // name, clock, pins
  std::string name_;
  std::atomic<FilterGraph*> graph_{nullptr};
  std::atomic<FilterState> state_{FilterState::Stopped};
  std::atomic<RefTime> start_{0};
  std::shared_ptr<ReferenceClock> clock_;
  std::vector<std::unique_ptr<Pin>> pins_;
};

}  // namespace qvl::media
