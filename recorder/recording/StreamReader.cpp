/*
 * Opens one HTTP stream and hands out exact byte counts from a receive buffer that is filled in
 * larger pulls. OpenStream must succeed before ReadExact, and Close or a new OpenStream drops
 * whatever was buffered. Another thread can end the opening through CancelOpen or a waiting read
 * through the stop flag; openLock_ guards the pointer to the request being opened.
 */
#include "recorder/recording/StreamReader.h"

#include <chrono>
#include <cstring>

#include "platform/http/HttpRequest.h"
#include "platform/text/Utf8.h"

namespace qvl::recording {

namespace {

constexpr int kStopPollMs = 200;
constexpr std::size_t kPullSize = 256 * 1024;

}  // namespace

CStreamReader::CStreamReader() = default;
CStreamReader::~CStreamReader() { Close(); }

bool CStreamReader::OpenStream(const std::wstring& url, int timeoutMs) {
  Close();
  url_.Parse(url);
  if (url_.scheme != L"http" || url_.host.empty()) {
    Close();
    return false;
  }
  std::wstring address = L"http://" + url_.host + (url_.port.empty() ? L"" : L":" + url_.port) +
                         (url_.target.empty() ? L"/" : url_.target);
  http::HttpSession session({.userAgent = kUserAgent,
                             .proxy = {},
                             .connectTimeoutMs = timeoutMs,
                             .inactivityTimeoutMs = timeoutMs});
  auto request = std::make_unique<http::HttpRequest>(session, "GET", text::ToUtf8(address));
  {
    std::lock_guard guard(openLock_);
    // Tested under the lock that publishes the request: a stop raised before this point is seen
    // here, and a later CancelOpen finds the request to cancel.
    if (stop_ != nullptr && stop_->load()) return false;
    opening_ = request.get();
  }
  const bool sent = request->Send();
  {
    std::lock_guard guard(openLock_);
    // Withdrawn before the request is moved or destroyed, so CancelOpen cannot reach a dead
    // object.
    opening_ = nullptr;
  }
  if (!sent) {
    Close();
    return false;
  }
  status_ = request->StatusCode();
  request_ = std::move(request);
  open_ = true;
  return true;
}

void CStreamReader::CancelOpen() {
  std::lock_guard guard(openLock_);
  if (opening_ != nullptr) opening_->Cancel();
}

CStreamReader::ReadResult CStreamReader::ReadExact(std::uint8_t* destination, std::size_t count) {
  if (!open_) return kError;
  if (count == 0) return kRead;
  const auto start = std::chrono::steady_clock::now();
  while (end_ - begin_ < count) {
    if (stop_ != nullptr && stop_->load()) return kStopped;
    // The limit covers the whole read, not one wait, so a server that trickles bytes cannot
    // stretch it.
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(readTimeoutMs_)) return kTimeout;
    if (!request_->WaitForData(kStopPollMs)) continue;
    // Keep the unread bytes at the front and room for one pull behind them.
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    // With 4 bytes unread and 11 wanted, the buffer grows to 4 + 262144 bytes.
    const std::size_t want = std::max(count, end_ + kPullSize);
    if (buffer_.size() < want) buffer_.resize(want);
    const std::size_t got = request_->Read(reinterpret_cast<char*>(buffer_.data() + end_), buffer_.size() - end_);
    if (got == 0) {
      if (request_->AtEnd()) return kEnd;
      return request_->ErrorKind() == http::HttpError::Timeout ? kTimeout : kError;
    }
    end_ += got;
  }
  // The destination is written only here, when all bytes are present; after any other result the
  // partial bytes stay buffered.
  std::memcpy(destination, buffer_.data() + begin_, count);
  begin_ += count;
  if (begin_ == end_) begin_ = end_ = 0;
  return kRead;
}

void CStreamReader::Close() {
  request_.reset();
  buffer_.clear();
  begin_ = end_ = 0;
  url_.Clear();
  open_ = false;
  status_ = 0;
}

}  // namespace qvl::recording
