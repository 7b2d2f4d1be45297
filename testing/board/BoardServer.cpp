/*
 * Answers HTTP requests from an in-memory board that tests change while it runs. Each request
 * passes through Answer, which waits out a hold and the delay, and then Serve, which picks a
 * forced failure, a handler, a file or a rawmode thread and builds the whole reply as one string.
 * Files and threads end in the same code for dates and compression. One mutex guards the options,
 * contents and holds, and the private serving methods expect Serve to hold it already.
 */
#include "testing/board/BoardServer.h"

#include <ctime>
#include <limits>

#include "testing/http/GzipData.h"
#include "utl/Mlang.h"

namespace qvl::testing {
namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 416: return "Requested Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// Made in the body, when the members that Answer uses have been constructed.
BoardServer::BoardServer() {
  server_ = std::make_unique<RawHttpServer>(
      [this](const LoggedRequest& request, RawHttpServer::Connection& connection) { Answer(request, connection); });
}

BoardServer::~BoardServer() {
  {
    // Held requests sleep until a Release or until ending_ is set, so the flag and the wake-up
    // come before Stop.
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  heldChanged_.notify_all();
  server_->Stop();
}

std::string BoardServer::Url(std::string_view path) const { return server_->Url(path); }

std::wstring BoardServer::WideUrl(std::string_view path) const {
  const std::string url = Url(path);
  return std::wstring(url.begin(), url.end());  // ASCII paths only
}

void BoardServer::SetOptions(const Options& options) {
  std::lock_guard lock(mutex_);
  options_ = options;
}

BoardServer::Options BoardServer::GetOptions() const {
  std::lock_guard lock(mutex_);
  return options_;
}

// Call with mutex_ held, as stamp_ has no guard of its own. HTTP dates count whole seconds, so
// each call moves one second on from a fixed start; two changes within the same real second still
// get different dates.
std::string BoardServer::NextModified() {
  // A distinct HTTP date per change.
  const std::time_t t = 1765000000 + (++stamp_);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

void BoardServer::SetFile(const std::string& path, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[path] = File{std::move(bytes), NextModified()};
}

void BoardServer::AppendFile(const std::string& path, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  // A path not seen before starts as an empty file, so appending can also create it.
  auto& f = files_[path];
  f.bytes += bytes;
  f.lastModified = NextModified();
}

void BoardServer::RemoveFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  files_.erase(path);
}

std::string BoardServer::LastModified(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = files_.find(path);
  return it == files_.end() ? std::string() : it->second.lastModified;
}

void BoardServer::SetRawLine(const std::string& dir, const std::string& bbs, const std::string& key, int number,
                             std::string line) {
  std::lock_guard lock(mutex_);
  // The key must be spelled exactly as Serve cuts it from a request path, with the closing slash.
  // A thread comes into being with its first line.
  auto& t = threads_["/bbs/rawmode.cgi/" + dir + "/" + bbs + "/" + key + "/"];
  t.lines[number] = std::move(line);
  t.lastModified = NextModified();
}

void BoardServer::RemoveRawLine(const std::string& dir, const std::string& bbs, const std::string& key, int number) {
  std::lock_guard lock(mutex_);
  auto& t = threads_["/bbs/rawmode.cgi/" + dir + "/" + bbs + "/" + key + "/"];
  // The thread stays when its last line goes: it then answers 200 with an empty body, not 404.
  t.lines.erase(number);
  t.lastModified = NextModified();
}

void BoardServer::SetHandler(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

void BoardServer::RemoveHandler(const std::string& path) {
  std::lock_guard lock(mutex_);
  handlers_.erase(path);
}

void BoardServer::Hold(const std::string& path) {
  std::lock_guard lock(mutex_);
  held_.insert(path);
}

void BoardServer::Release(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    held_.erase(path);
  }
  // Requests held for different paths share this condition variable, so all are woken and each
  // looks at its own path again.
  heldChanged_.notify_all();
}

int BoardServer::Held(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = waitingHeld_.find(path);
  return it == waitingHeld_.end() ? 0 : it->second;
}

// The count changes under the same lock as the wait, so once Held reports a request, it is asleep
// or about to sleep with no chance to miss a Release. A path held again before the sleeper wakes
// keeps it waiting.
bool BoardServer::WaitWhileHeld(const std::string& path) {
  std::unique_lock lock(mutex_);
  if (!held_.count(path)) return true;
  ++waitingHeld_[path];
  heldChanged_.wait(lock, [&] { return ending_ || !held_.count(path); });
  --waitingHeld_[path];
  return !ending_;
}

BoardServer::Handler BoardServer::RedirectTo(std::string location) {
  return [location = std::move(location)](const LoggedRequest&) {
    return Reply(302, "Found", "", {{"Location", location}, {"Content-Type", "text/html"}});
  };
}

// Content-Length is the number of bytes in body, so the body must already be encoded, and
// compressed or cut, when it comes here. Reply(404, "Not Found", "") gives a length of 0.
std::string BoardServer::Reply(int status, std::string_view reason, std::string_view body, const Headers& headers) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  out += body;
  return out;
}

void BoardServer::Answer(const LoggedRequest& request, RawHttpServer::Connection& connection) {
  // The reply is built only after both waits, so a held or delayed request sees the contents of
  // that later moment. Returning early writes nothing to the connection.
  if (!WaitWhileHeld(request.Path())) return;
  const int delay = GetOptions().delayMs;
  if (delay > 0 && !connection.Wait(delay)) return;
  connection.Write(Serve(request));
}

// The order of the checks is the priority: failStatus overrides everything, a handler hides a file
// on the same path, and a file hides a rawmode thread.
std::string BoardServer::Serve(const LoggedRequest& request) {
  std::unique_lock lock(mutex_);
  const Options options = options_;
  if (options.failStatus != 0) return Reply(options.failStatus, Reason(options.failStatus), "");
  const std::string path = request.Path();
  if (const auto h = handlers_.find(path); h != handlers_.end()) {
    // Outside the lock: a handler may take its time (a held post) while files are served.
    const Handler handler = h->second;
    // The copy made above keeps the handler alive if it is replaced or removed during the call.
    // With the lock gone, a handler may also call SetFile and the like, which take this
    // non-recursive mutex.
    lock.unlock();
    return handler(request);
  }
  if (const auto f = files_.find(path); f != files_.end()) {
    // Only dat files are affected here; subject.txt and the settings are still served normally.
    if (EndsWith(path, ".dat") && options.datReply != DatReply::Data) return ServeMisbehaving(options);
    return ServeFile(request, f->second, EndsWith(path, ".dat"), options);
  }
  static const std::string kRaw = "/bbs/rawmode.cgi/";
  if (path.rfind(kRaw, 0) == 0) {
    // Thread path is the first five segments; the rest is the FROM-TO range.
    std::size_t slash = kRaw.size() - 1;
    // Starts on the slash that closes the prefix and steps over DIR, BBS and KEY. For
    // "/bbs/rawmode.cgi/game/123/456/10-20" the thread path ends at the slash after 456 and the
    // rest is "10-20". A path without that slash falls through to 404.
    for (int i = 0; i < 3 && slash != std::string::npos; ++i) slash = path.find('/', slash + 1);
    if (slash != std::string::npos) {
      const std::string threadPath = path.substr(0, slash + 1);
      if (threads_.count(threadPath)) {
        if (options.datReply != DatReply::Data) return ServeMisbehaving(options);
        return ServeRaw(request, threadPath, options);
      }
    }
  }
  return Reply(404, "Not Found", "");
}

std::string BoardServer::HtmlPage() {
  return Mlang::GetInstance().FromWide(
      L"<html><head><title>2ch.net</title></head><body>このスレッドは過去ログ倉庫に格納されています</body></html>\n", 932);
}

// Whatever was asked (a range, a date), as a misconfigured server or the archive's page does.
std::string BoardServer::ServeMisbehaving(const Options& options) {
  const Headers headers{{"Content-Type", "text/html"}, {"Last-Modified", NextModified()}};
  return Reply(200, "OK", options.datReply == DatReply::HtmlPage ? HtmlPage() : std::string(), headers);
}

std::string BoardServer::ServeFile(const LoggedRequest& request, const File& file, bool allowRange,
                                   const Options& options) {
  Headers headers{{"Content-Type", "text/plain"}, {"Last-Modified", file.lastModified}};
  // The date is compared as text, not by age: only the exact string sent earlier as Last-Modified
  // gives 304. This comes before Range, so an unchanged file answers 304 even to a partial
  // request.
  if (!options.ignoreIfModifiedSince && request.Header("If-Modified-Since").value_or("") == file.lastModified) {
    return Reply(304, "Not Modified", "", {{"Last-Modified", file.lastModified}});
  }
  const auto range = request.Header("Range");
  if (allowRange && range && options.range != RangeMode::Full200) {
    std::size_t from = std::string::npos;
    if (range->rfind("bytes=", 0) == 0) {
      try {
        from = std::stoul(range->substr(6));
      } catch (...) {
      }
    }
    if (options.range == RangeMode::Refuse416 || from == std::string::npos || from >= file.bytes.size()) {
      return Reply(416, Reason(416), "", {{"Content-Range", "bytes */" + std::to_string(file.bytes.size())}});
    }
    headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(file.bytes.size() - 1) + "/" +
                               std::to_string(file.bytes.size()));
    return Reply(206, Reason(206), std::string_view(file.bytes).substr(from), headers);
  }
  std::string body = file.bytes;
  if (options.gzip && request.Header("Accept-Encoding").value_or("").find("gzip") != std::string::npos) {
    body = GzipData(body);
    // Cut before Reply counts the length, so the client receives a complete HTTP message and only
    // decompression finds the end missing.
    if (options.cutGzip) body.resize(body.size() / 2);
    headers.emplace_back("Content-Encoding", "gzip");
  }
  return Reply(200, "OK", body, headers);
}

std::string BoardServer::ServeRaw(const LoggedRequest& request, const std::string& threadPath,
                                  const Options& options) {
  // Serve has checked that the thread exists, so at() finds it.
  const Thread& thread = threads_.at(threadPath);
  const std::string rest = request.Path().substr(threadPath.size());
  int from = 1;
  int to = std::numeric_limits<int>::max();
  if (!rest.empty()) {
    try {
      const auto dash = rest.find('-');
      from = std::stoi(rest.substr(0, dash));
      // "10-20" sets both ends, "10-" leaves to at the largest int, and an empty rest keeps the
      // whole thread. Text that is no number makes stoi throw, which becomes 404.
      if (dash != std::string::npos && dash + 1 < rest.size()) to = std::stoi(rest.substr(dash + 1));
    } catch (...) {
      return Reply(404, "Not Found", "");
    }
  }
  std::string body;
  for (auto it = thread.lines.lower_bound(from); it != thread.lines.end() && it->first <= to; ++it) {
    body += it->second + "\n";
  }
  // Wrapped as a file carrying the thread's date, so the 304 and gzip handling is shared; Range
  // headers are ignored.
  File file{body, thread.lastModified};
  return ServeFile(request, file, false, options);
}

}  // namespace qvl::testing
