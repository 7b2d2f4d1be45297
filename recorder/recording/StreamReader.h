#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "recorder/recording/UrlParts.h"

namespace qvl::http {
class HttpRequest;
}

namespace qvl::recording {

// The FLV recorder's reader of one HTTP stream: plain GET, its own user agent, never a proxy,
// pull reads into a receive buffer. A stop flag given by the owner is looked at while a read
// waits, so a stop is seen within a fraction of a second even when the server stalls.
class CStreamReader {
public:
  enum ReadResult { kRead = 0, kEnd = 1, kTimeout = 2, kError = 3, kStopped = 4 };

  static constexpr const char* kUserAgent = "FLVRecorder/1.00";
  static constexpr int kReadTimeoutMs = 10000;

  CStreamReader();
  ~CStreamReader();
  CStreamReader(const CStreamReader&) = delete;
  CStreamReader& operator=(const CStreamReader&) = delete;

  // Time-out T for the connection and for each wait for data. The status is not examined.
  bool OpenStream(const std::wstring& url, int timeoutMs);
  ReadResult ReadExact(std::uint8_t* destination, std::size_t count);
  void Close();

  bool IsOpen() const { return open_; }
  const CUrlParts& Url() const { return url_; }

  void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
  // From another thread: ends an OpenStream in progress.
  void CancelOpen();
  // Tests shorten the whole-read time-out.
  void SetReadTimeoutMs(int ms) { readTimeoutMs_ = ms; }
  int StatusCode() const { return status_; }

private:
  CUrlParts url_;
  bool open_ = false;
  std::unique_ptr<http::HttpRequest> request_;
  // Received bytes not yet consumed lie in buffer_[begin_, end_).
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  int readTimeoutMs_ = kReadTimeoutMs;
  int status_ = 0;
  const std::atomic<bool>* stop_ = nullptr;
  std::mutex openLock_;
  http::HttpRequest* opening_ = nullptr;
};

}  // namespace qvl::recording
