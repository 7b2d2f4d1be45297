/*
 * Receives a stream over HTTP and serves it by absolute byte position. start fetches the head and
 * hands over to worker, which copies the head into data and appends what follows; read and waitFor
 * reckon from total, the count of bytes received so far. dataLock guards the buffers and their
 * counters, clientLock the request and session, and network reads run with neither held. start
 * calls stop first, so one object can serve several downloads in turn.
 */
#include "player/engine/AsyncBufferingLoader.h"

#include <algorithm>
#include <chrono>

#include "board/engine/HttpClient.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpSession.h"
#include "utl/TextUtility.h"

namespace dsp {

AsyncBufferingLoader::~AsyncBufferingLoader() {
  stop();
  // A download that ended in start never had a worker; nothing else may be left running.
  if (workerThread.joinable()) workerThread.join();
}

// The shared copy keeps the request alive for the caller after clientLock is released, even if
// closeRequest drops the member meanwhile.
std::shared_ptr<qvl::http::HttpRequest> AsyncBufferingLoader::currentRequest() const {
  std::lock_guard guard(clientLock);
  return client;
}

void AsyncBufferingLoader::closeRequest() {
  std::lock_guard guard(clientLock);
  client.reset();
  session.reset();
}

bool AsyncBufferingLoader::responseOpen() const { return currentRequest() != nullptr; }

bool AsyncBufferingLoader::start(const std::wstring& address, const std::wstring& userAgent, int timeoutMs) {
  stop();
  if (workerThread.joinable()) workerThread.join();
  {
    std::lock_guard guard(dataLock);
    timeout = timeoutMs > 0 ? timeoutMs : 10000;
    stopped = false;
    total = 0;
    head.clear();
    data.clear();
    consuming = false;
  }
  // Cleared only after the old worker has been joined, which might otherwise miss its order to
  // end.
  interrupted = false;
  // Only a well-formed http or https address is requested.
  const std::string url = network::HttpClient::RequestUrl(address);
  if (url.empty()) return false;
  qvl::http::HttpSession::Options options;
  options.userAgent = utl::ToNarrow(userAgent);
  // A line break would end the header field early, so such an agent is replaced by an empty one.
  if (options.userAgent.find_first_of("\r\n") != std::string::npos) options.userAgent.clear();
  options.connectTimeoutMs = timeout;
  options.inactivityTimeoutMs = timeout;
  auto newSession = std::make_shared<qvl::http::HttpSession>(options);
  auto request = std::make_shared<qvl::http::HttpRequest>(*newSession, "GET", url);
  {
    // Stored before Send, so that a stop from another thread can cancel a request that is still
    // waiting for its answer.
    std::lock_guard guard(clientLock);
    session = newSession;
    client = request;
  }
  if (!request->Send()) {
    closeRequest();
    return false;
  }
  std::vector<char> chunk(65536);
  for (;;) {
    const std::size_t n = request->Read(chunk.data(), chunk.size());
    if (n == 0) {
      // The whole response came (or failed) before the worker was needed.
      closeRequest();
      return true;
    }
    std::lock_guard guard(dataLock);
    head.insert(head.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    // The head may be longer than kHeadBytes: two reads of 700 bytes leave 1400, and all of them
    // go to the worker.
    if (head.size() >= kHeadBytes) break;
  }
  workerThread = std::thread([this] { worker(); });
  return true;
}

void AsyncBufferingLoader::worker() {
  std::shared_ptr<qvl::http::HttpRequest> request = currentRequest();
  {
    std::lock_guard guard(dataLock);
    total = static_cast<std::int64_t>(head.size());
    data.assign(head.begin(), head.end());
  }
  std::vector<char> chunk(65536);
  try {
    while (request && !interrupted.load()) {
      {
        // Readers that fall far behind hold the download back instead of growing the buffer.
        std::unique_lock guard(dataLock);
        // The size is tested before a read of up to 65536 bytes, so data can reach 4194303 + 65536
        // = 4259839 bytes.
        dataChanged.wait(guard, [&] { return interrupted.load() || data.size() < kMaxBuffered; });
      }
      if (interrupted.load()) break;
      const std::size_t n = request->Read(chunk.data(), chunk.size());
      if (n == 0 || interrupted.load()) break;
      std::lock_guard guard(dataLock);
      data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
      total += static_cast<std::int64_t>(n);
    }
  } catch (...) {
    // An allocation failure ends the download like a cut stream.
  }
  {
    std::lock_guard guard(dataLock);
    stopped = true;
  }
  closeRequest();
}

void AsyncBufferingLoader::stop() {
  {
    std::lock_guard guard(dataLock);
    if (stopped && !workerThread.joinable()) return;
    stopped = true;
  }
  interrupted = true;
  dataChanged.notify_all();
  if (auto request = currentRequest()) request->Cancel();
  // dataLock must be free here, because the worker takes it to set stopped before it ends.
  if (workerThread.joinable()) workerThread.join();
  closeRequest();
}

bool AsyncBufferingLoader::isStopped() const {
  std::lock_guard guard(dataLock);
  return stopped;
}

std::int64_t AsyncBufferingLoader::getTotal() const {
  std::lock_guard guard(dataLock);
  return total;
}

int AsyncBufferingLoader::timeoutMs() const {
  std::lock_guard guard(dataLock);
  return timeout;
}

bool AsyncBufferingLoader::waitFor(std::int64_t bytes) {
  if (!responseOpen()) return false;
  const auto begin = std::chrono::steady_clock::now();
  const int limit = timeoutMs();
  for (;;) {
    {
      std::lock_guard guard(dataLock);
      // Tested before stopped, so a download that ends during the wait still succeeds if enough
      // bytes came.
      if (total >= bytes) return true;
      if (stopped) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(limit)) return false;
  }
}

std::size_t AsyncBufferingLoader::peek(std::uint8_t* buffer, std::size_t length) const {
  std::lock_guard guard(dataLock);
  const std::size_t n = std::min(length, head.size());
  std::copy_n(head.begin(), n, buffer);
  return n;
}

std::size_t AsyncBufferingLoader::read(std::uint8_t* buffer, std::int64_t position, std::size_t count) {
  std::size_t copied = 0;
  {
    std::lock_guard guard(dataLock);
    // With total 5000 and 2000 bytes held, first is 3000; position 3500 gives offset 500, and at
    // most 1500 bytes are copied.
    const std::int64_t first = total - static_cast<std::int64_t>(data.size());
    const std::int64_t offset = position - first;
    if (offset < 0 || offset >= static_cast<std::int64_t>(data.size())) return 0;
    copied = std::min(count, data.size() - static_cast<std::size_t>(offset));
    const auto from = data.begin() + static_cast<std::ptrdiff_t>(offset);
    std::copy(from, from + static_cast<std::ptrdiff_t>(copied), buffer);
    // Bytes skipped before position are dropped along with the delivered ones, so a reader cannot
    // go back to them.
    if (consuming) data.erase(data.begin(), from + static_cast<std::ptrdiff_t>(copied));
  }
  if (consuming) dataChanged.notify_all();
  return copied;
}

void AsyncBufferingLoader::setConsuming() {
  std::lock_guard guard(dataLock);
  // start sets this back to false, so it has to be called after start for each download.
  consuming = true;
}

bool AsyncBufferingLoader::isConsuming() const {
  std::lock_guard guard(dataLock);
  return consuming;
}

std::size_t AsyncBufferingLoader::buffered() const {
  std::lock_guard guard(dataLock);
  return data.size();
}

}  // namespace dsp
