#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/Filter.h"
#include "platform/media/MediaSeeking.h"
#include "platform/media/SplitterOutputPin.h"

namespace qvl::media {

// The base of the pull-mode splitters: an input pin that takes the source's AsyncReader, output
// pins made from a media type, a name and an id (each with its packet queue and delivery
// thread), and a demux thread that, per run or seek, starts the demux, seeks and runs the
// demux loop, then ends every output's stream. A stop or a seek is a command to that thread:
// CheckRequest tells the loop to return.
class BaseSplitterFilter : public Filter, public MediaSeeking {
 public:
  explicit BaseSplitterFilter(std::string className);
  ~BaseSplitterFilter() override;

  InputPin& Input() { return *input_; }
  MediaSeeking* Seeking() override { return this; }

  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult CompleteConnect(Pin& pin, Pin& peer) override;
  void BreakConnect(Pin& pin) override;
  AllocatorProperties AllocatorRequirements(const OutputPin& pin) const override;

  HResult GetDuration(RefTime& duration) override;
  HResult SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) override;

  SplitterOutputPin* GetOutputPin(std::uint32_t id) const;
  std::vector<SplitterOutputPin*> OutputPins() const;
  // Packets waiting in every output queue.
  std::size_t QueuedPackets() const;
  // How much media time each output's queue may hold (a few seconds unless set).
  void SetQueueDuration(RefTime duration);

 protected:
  // Once per connection of the input: build the outputs from the stream's first bytes.
  virtual HResult CreateOutputs(std::shared_ptr<AsyncReader> reader) = 0;
  virtual bool DemuxInit() { return true; }
  virtual void DemuxSeek(RefTime time) = 0;
  // Until the data ends, a command is pending, or a delivery fails.
  virtual bool DemuxLoop() = 0;

  HResult AddOutputPin(std::vector<MediaType> types, std::string name, std::uint32_t id);
  void DeleteOutputs();
  // To the output with the packet's track id; its latest delivery result. A packet for a
  // track without a connected output is dropped (kFalse).
  HResult DeliverPacket(PacketPtr packet);
  // A packet to fill for the track (recycled from its output when possible).
  PacketPtr NewPacket(std::uint32_t trackId);
  void DeliverBeginFlush();
  void DeliverEndFlush();
  // A command (stop, seek) is waiting for the demux thread.
  bool CheckRequest() const { return requestPending_.load(); }
  // After the data ended: waits until every output has handed on what it queued and the graph
  // has played up to the newest packet, so that ending the stream then loses nothing. False
  // when a command or a failed delivery came first.
  bool PlayOut();

  HResult OnStop() override;
  HResult OnPause(FilterState from) override;
  // Derived filters call it first in their destructor, so no thread runs into a half-destroyed
  // object.
  void ShutDown();

  std::atomic<RefTime> duration_{0};
  std::atomic<RefTime> stopTime_{0};
  std::atomic<RefTime> startTime_{0};
  double rate_ = 1.0;

 private:
  enum class Command { None, Seek, Exit };
  void DemuxThread();
  void PostCommand(Command command);
  void WaitIdle();
  void StopStreaming();

  InputPin* input_ = nullptr;
  std::mutex controlLock_;  // stops and seeks, one at a time
  std::mutex commandLock_;
  std::condition_variable commandChanged_;
  Command command_ = Command::None;
  bool idle_ = true;
  std::atomic<bool> requestPending_{false};
  std::atomic<RefTime> newestStart_{kNoTime};  // of the data packets delivered, stream time
  std::thread demuxThread_;
  // The outputs, changed only while connecting (the filter stopped, no demux thread).
  std::vector<SplitterOutputPin*> outputs_;
  // Outputs of an earlier connection, kept until the filter goes.
  std::vector<std::unique_ptr<Pin>> retired_;
};

}  // namespace qvl::media
