/*
 * Connects an output pin to an input pin, then passes samples and stream events directly to that
 * peer. Connect chooses the candidate types; TryConnection carries out one attempt and undoes it
 * on failure, so the next candidate starts from an unconnected pin. The Deliver calls run the
 * receiver's method on the caller's thread and return its result. The pool lasts as long as the
 * connection.
 */
#include "platform/media/OutputPin.h"

#include "platform/media/Filter.h"
#include "platform/media/InputPin.h"

namespace qvl::media {

OutputPin::OutputPin(Filter& owner, std::string name) : Pin(owner, std::move(name), PinDirection::Output) {}

InputPin* OutputPin::Peer() const { return static_cast<InputPin*>(ConnectedTo()); }

HResult OutputPin::Connect(InputPin& receiver, const MediaType* partial) {
  if (IsConnected() || receiver.IsConnected()) return kAlreadyConnected;
  if (Owner().State() != FilterState::Stopped || receiver.Owner().State() != FilterState::Stopped) {
    return kNotStopped;
  }
  if (partial != nullptr && partial->IsFullySpecified()) return TryConnection(receiver, *partial);
  const MediaType any;
  const MediaType& wanted = partial != nullptr ? *partial : any;
  // A failed candidate is passed over whatever its error, so the caller sees kNoAcceptableTypes at
  // the end. A fully specified type gets a single attempt above and returns that attempt's own
  // error.
  for (const Pin* list : {static_cast<const Pin*>(&receiver), static_cast<const Pin*>(this)}) {
    for (const MediaType& type : list->MediaTypes()) {
      if (!wanted.Allows(type)) continue;
      if (Succeeded(TryConnection(receiver, type))) return kOk;
    }
  }
  return kNoAcceptableTypes;
}

HResult OutputPin::TryConnection(InputPin& receiver, const MediaType& type) {
  HResult hr = QueryAccept(type);
  // A success code other than kOk counts as a refusal too. Nothing has been set yet, so there is
  // nothing to undo.
  if (hr != kOk) return Failed(hr) ? hr : kInvalidMediaType;
  // Set before the receiver is asked, so this pin already has its peer during ReceiveConnection
  // and CompleteConnect.
  SetConnection(&receiver, type);
  hr = receiver.ReceiveConnection(*this, type);
  if (Succeeded(hr)) {
    hr = Owner().CompleteConnect(*this, receiver);
    if (Succeeded(hr) && !Reader()) {
      // Push pins get their pool; pull-mode pins hand out a reader instead.
      auto allocator = std::make_shared<Allocator>();
      AllocatorProperties actual;
      hr = allocator->SetProperties(Owner().AllocatorRequirements(*this), actual);
      if (Succeeded(hr)) allocator_ = std::move(allocator);
    }
    if (Failed(hr)) {
      // The receiver had accepted by now, so its side must be undone as well; one that refused is
      // left alone.
      static_cast<Pin&>(receiver).Disconnect();
    }
  }
  if (Failed(hr)) {
    Owner().BreakConnect(*this);
    ClearConnection();
    allocator_.reset();
  }
  return hr;
}

HResult OutputPin::Disconnect() {
  const HResult hr = Pin::Disconnect();
  // A disconnect that does not return kOk keeps the pool.
  if (hr == kOk) allocator_.reset();
  return hr;
}

HResult OutputPin::Deliver(const SamplePtr& sample) {
  InputPin* peer = Peer();
  return peer ? peer->Receive(sample) : kNotConnected;
}

HResult OutputPin::DeliverEndOfStream() {
  InputPin* peer = Peer();
  return peer ? peer->EndOfStream() : kNotConnected;
}

HResult OutputPin::DeliverBeginFlush() {
  InputPin* peer = Peer();
  return peer ? peer->BeginFlush() : kNotConnected;
}

HResult OutputPin::DeliverEndFlush() {
  InputPin* peer = Peer();
  return peer ? peer->EndFlush() : kNotConnected;
}

HResult OutputPin::DeliverNewSegment(RefTime start, RefTime stop, double rate) {
  InputPin* peer = Peer();
  return peer ? peer->NewSegment(start, stop, rate) : kNotConnected;
}

HResult OutputPin::GetDeliveryBuffer(SamplePtr& sample, std::chrono::milliseconds timeout) {
  if (!allocator_) return kNotCommitted;
  return allocator_->GetBuffer(sample, timeout);
}

}  // namespace qvl::media
