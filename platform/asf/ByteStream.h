#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/asf/Result.h"

namespace qvl::asf {

// The pull side of one network stream the reader consumes.
class ByteStream {
public:
  virtual ~ByteStream() = default;
  // Sends the request and waits for the reply head; kOk when the stream follows.
  virtual HResult Connect() = 0;
  // Waits up to ms; true when bytes are ready or the stream is over.
  virtual bool WaitForData(int ms) = 0;
  // Waits for at least one byte; 0 when the stream is over (Failed() tells a cut from an end).
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
  virtual bool Failed() const = 0;
  // Any thread: makes a waiting or later read end.
  virtual void Cancel() = 0;
};

// Makes the (not yet connected) stream for url, so Cancel() can reach even the connect.
using StreamOpener = std::function<std::unique_ptr<ByteStream>(const std::string& url)>;

}  // namespace qvl::asf
