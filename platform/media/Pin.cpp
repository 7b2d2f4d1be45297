/*
 * Holds one side of a connection, with peer and type changed together under the pin's lock, and
 * passes questions about types and readers to the owning filter, handing over the pin itself.
 */
#include "platform/media/Pin.h"

#include "platform/media/Filter.h"

namespace qvl::media {

Pin::Pin(Filter& owner, std::string name, PinDirection direction)
    : owner_(owner), name_(std::move(name)), direction_(direction) {}

HResult Pin::ConnectionMediaType(MediaType& type) const {
  std::lock_guard guard(lock_);
  if (peer_ == nullptr) return kNotConnected;
  type = type_;
  return kOk;
}

std::vector<MediaType> Pin::MediaTypes() const { return owner_.PinMediaTypes(*this); }

HResult Pin::QueryAccept(const MediaType& type) const { return owner_.CheckMediaType(*this, type); }

std::shared_ptr<AsyncReader> Pin::Reader() const {
  if (direction_ != PinDirection::Output) return nullptr;
  return owner_.GetAsyncReader(static_cast<const OutputPin&>(*this));
}

HResult Pin::Disconnect() {
  if (!IsConnected()) return kFalse;
  if (owner_.State() != FilterState::Stopped) return kNotStopped;
  // The owner hears of the break while peer and type are still in place; they are cleared only
  // afterwards.
  owner_.BreakConnect(*this);
  ClearConnection();
  return kOk;
}

void Pin::SetConnection(Pin* peer, const MediaType& type) {
  std::lock_guard guard(lock_);
  type_ = type;
  peer_.store(peer, std::memory_order_release);
}

void Pin::ClearConnection() {
  std::lock_guard guard(lock_);
  peer_.store(nullptr, std::memory_order_release);
  type_ = MediaType{};
}

void Pin::ReplaceConnectionType(const MediaType& type) {
  std::lock_guard guard(lock_);
  // A type that comes after the disconnect is dropped, so an unconnected pin keeps its empty type.
  if (peer_ != nullptr) type_ = type;
}

}  // namespace qvl::media
