#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/MediaType.h"
#include "platform/media/Result.h"

namespace qvl::media {

class Filter;
class AsyncReader;

enum class PinDirection { Input, Output };

// What both pin kinds share: owner, name, direction and the connection (peer and media type).
// Connections change only while the owner is stopped.
class Pin {
 public:
  Pin(Filter& owner, std::string name, PinDirection direction);
  virtual ~Pin() = default;
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;

  Filter& Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  PinDirection Direction() const { return direction_; }

  // Read without the lock: streaming threads ask for every sample.
  Pin* ConnectedTo() const { return peer_.load(std::memory_order_acquire); }
  bool IsConnected() const { return ConnectedTo() != nullptr; }
  // kNotConnected when unconnected.
  HResult ConnectionMediaType(MediaType& type) const;
  // The types this pin proposes, best first.
  std::vector<MediaType> MediaTypes() const;
  // Whether this pin would take the type (kOk) now.
  HResult QueryAccept(const MediaType& type) const;
  // The pull-mode reader behind an output pin, when its filter offers one.
  std::shared_ptr<AsyncReader> Reader() const;

  // This side only: kFalse when unconnected, kNotStopped unless the owner is stopped.
  virtual HResult Disconnect();
  // A format change carried by a sample becomes the connection's type.
  void ReplaceConnectionType(const MediaType& type);

 protected:
  void SetConnection(Pin* peer, const MediaType& type);
  void ClearConnection();

 private:
  Filter& owner_;
  const std::string name_;
  const PinDirection direction_;
  mutable std::mutex lock_;  // the media type, and changes of the peer
  std::atomic<Pin*> peer_{nullptr};
  MediaType type_;
};

}  // namespace qvl::media
