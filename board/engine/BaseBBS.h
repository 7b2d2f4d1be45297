#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/engine/BoardInfo.h"
#include "board/engine/PostCookieJar.h"
#include "board/engine/ProxySettings.h"
#include "board/engine/ResInfo.h"
#include "board/engine/ResShare.h"
#include "board/engine/ResStore.h"
#include "board/engine/ThreadInfo.h"
#include "utl/Logger.h"

namespace bbs {

// Result codes of the fetching operations.
enum BoardResult : int {
  kDone = 0,
  kNotModified = 1,
  kInvalidBoard = -1,
  kNoThread = -2,
  kRequestFailed = -3,
  kBadStatus = -4,
  kReadFailed = -5,
};

// Result of a post the board refused.
inline constexpr int kPostRefused = -6;

// The text in the code page, percent-encoded byte by byte (a space is %20).
std::string EncodeFormText(const std::wstring& text, int codePage);

// "http" or "https" from a scheme as copied from a post ("ttp", "tps", ...).
std::wstring NormalizeScheme(const std::wstring& scheme);
// "http" followed by the sub-match text.
std::wstring MakeHttpScheme(const std::wstring& subMatch);

// A 2ch-style board (and optionally one of its threads): settings from SETTING.TXT, the
// thread list from subject.txt, posts from the .dat file fetched by byte range.
class BaseBBS : public utl::Logger {
public:
  // Recognises the address and fetches the board's settings at once. Never throws; an
  // address that cannot be used (also one with control characters or blanks) is not valid.
  // logType: the entry type of board messages in the program's log, already for that fetch.
  BaseBBS(const std::wstring& address, const std::wstring& userAgent, const network::ProxySettings& proxy,
          int timeout, utl::SyncLog* log = nullptr, int logType = utl::kLogBBS);
  ~BaseBBS() override;

  // What a thread's post download needs of the board, copied, so that the download touches
  // nothing of the board while it waits on the server: the thread, its post file, what is held of
  // it (its length and Last-Modified, the number after its last post) and which state of what is
  // held it was asked from.
  struct DatRequest {
    std::wstring key;
    std::wstring address;
    std::wstring lastModified;
    std::size_t heldBytes = 0;
    int next = 1;
    std::uint64_t version = 0;
  };
  // The lines as they came: after those held, or the whole file (full) in their place.
  struct DatAnswer {
    std::string lines;
    std::wstring lastModified;
    bool full = false;
  };

  // One conditional GET of a whole file (gzip accepted). body and lastModified change only
  // on success. Touches no state of the board.
  virtual int Download(std::string& body, std::wstring& lastModified, const std::wstring& address,
                       const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                       int& status) const;
  // The lines after those held (or the whole file); reads nothing of the board but the request
  // (its caller may change the board meanwhile). The answer is filled only on kDone.
  virtual int DownloadDat(const DatRequest& request, const std::wstring& userAgent,
                          const network::ProxySettings& proxy, int timeout, int& status, DatAnswer& answer) const;
  virtual bool ParseResLine(ResInfo& res, std::wstring_view line);
  virtual bool ParseSubjectLine(ThreadInfo& thread, const std::wstring& line);
  virtual bool ParseSettingLine(std::wstring& key, std::wstring& value, const std::wstring& line);
  virtual std::wstring BoardUrl() const;
  virtual std::wstring ThreadUrl() const;
  virtual std::wstring SettingUrl() const;
  virtual std::wstring SubjectUrl() const;
  virtual std::wstring DatUrl() const;
  virtual std::wstring PostUrl() const;

  // Posts a reply to the current thread: 0 accepted, -1 no valid board, -2 no thread, -3 not
  // sent, -4 an error status (400 and above), -5 the reply could not be read, -6 refused
  // (refusal holds the marker text). status gets the HTTP status whenever one came.
  int Post(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, const std::wstring& name,
           const std::wstring& mail, const std::wstring& message, int& status, std::wstring& refusal);
  virtual std::string PostBody(const std::wstring& name, const std::wstring& mail, const std::wstring& message) const;
  std::wstring PostCookie(const std::wstring& name, const std::wstring& mail) const;
  // True when the reply shows no refusal; otherwise refusal gets the matched text.
  static bool CheckPostResponse(const std::wstring& text, std::wstring& refusal);
  // The board browser writes each post reply and its half-width form to the log.
  void SetLogPostReplies(bool on) { logPostReplies_ = on; }
  // Where the cookies of post replies are kept between posts; none keeps nothing.
  void SetCookieJar(std::shared_ptr<PostCookieJar> jar) { cookieJar_ = std::move(jar); }

  // What a thread-list download needs of the board, copied, so that the download touches
  // nothing of the board while it waits on the server.
  struct SubjectRequest {
    std::wstring address;
    std::wstring lastModified;
    int codePage = 932;
  };
  // A list as it came: its text and its Last-Modified.
  struct SubjectAnswer {
    std::wstring text;
    std::wstring lastModified;
  };

  int LoadSetting(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status);
  // AskSubject, DownloadSubject and ApplySubject in one.
  int LoadSubject(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status);
  SubjectRequest AskSubject() const;
  // Reads nothing of the board but the request (its caller may change the board meanwhile);
  // the answer is filled only on kDone.
  int DownloadSubject(const SubjectRequest& request, const std::wstring& userAgent, const network::ProxySettings& proxy,
                      int timeout, int& status, SubjectAnswer& answer);
  // The list replaces the board's; the thread current now takes its title and count from it
  // (or is dropped when the list no longer has it).
  void ApplySubject(const SubjectAnswer& answer);
  bool SetThread(const std::wstring& key);
  // AskDat, DownloadDat and ApplyDat in one.
  int LoadDat(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status);
  DatRequest AskDat() const;
  // Whether what is held is still what the request was asked from: the same thread, no load
  // applied and no thread set since. An answer to a request no longer asked is a late one.
  bool IsStillAsked(const DatRequest& request) const;
  // Parses the lines and adds them to the store (or replaces it with them, full); kReadFailed,
  // with nothing held changed, when they cannot be decoded.
  int ApplyDat(const DatAnswer& answer);
  // The whole store after a reset (from = 0), else the res from the first numbered `from` or
  // above, on every call. Shared with the store, not copied: a thread's posts are held once.
  bool GetResFrom(ResShare& list, int& from);
  // Parses every line held again, as after a reset (the posts as they came, for new rules).
  void ReadHeldAgain();
  // The posts that came after those behind them since the last call (a reply's line numbered
  // below the numbers asked for: a number missing until then, or one already delivered), by
  // number, in the order they came. The store holds them in their places too, but has let go of
  // what its takers merged already: these are the ones to put there.
  std::vector<std::pair<int, ResInfo>> TakeLatePosts();

  bool IsValid() const { return valid_; }
  const BoardInfo& Info() const { return info_; }
  const std::vector<ThreadInfo>& Threads() const { return threads_; }
  const std::unordered_map<std::wstring, std::wstring>& Settings() const { return settings_; }
  std::size_t HeldBytes() const { return heldBytes_; }

  static bool SplitDateId(ResInfo& res, std::wstring_view field);
  static double Momentum(int count, const std::wstring& key);
  static double Momentum(int count, const std::wstring& key, std::int64_t nowUnixSeconds);
  // Pieces between "<>" separators; the piece after the last one only when not empty.
  static std::vector<std::wstring> SplitFields(const std::wstring& line);
  // The same into at most `most` pieces (those after them ignored), as views of the line; their
  // number.
  static std::size_t SplitFields(std::wstring_view line, std::wstring_view* pieces, std::size_t most);
  // Lines between line feeds (a trailing CR dropped); a last line without a line feed only
  // when not empty.
  static void SplitLines(const std::wstring& text, const std::function<void(const std::wstring&)>& each);
  // The same lines of the text that bytes in a code page decode to, the text decoded a line at a
  // time into one buffer, so a large thread's wide text is never made whole; false when it cannot
  // be decoded.
  static bool DecodeLines(std::string_view bytes, int codePage, const std::function<void(std::wstring_view)>& each);
  std::wstring RemoveAnchorTags(const std::wstring& message) const;

  // Rawmode numbers beyond max(res limit, the last number so far) plus this are ignored, and
  // never above kMaxResNumber.
  static constexpr int kResNumberMargin = 1000;
  static constexpr int kMaxResNumber = 100000;

protected:
  struct ShitarabaKind {};
  BaseBBS(ShitarabaKind, utl::SyncLog* log, int logType);

  static bool IsUsableAddress(const std::wstring& address);
  // Marks the object valid, builds its addresses and loads the settings.
  void FinishRecognition(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout);
  std::wstring Decode(const std::string& bytes) const;
  // Touches no state of the board: all it needs is given.
  int DownloadText(const std::wstring& address, std::wstring& lastModified, int codePage,
                   const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status,
                   std::wstring& text);
  std::string Encode(const std::wstring& text) const { return EncodeFormText(text, info_.site.codePage); }
  static std::string UnixTimeText();
  // Whether a body asked for as the thread's lines starts with one (an HTML page in its place,
  // the archive's page after a redirect, or an empty body does not). Blank lines before it (empty
  // or a lone CR) are broken posts, which the parse reads as such, and are passed over.
  virtual bool LooksLikeData(std::string_view bytes) const;
  // The first line of the bytes that is neither empty nor a lone CR; empty when there is none.
  static std::string_view FirstFilledLine(std::string_view bytes);
  // A reply from address that is not the thread's lines: a failed read, which keeps what is held.
  int NotData(int status, const std::wstring& address) const;
  // Whether each post line carries its number (rawmode) rather than taking the next one.
  virtual bool NumberedLines() const { return false; }
  // Parses the lines into out, numbering on from its first; the number of the last post, -1 when
  // a line cannot be decoded.
  int ParseLines(const std::string& bytes, ResStore::Batch& out, bool logIgnored);
  // Every line held parsed again into the store; false (the store as it was) when they cannot be.
  bool ReadHeld();
  // The whole post file, to replace the store once applied.
  int FullFetch(const DatRequest& request, const std::wstring& userAgent, const network::ProxySettings& proxy,
                int timeout, int& status, DatAnswer& answer) const;
  void DropHeldLines();

  bool valid_ = false;
  BoardInfo info_;
  std::unordered_map<std::wstring, std::wstring> settings_;
  std::vector<ThreadInfo> threads_;
  bool resetFlag_ = true;
  // The posts parsed (shared with those they were handed to, ResStore); the number of the last
  // post; the lines held as they came, for a new parse only and so packed (one gzip member a
  // load: a large thread's lines in a fraction of their size), with their unpacked length.
  ResStore resStore_;
  int resTotal_ = 0;
  std::vector<std::pair<int, ResInfo>> latePosts_;
  std::string heldLines_;
  std::size_t heldLength_ = 0;
  bool heldEndsLine_ = true;
  std::wstring settingModified_;
  std::wstring subjectModified_;
  std::wstring datModified_;
  std::size_t heldBytes_ = 0;
  // Counts every change of what is held of the thread (a load applied, a thread set).
  std::uint64_t datVersion_ = 0;
  bool logPostReplies_ = false;
  std::shared_ptr<PostCookieJar> cookieJar_;
};

}  // namespace bbs
