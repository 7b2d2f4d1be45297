#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/http/RawHttpServer.h"

namespace qvl::testing {

// A stand-in board server on 127.0.0.1 answering like 2ch-style and Shitaraba servers:
// static files (SETTING.TXT, setting.cgi, subject.txt) and dat files with Last-Modified,
// If-Modified-Since -> 304, gzip when asked for, Range -> 206 on dat files, and rawmode.cgi
// serving numbered lines (missing numbers are simply not sent). Bodies are stored as bytes,
// already in the board's code page. Posting endpoints are added with SetHandler.
class BoardServer {
public:
  enum class RangeMode {
    Honour,   // 206 from the asked byte, 416 beyond the end
    Full200,  // ignores Range and sends the whole file
    Refuse416,
  };
  // What a dat file or rawmode.cgi answers, as real servers do now and then.
  enum class DatReply {
    Data,      // the thread's lines
    HtmlPage,  // 200 with an HTML page (the archive's page, an error page), a fresh Last-Modified
    Empty200,  // 200 with an empty body
  };
  struct Options {
    bool gzip = true;       // compress when the request accepts gzip
    bool cutGzip = false;   // send a gzip stream cut in half (the HTTP body itself is whole)
    int delayMs = 0;        // before every answer
    int failStatus = 0;     // answer every request with this status and an empty body
    RangeMode range = RangeMode::Honour;
    bool ignoreIfModifiedSince = false;  // never answers 304
    DatReply datReply = DatReply::Data;
  };
  using Headers = std::vector<std::pair<std::string, std::string>>;  // a name may come twice
  using Handler = std::function<std::string(const LoggedRequest&)>;  // whole reply bytes

  BoardServer();
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  std::string Url(std::string_view path) const;  // "http://127.0.0.1:port" + path
  std::wstring WideUrl(std::string_view path) const;
  RequestLog& Log() { return server_->Log(); }

  void SetOptions(const Options& options);
  Options GetOptions() const;

  // A file at path; every change gets a new Last-Modified.
  void SetFile(const std::string& path, std::string bytes);
  void AppendFile(const std::string& path, std::string_view bytes);
  void RemoveFile(const std::string& path);
  std::string LastModified(const std::string& path) const;

  // rawmode.cgi of one thread: /bbs/rawmode.cgi/DIR/BBS/KEY/[FROM-[TO]].
  void SetRawLine(const std::string& dir, const std::string& bbs, const std::string& key, int number,
                  std::string line);
  void RemoveRawLine(const std::string& dir, const std::string& bbs, const std::string& key, int number);

  // A route of its own (bbs.cgi, write.cgi) on the exact path.
  void SetHandler(const std::string& path, Handler handler);
  void RemoveHandler(const std::string& path);
  // Requests for the path get no answer until Release (or the server's end): their connections
  // stay open, as a server's that accepts and never answers. Those that came meanwhile are
  // answered then, as the path is at that time.
  void Hold(const std::string& path);
  void Release(const std::string& path);
  // Requests for the path that wait held now.
  int Held(const std::string& path) const;

  // A handler answering 302 to the address, as a fallen thread's dat does to the archive's page.
  static Handler RedirectTo(std::string location);

  static std::string Reply(int status, std::string_view reason, std::string_view body, const Headers& headers = {});
  // The HTML page of DatReply::HtmlPage, in Shift_JIS.
  static std::string HtmlPage();

private:
  struct File {
    std::string bytes;
    std::string lastModified;
  };
  struct Thread {
    std::map<int, std::string> lines;
    std::string lastModified;
  };

  void Answer(const LoggedRequest& request, RawHttpServer::Connection& connection);
  bool WaitWhileHeld(const std::string& path);  // false once the server ends
  std::string Serve(const LoggedRequest& request);
  std::string ServeFile(const LoggedRequest& request, const File& file, bool allowRange, const Options& options);
  std::string ServeMisbehaving(const Options& options);
  std::string ServeRaw(const LoggedRequest& request, const std::string& threadPath, const Options& options);
  std::string NextModified();

  mutable std::mutex mutex_;
  Options options_;
  std::map<std::string, File> files_;
  std::map<std::string, Thread> threads_;  // by "/bbs/rawmode.cgi/DIR/BBS/KEY/"
  std::map<std::string, Handler> handlers_;
  int stamp_ = 0;
  std::set<std::string> held_;
  std::map<std::string, int> waitingHeld_;
  std::condition_variable heldChanged_;
  bool ending_ = false;
  std::unique_ptr<RawHttpServer> server_;
};

}  // namespace qvl::testing
