/*
 * Runs one HTTP or HTTPS transfer on a private libcurl multi handle, driven by the thread that
 * calls Send and the reading methods; no thread of its own is started. Send pumps the transfer
 * until the final response head is parsed, and the reads pump it further as they need body bytes.
 * libcurl's callbacks fill the head fields and a bounded buffer, and a full buffer pauses the
 * transfer until the reader has caught up. The first error is kept and ends the transfer. Headers
 * and body have to be set before Send, which works once per object.
 */
#include "platform/http/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/http/TransferStops.h"
#include "platform/http/Url.h"

namespace qvl::http {
namespace {

using Clock = std::chrono::steady_clock;

void InitCurlOnce() {
  // Runs from the Impl constructor, so the global set-up is done before the first easy handle
  // exists, also when several threads create requests at once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The line end is trimmed as well, because libcurl hands over header lines with their CR LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    // The range test comes first for a reason: strchr would also match a zero byte, as the
    // string's terminator.
    if (c <= 32 || c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr) return false;
  }
  return true;
}

bool HasLineBreakOrNul(std::string_view s) {
  // A line break in a value would begin a new header line, and a NUL would cut the line where it
  // is passed on as a C string. The length 3 keeps the NUL in the searched set.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsFollowedRedirect(int status) {
  return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 ||
         status == 308;
}

// The scheme of location resolved against base, lower case; empty when it does not parse.
std::string RedirectScheme(const char* base, const std::string& location) {
  std::string scheme;
  CURLU* u = curl_url();
  if (u == nullptr) return scheme;
  char* part = nullptr;
  if (curl_url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK &&
      curl_url_set(u, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
    scheme = part;
    curl_free(part);
  }
  curl_url_cleanup(u);
  return scheme;
}

}  // namespace

// Holds the whole state of a transfer. libcurl keeps pointers to this object and to its error
// buffer, so it must stay at one address; HttpRequest holds it by unique_ptr. Only cancelled is
// meant to be set from another thread, the other fields belong to the thread that pumps.
struct HttpRequest::Impl {
  HttpSession session;
  std::string method;
  std::string url;
  // libcurl reads the POST data straight from this string, so it must not change while the
  // transfer runs.
  std::string body;
  curl_slist* requestHeaders = nullptr;
  bool badHeader = false;
  // Those that may stop this transfer from another thread.
  std::shared_ptr<TransferStops> stops;

  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  bool added = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Response head (of the current response while redirects are followed).
  std::string rawHead;
  std::string version;
  int status = 0;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> headers;
  bool inHead = false;
  // Set once the head is neither a 1xx response nor a redirect that will be followed. From then on
  // status and headers no longer change.
  bool headFinal = false;

  // Body bytes not yet read: buffer[readPos..).
  std::string buffer;
  std::size_t readPos = 0;
  bool paused = false;
  std::uint64_t bodyBytes = 0;

  bool transferDone = false;
  HttpError error = HttpError::None;
  std::string errorText;
  std::atomic<bool> cancelled{false};
  // The moment at which silence becomes a time-out; time_point::max() means no limit.
  Clock::time_point deadline;
  bool connected = false;
  curl_off_t uploadedBytes = 0;

  Impl(const HttpSession& s, std::string m, std::string u)
      : session(s), method(std::move(m)), url(std::move(u)) {
    InitCurlOnce();
    easy = curl_easy_init();
    multi = curl_multi_init();
  }

  ~Impl() {
    // The easy handle has to leave the multi handle before either is cleaned up, and the header
    // list may go only after the easy handle that refers to it.
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
    curl_slist_free_all(requestHeaders);
  }

  std::size_t Buffered() const { return buffer.size() - readPos; }

  void Fail(HttpError kind, std::string text) {
    // The first error wins. A refused redirect, for example, sets its own error in the header
    // callback, and the write error libcurl then reports for the aborted transfer must not replace
    // it.
    if (error == HttpError::None) {
      error = kind;
      errorText = std::move(text);
    }
    Finish();
  }

  void Finish() {
    transferDone = true;
    if (added) {
      curl_multi_remove_handle(multi, easy);
      added = false;
    }
  }

  void Touch() {
    const int ms = session.GetOptions().inactivityTimeoutMs;
    deadline = ms > 0 ? Clock::now() + std::chrono::milliseconds(ms) : Clock::time_point::max();
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const std::size_t n = size * count;
    if (self->cancelled) return 0;
    self->Touch();
    // Any return value other than the number of bytes given makes libcurl abort the transfer.
    return self->HeaderLine(std::string_view(data, n)) ? n : 0;
  }

  bool HeaderLine(std::string_view line) {
    if (headFinal) return true;  // trailers of a chunked body
    // A status line starts a new response, so what an interim response or a redirect left behind
    // is dropped and only the latest head is kept.
    if (StartsWithNoCase(line, "HTTP/")) {
      rawHead.assign(line);
      headers.clear();
      inHead = true;
      ParseStatusLine(Trim(line));
      return true;
    }
    if (!inHead) return true;
    rawHead.append(line);
    if (Trim(line).empty()) {
      inHead = false;
      return EndOfHead();
    }
    // A folded line continues the previous header: its text is joined to that value with one
    // space.
    if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
      headers.back().second.append(" ").append(Trim(line));
      return true;
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                           std::string(Trim(line.substr(colon + 1))));
    }
    return true;
  }

  // "HTTP/1.1 404 Not Found" gives version HTTP/1.1, status 404 and reason "Not Found"; without a
  // second space the reason stays empty. A non-digit in the code gives status 0, and the test
  // against 999 before each digit ends a long run of digits before it can overflow.
  void ParseStatusLine(std::string_view line) {
    const auto sp1 = line.find(' ');
    version.assign(line.substr(0, sp1));
    status = 0;
    reason.clear();
    if (sp1 == std::string_view::npos) return;
    std::string_view rest = line.substr(sp1 + 1);
    const auto sp2 = rest.find(' ');
    std::string_view code = rest.substr(0, sp2);
    for (char c : code) {
      if (c < '0' || c > '9' || status > 999) {
        status = 0;
        break;
      }
      status = status * 10 + (c - '0');
    }
    if (sp2 != std::string_view::npos) reason.assign(rest.substr(sp2 + 1));
  }

  bool EndOfHead() {
    // An interim response leaves headFinal false, so Send goes on waiting for the next status
    // line.
    if (status >= 100 && status < 200) return true;
    const auto& o = session.GetOptions();
    const auto location = FindHeader("Location");
    if (o.followRedirects && location && IsFollowedRedirect(status)) {
      char* current = nullptr;
      curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
      // Checked at each hop, since the protocol limit made in Setup depends only on the first URL:
      // a chain from http to https and back to http is stopped here. A location that does not
      // parse has an empty scheme and is refused too.
      if (current != nullptr && StartsWithNoCase(current, "https:") &&
          RedirectScheme(current, *location) != "https") {
        error = HttpError::Redirect;
        errorText = "redirect from https to a non-https URL refused: " + *location;
        return false;
      }
      return true;
    }
    headFinal = true;
    return true;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const std::size_t n = size * count;
    if (self->cancelled) return 0;
    // The limit is tested before the append, so the buffer can pass it by one block: with a limit
    // of 100 and 90 bytes waiting, a block of 16 makes 106. A paused block is not lost, as libcurl
    // delivers it again after the pause ends.
    if (self->Buffered() >= self->session.GetOptions().bufferLimit) {
      self->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    // Bytes already read are dropped only when they make up at least half of the buffer, so the
    // cost of moving the rest stays small against the bytes read.
    if (self->readPos > 0 && self->readPos >= self->buffer.size() / 2) {
      self->buffer.erase(0, self->readPos);
      self->readPos = 0;
    }
    self->buffer.append(data, n);
    self->bodyBytes += n;
    self->Touch();
    return n;
  }

  // An upload in progress counts as activity, so a slow POST is not taken for a stall.
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* self = static_cast<Impl*>(user);
    // libcurl calls this also when no data moves, so a cancel is noticed on a silent connection. A
    // non-zero result aborts the transfer.
    if (self->cancelled) return 1;
    if (uploaded != self->uploadedBytes) {
      self->uploadedBytes = uploaded;
      self->Touch();
    }
    return 0;
  }

  std::optional<std::string> FindHeader(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (EqualsNoCase(key, name)) return value;
    }
    return std::nullopt;
  }

  void OnDone(CURLcode code) {
    if (code == CURLE_OK) {
      Finish();
      return;
    }
    // Tested before the code, because a cancelled callback reaches this point as a write or
    // callback error.
    if (cancelled) {
      Fail(HttpError::Cancelled, "cancelled");
      return;
    }
    std::string text = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    switch (code) {
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
      case CURLE_COULDNT_CONNECT:
        Fail(HttpError::Connect, text);
        break;
      case CURLE_OPERATION_TIMEDOUT:
        Fail(HttpError::Timeout, text);
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        Fail(HttpError::Redirect, text);
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
        // With no header stored yet, the caller's own URL was at fault; otherwise a response had
        // come in and its redirect led to the bad address.
        Fail(headers.empty() ? HttpError::BadRequest : HttpError::Redirect, text);
        break;
      default:
        Fail(HttpError::Transfer, text);
        break;
    }
  }

  bool HeadReady() const { return headFinal; }
  bool DataReady() const { return Buffered() > 0; }

  // Lets libcurl work on what is ready now.
  void Step() {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        OnDone(msg->data.result);
        // Leave at once: OnDone has removed the easy handle, after which msg must not be used.
        return;
      }
    }
  }

  // Runs the transfer until ready holds, the transfer is over, or waitMs (0: only what is
  // ready now) has passed.
  void Pump(int waitMs, bool (Impl::*ready)() const) {
    if (transferDone) return;
    if (cancelled) {
      Fail(HttpError::Cancelled, "cancelled");
      return;
    }
    Step();
    // Data that has arrived is reported before a cancel or a time-out is considered.
    if (transferDone || (this->*ready)()) return;
    if (cancelled) {
      Fail(HttpError::Cancelled, "cancelled");
      return;
    }
    if (paused) return;  // waiting for the reader, not for the server
    if (!connected) {
      // libcurl enforces the connect time-out; inactivity counts from the connection on.
      curl_off_t connectTime = 0;
      curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
      // The time stays 0 until a connection is made. The first Touch after that replaces the
      // longer deadline set by Send.
      if (connectTime > 0) {
        connected = true;
        Touch();
      }
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      Fail(HttpError::Timeout, "no data from the server within " +
                                   std::to_string(session.GetOptions().inactivityTimeoutMs) + " ms");
      return;
    }
    if (waitMs > 0) {
      // The cast rounds down, so 1 ms is added: with 0.4 ms left the wait is 1 ms instead of a row
      // of zero waits, and with 49.7 ms left and waitMs 200 it is 50 ms.
      const auto remaining =
          deadline == Clock::time_point::max()
              ? waitMs
              : std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(waitMs, remaining)),
                      nullptr);
      // Cancel wakes the poll early. The step is then skipped, and the next Pump records the
      // cancel as the error.
      if (!cancelled) Step();
    }
  }

  void Resume() {
    // Resuming only below half the limit avoids a pause and a resume for each block: with a limit
    // of 1000 the transfer stops at 1000 waiting bytes and goes on below 500.
    if (paused && !transferDone && Buffered() < session.GetOptions().bufferLimit / 2) {
      // Cleared before the call below, because libcurl may deliver the held block from within
      // curl_easy_pause and OnBody may then pause again. The deadline is renewed as well, since it
      // may have passed while the reader was slow.
      paused = false;
      Touch();
      curl_easy_pause(easy, CURLPAUSE_CONT);
    }
  }

  // Checks the request and sets the options of the easy handle. On failure it only records the
  // error; Send marks the transfer as done.
  bool Setup() {
    if (easy == nullptr || multi == nullptr) {
      error = HttpError::BadRequest;
      errorText = "libcurl could not be initialised";
      return false;
    }
    if (badHeader) {
      error = HttpError::BadRequest;
      errorText = "invalid request header";
      return false;
    }
    const auto parsed = Url::Parse(url);
    if (!parsed) {
      error = HttpError::BadRequest;
      errorText = "not an http or https URL: " + url;
      return false;
    }
    const auto& o = session.GetOptions();
    const std::string proxy = session.ProxyFor(parsed->host);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, parsed->scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    // An empty proxy and no-proxy list keep libcurl from reading http_proxy and friends.
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    // Without this the proxy's reply to CONNECT would reach OnHeader, and its 200 would be taken
    // for the final head of the server's response.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutMs));
    // Keeps libcurl from using signals for time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // The progress callback is called only with this set to 0; the cancel check and the upload
    // activity depend on it.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    if (!o.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, o.userAgent.c_str());
    if (!o.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o.caFile.c_str());
    // The comparison is case-sensitive: "get" ends up as an unsupported method.
    if (method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
      // The explicit size lets the body contain NUL bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
      error = HttpError::BadRequest;
      errorText = "unsupported method: " + method;
      return false;
    }
    // Some board servers do not answer "Expect: 100-continue".
    requestHeaders = curl_slist_append(requestHeaders, "Expect:");
    // An entry with nothing after the colon removes libcurl's own header. The list is not copied,
    // so it stays allocated until the destructor.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders);
    return true;
  }
};

HttpRequest::HttpRequest(const HttpSession& session, std::string method, std::string url)
    : impl_(std::make_unique<Impl>(session, std::move(method), std::move(url))) {
  std::uint64_t serial = 0;
  impl_->stops = TransferStops::Current(serial);
  // Registered before Send, so a stop can reach a request that has not started yet; the first Pump
  // then ends it as cancelled.
  if (impl_->stops) impl_->stops->Add(*this, serial);
}

HttpRequest::~HttpRequest() {
  // Done while impl_ is still alive, since the registered object must not be reached once its
  // members are gone.
  if (impl_->stops) impl_->stops->Remove(*this);
}

bool HttpRequest::AddHeader(std::string_view name, std::string_view value) {
  if (!IsToken(name) || HasLineBreakOrNul(value)) {
    // Remembered, so that Send fails even if the caller ignores the result here.
    impl_->badHeader = true;
    return false;
  }
  std::string line(name);
  // "Name;" is libcurl's way to send a header with an empty value.
  line += value.empty() ? ";" : ": " + std::string(value);
  impl_->requestHeaders = curl_slist_append(impl_->requestHeaders, line.c_str());
  return true;
}

void HttpRequest::SetBody(std::string body, std::string_view contentType) {
  impl_->body = std::move(body);
  // With an empty type and no such header added, libcurl sends its own default for a POST,
  // application/x-www-form-urlencoded.
  if (!contentType.empty()) AddHeader("Content-Type", contentType);
}

bool HttpRequest::Send() {
  Impl& d = *impl_;
  // Refuses a second call, whether the first transfer is still running, has ended or has failed.
  if (d.added || d.transferDone || d.headFinal) return false;
  if (!d.Setup()) {
    d.transferDone = true;
    return false;
  }
  const auto& o = d.session.GetOptions();
  // Until the connection stands, libcurl's connect time-out governs; this is a backstop.
  d.Touch();
  // With 30000 ms of inactivity and 10000 ms to connect, the first deadline is 40 s away. The test
  // keeps the addition from overflowing when there is no limit.
  if (d.deadline != Clock::time_point::max()) {
    d.deadline += std::chrono::milliseconds(std::max(o.connectTimeoutMs, 0));
  }
  if (curl_multi_add_handle(d.multi, d.easy) != CURLM_OK) {
    d.Fail(HttpError::BadRequest, "libcurl refused the transfer");
    return false;
  }
  d.added = true;
  while (!d.headFinal && !d.transferDone) d.Pump(200, &Impl::HeadReady);
  // A failure after the head (a cut body) shows in the reads.
  return d.headFinal;
}

// Gives 0 until the final head is there, so the status of an interim response or a followed
// redirect does not show.
int HttpRequest::StatusCode() const { return impl_->headFinal ? impl_->status : 0; }
const std::string& HttpRequest::ReasonPhrase() const { return impl_->reason; }
const std::string& HttpRequest::HttpVersion() const { return impl_->version; }
const std::string& HttpRequest::RawHead() const { return impl_->rawHead; }

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
  return impl_->FindHeader(name);
}

std::vector<std::string> HttpRequest::HeaderValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : impl_->headers) {
    // Repeated headers come back in the order received, whereas Header gives only the first.
    if (EqualsNoCase(key, name)) values.push_back(value);
  }
  return values;
}

std::optional<std::uint64_t> HttpRequest::ContentLength() const {
  const auto value = Header("Content-Length");
  if (!value || value->empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

std::string HttpRequest::EffectiveUrl() const {
  char* current = nullptr;
  if (impl_->easy != nullptr) curl_easy_getinfo(impl_->easy, CURLINFO_EFFECTIVE_URL, &current);
  return current != nullptr ? current : impl_->url;
}

std::size_t HttpRequest::DataAvailable() {
  // A wait of 0 makes this return without blocking; it takes in what the socket already holds.
  impl_->Pump(0, &Impl::DataReady);
  return impl_->Buffered();
}

bool HttpRequest::WaitForData(int maxWaitMs) {
  Impl& d = *impl_;
  const auto until = Clock::now() + std::chrono::milliseconds(maxWaitMs);
  // Pumped once before the clock is looked at, so a wait of 0 still finds data that is ready.
  d.Pump(0, &Impl::DataReady);
  while (d.Buffered() == 0 && !d.transferDone) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    d.Pump(static_cast<int>(left), &Impl::DataReady);
  }
  // True also when the transfer has ended or failed, so the caller goes on to Read and learns of
  // it there.
  return d.Buffered() > 0 || d.transferDone;
}

// Blocks until at least one byte is there or the transfer is over, and may return fewer bytes than
// asked for. Bytes buffered before a failure are still handed out. A result of 0 can mean the end
// or an error, which AtEnd and Failed tell apart.
std::size_t HttpRequest::Read(char* buffer, std::size_t size) {
  Impl& d = *impl_;
  if (size == 0 || !d.headFinal) return 0;
  while (d.Buffered() == 0 && !d.transferDone) d.Pump(200, &Impl::DataReady);
  const std::size_t n = std::min(size, d.Buffered());
  std::memcpy(buffer, d.buffer.data() + d.readPos, n);
  d.readPos += n;
  if (d.readPos == d.buffer.size()) {
    d.buffer.clear();
    d.readPos = 0;
  }
  // Comes after readPos has moved, as the amount still waiting decides whether a paused transfer
  // goes on.
  d.Resume();
  return n;
}

bool HttpRequest::ReadAll(std::string& out, std::size_t maxBytes) {
  out.clear();
  char chunk[64 * 1024];
  while (std::size_t n = Read(chunk, sizeof chunk)) {
    // A body of exactly maxBytes passes. With a limit of 100000 and reads of 65536 and 40000
    // bytes, the second makes 105536 and fails, leaving the first 65536 in out.
    if (out.size() + n > maxBytes) {
      impl_->Fail(HttpError::TooLarge, "response body over " + std::to_string(maxBytes) + " bytes");
      return false;
    }
    out.append(chunk, n);
  }
  // A body cut short also ends the loop, so success is taken from AtEnd and not from the last
  // read.
  return AtEnd();
}

bool HttpRequest::AtEnd() const {
  return impl_->headFinal && impl_->transferDone && impl_->error == HttpError::None &&
         impl_->Buffered() == 0;
}

bool HttpRequest::Failed() const { return impl_->error != HttpError::None; }
HttpError HttpRequest::ErrorKind() const { return impl_->error; }
const std::string& HttpRequest::Error() const { return impl_->errorText; }
std::uint64_t HttpRequest::BodyBytesReceived() const { return impl_->bodyBytes; }

void HttpRequest::Cancel() {
  // Only the atomic flag and curl_multi_wakeup, which may be called from any thread, are used
  // here. The pumping thread sets the error itself; a transfer that is already over keeps its
  // result.
  impl_->cancelled = true;
  curl_multi_wakeup(impl_->multi);
}

}  // namespace qvl::http
