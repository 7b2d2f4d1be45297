#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvl::http {
class HttpRequest;
class HttpSession;
}  // namespace qvl::http

namespace dsp {

// Downloads one HTTP response into memory: the first bytes on the caller's thread, the rest on
// a worker while readers take what has arrived. In consuming mode a read drops what it
// delivered, so a live stream read front to back keeps no history. The buffer is bounded: when
// readers fall behind by kMaxBuffered bytes the worker stops pulling (the sender then waits).
class AsyncBufferingLoader {
 public:
  static constexpr std::size_t kHeadBytes = 1024;
  static constexpr std::size_t kMaxBuffered = 4u << 20;

  AsyncBufferingLoader() = default;
  ~AsyncBufferingLoader();
  AsyncBufferingLoader(const AsyncBufferingLoader&) = delete;
  AsyncBufferingLoader& operator=(const AsyncBufferingLoader&) = delete;

  // Stops any previous download first. False when no response came.
  bool start(const std::wstring& address, const std::wstring& userAgent, int timeoutMs);
  // Ends the download and joins the worker.
  void stop();
  bool isStopped() const;
  std::int64_t getTotal() const;
  // Waits (polling every millisecond, at most the time-out) until total reaches bytes.
  bool waitFor(std::int64_t bytes);
  // From the start of the bytes received before the worker started.
  std::size_t peek(std::uint8_t* buffer, std::size_t length) const;
  // Stream bytes from position; 0 for bytes no longer held.
  std::size_t read(std::uint8_t* buffer, std::int64_t position, std::size_t count);
  void setConsuming();
  bool isConsuming() const;
  // Bytes held for readers now (the window in consuming mode).
  std::size_t buffered() const;
  int timeoutMs() const;

 private:
  void worker();
  bool responseOpen() const;
  std::shared_ptr<qvl::http::HttpRequest> currentRequest() const;
  void closeRequest();

  std::thread workerThread;
  mutable std::recursive_mutex dataLock;
  std::condition_variable_any dataChanged;
  mutable std::mutex clientLock;
  std::shared_ptr<qvl::http::HttpSession> session;
  std::shared_ptr<qvl::http::HttpRequest> client;
  int timeout = 10000;
  bool stopped = false;
  std::int64_t total = 0;
  std::vector<std::uint8_t> head;
  // Stream bytes [total - data.size(), total).
  std::deque<std::uint8_t> data;
  bool consuming = false;
  std::atomic<bool> interrupted{false};
};

}  // namespace dsp
