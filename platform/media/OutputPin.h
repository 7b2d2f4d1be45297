#pragma once

#include <memory>

#include "platform/media/Allocator.h"
#include "platform/media/MediaSample.h"
#include "platform/media/Pin.h"

namespace qvl::media {

class InputPin;

// A pin that delivers. Connect agrees a media type (a fully given one, then the receiver's
// types, then its own) and sets up the allocator its filter asks for.
class OutputPin : public Pin {
 public:
  OutputPin(Filter& owner, std::string name);

  // kAlreadyConnected, kNotStopped (either filter running), kNoAcceptableTypes.
  HResult Connect(InputPin& receiver, const MediaType* partial = nullptr);

  HResult Disconnect() override;

  // To the connected input pin; kNotConnected without one.
  HResult Deliver(const SamplePtr& sample);
  HResult DeliverEndOfStream();
  HResult DeliverBeginFlush();
  HResult DeliverEndFlush();
  HResult DeliverNewSegment(RefTime start, RefTime stop, double rate);

  // The pool the connection agreed on; null before a connection.
  std::shared_ptr<Allocator> GetAllocator() const { return allocator_; }
  // A buffer from the pool, waiting at most timeout.
  HResult GetDeliveryBuffer(SamplePtr& sample, std::chrono::milliseconds timeout);

 private:
  HResult TryConnection(InputPin& receiver, const MediaType& type);
  InputPin* Peer() const;

  std::shared_ptr<Allocator> allocator_;
};

}  // namespace qvl::media
