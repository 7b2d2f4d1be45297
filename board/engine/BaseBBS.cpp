/*
 * Recognises a board or thread address, fetches the board's settings, thread list and posts over
 * HTTP, and sends new posts. A usable address sets valid_ and loads the settings; LoadSubject then
 * fills threads_, SetThread picks one of them, and LoadDat and GetResFrom load its posts and hand
 * them out. Loading is split into asking, downloading and applying: the download works from a
 * request's copied values, and the apply step changes the held state. Posts are kept parsed in
 * resStore_ and also as compressed lines, from which they can be parsed again.
 */
#include "board/engine/BaseBBS.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <unordered_set>

#include <boost/regex.hpp>

#include "board/engine/CharRefTable.h"
#include "board/engine/DatFields.h"
#include "board/engine/HttpClient.h"
#include "board/engine/RemoteText.h"
#include "board/engine/Url.h"
#include "platform/text/WidthFold.h"
#include "utl/Mlang.h"
#include "utl/TextUtility.h"
#include "platform/text/Utf8.h"
#include "platform/http/Gzip.h"

namespace bbs {
namespace {

// A number's text, in a buffer of its size: every post is given one.
std::wstring DecimalText(std::size_t n) {
  // Twenty digits are enough for the largest 64-bit value. The digits are filled in from the end,
  // and the do loop runs at least once so that 0 gives "0".
  wchar_t digits[20];
  wchar_t* start = std::end(digits);
  do {
    *--start = static_cast<wchar_t>(L'0' + n % 10);
    n /= 10;
  } while (n != 0);
  return std::wstring(start, std::end(digits));
}

// A decimal number of at most 9 digits, or -1.
int ParseNumber(const std::wstring& text) {
  // Nine digits at most, so the value stays below 1000000000 and cannot overflow an int.
  if (text.empty() || text.size() > 9) return -1;
  int v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return -1;
    v = v * 10 + (c - L'0');
  }
  return v;
}

}  // namespace

std::wstring MakeHttpScheme(const std::wstring& subMatch) { return L"http" + subMatch; }

// Repairs a scheme that lost its first letters: "ttps" and "tps" become "https", "ttp" becomes
// "http". The pattern is tied to the end only, so stray text before the scheme is ignored.
// Whatever does not match is taken as "http".
std::wstring NormalizeScheme(const std::wstring& scheme) {
  try {
    static const boost::wregex re(L"(?:http|ttp|tp)(s)?$", boost::regex_constants::perl);
    boost::wsmatch m;
    if (boost::regex_search(scheme, m, re, boost::match_single_line)) return MakeHttpScheme(m[1].str());
  } catch (...) {
  }
  return L"http";
}

// Sets up the logger alone: no address is parsed and no request is sent here.
BaseBBS::BaseBBS(ShitarabaKind, utl::SyncLog* log, int logType) : utl::Logger(log, logType) {}

// On an address that cannot be used, or on an exception before recognition is finished, the
// constructor simply returns; valid_ tells callers how far it got.
BaseBBS::BaseBBS(const std::wstring& address, const std::wstring& userAgent, const network::ProxySettings& proxy,
                 int timeout, utl::SyncLog* log, int logType)
    : utl::Logger(log, logType) {
  try {
    if (!IsUsableAddress(address)) return;
    static const boost::wregex thread(L"(.*)://(([^/]+).*)/test/read\\.cgi/([^/]+)/([^/]+)");
    // The greedy middle group takes all it can, so the board is the last non-empty path part. For
    // a host h with the path "/a/news/", the server becomes "h/a", the host "h" and the board
    // "news".
    static const boost::wregex board(L"(.*)://(([^/]+).*)/([^/]+)");
    const bool isThread = address.find(L"test/read.cgi") != std::wstring::npos;
    boost::wsmatch m;
    if (!boost::regex_search(address, m, isThread ? thread : board)) return;
    info_.site.scheme = NormalizeScheme(m[1].str());
    info_.site.server = m[2].str();
    info_.site.host = m[3].str();
    info_.site.board = m[4].str();
    info_.key = isThread ? m[5].str() : std::wstring();
    // Code page 932 is Shift_JIS on Windows. It has to be set before FinishRecognition, which
    // already decodes the settings with it.
    info_.site.codePage = 932;
    FinishRecognition(userAgent, proxy, timeout);
  } catch (...) {
  }
}

BaseBBS::~BaseBBS() = default;

bool BaseBBS::IsUsableAddress(const std::wstring& address) {
  if (address.empty()) return false;
  // Refuses control characters and spaces, including the C1 range, the ideographic space and the
  // byte order mark, which pasted text can carry along. One such character anywhere refuses the
  // whole address.
  return std::none_of(address.begin(), address.end(), [](wchar_t c) {
    return c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x3000 || c == 0xFEFF;
  });
}

void BaseBBS::FinishRecognition(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout) {
  // Must come before LoadSetting, which returns kInvalidBoard while this is false. A failed
  // settings load does not take it back: the board stays usable, only without title and default
  // name.
  valid_ = true;
  info_.site.boardUrl = BoardUrl();
  info_.threadUrl = info_.key.empty() ? std::wstring() : ThreadUrl();
  int status = 0;
  const int r = LoadSetting(userAgent, proxy, timeout, status);
  if (r == kDone || r == kNotModified) {
    if (auto it = settings_.find(L"BBS_TITLE"); it != settings_.end()) info_.site.boardTitle = it->second;
    if (auto it = settings_.find(L"BBS_NONAME_NAME"); it != settings_.end()) info_.site.defaultName = it->second;
  }
}

std::wstring BaseBBS::Decode(const std::string& bytes) const {
  return Mlang::GetInstance().ToWide(bytes, info_.site.codePage);
}

std::wstring BaseBBS::BoardUrl() const {
  return info_.site.scheme + L"://" + info_.site.server + L"/" + info_.site.board + L"/";
}
std::wstring BaseBBS::ThreadUrl() const {
  return info_.site.scheme + L"://" + info_.site.server + L"/test/read.cgi/" + info_.site.board + L"/" + info_.key + L"/";
}
std::wstring BaseBBS::SettingUrl() const { return BoardUrl() + L"SETTING.TXT"; }
std::wstring BaseBBS::SubjectUrl() const { return BoardUrl() + L"subject.txt"; }
std::wstring BaseBBS::DatUrl() const { return BoardUrl() + L"dat/" + info_.key + L".dat"; }
std::wstring BaseBBS::PostUrl() const { return info_.site.scheme + L"://" + info_.site.server + L"/test/bbs.cgi"; }

// lastModified goes in as the condition of the request and comes back as the new file's date. Both
// it and body are changed only when the result is kDone, so a caller keeps its old values on a
// failure or a 304.
int BaseBBS::Download(std::string& body, std::wstring& lastModified, const std::wstring& address,
                      const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                      int& status) const {
  std::wstring headers = L"Accept-Encoding: gzip";
  if (!lastModified.empty()) headers += L"\r\nIf-Modified-Since: " + lastModified;
  network::HttpClient client(10000);
  if (!client.Get(address, userAgent, proxy, headers, timeout)) return kRequestFailed;
  std::uint32_t code = 0;
  // When no status code can be read, status keeps its old value and the body is still read.
  if (client.QueryStatusCode(code)) {
    status = static_cast<int>(code);
    if (code == 304) return kNotModified;
    if (code != 200) return kBadStatus;
  }
  std::string received;
  if (client.ReadAll(received) != 1) return kReadFailed;
  std::wstring encoding;
  if (client.QueryHeader(network::HttpClient::kQueryContentEncoding, encoding) &&
      encoding.find(L"gzip") != std::wstring::npos) {
    std::string plain;
    if (!utl::GzipDecompress(plain, received)) {
      Print(L"gzip展開に失敗しました: %s", address);
      return kReadFailed;
    }
    received.swap(plain);
  }
  std::wstring modified;
  if (client.QueryHeader(network::HttpClient::kQueryLastModified, modified)) lastModified = modified;
  body.swap(received);
  return kDone;
}

// A snapshot of what is held now. DownloadDat works from it alone, and IsStillAsked later compares
// it with the current state.
BaseBBS::DatRequest BaseBBS::AskDat() const {
  return {info_.key, DatUrl(), datModified_, heldBytes_, resTotal_ + 1, datVersion_};
}

// SetThread and ApplyDat raise datVersion_, so an answer to a request made before either is
// recognised as outdated. Applying new lines twice would append the same posts twice.
bool BaseBBS::IsStillAsked(const DatRequest& request) const {
  return request.key == info_.key && request.version == datVersion_ && request.heldBytes == heldBytes_;
}

int BaseBBS::DownloadDat(const DatRequest& request, const std::wstring& userAgent, const network::ProxySettings& proxy,
                         int timeout, int& status, DatAnswer& answer) const {
  if (request.heldBytes != 0) {
    // The range starts at the last byte already held, not behind it. With 1000 bytes held it asks
    // for "bytes=999-": a line feed as first byte shows that the held part still ends where it
    // did, and the rest is new. No gzip is requested here, since that byte is examined as
    // received.
    std::wstring headers = L"Range: bytes=" + DecimalText(request.heldBytes - 1) + L"-";
    if (!request.lastModified.empty()) headers += L"\r\nIf-Modified-Since: " + request.lastModified;
    network::HttpClient client(10000);
    if (!client.Get(request.address, userAgent, proxy, headers, timeout)) return kRequestFailed;
    std::uint32_t code = 0;
    bool full = false;
    if (client.QueryStatusCode(code)) {
      status = static_cast<int>(code);
      if (code == 304) return kNotModified;
      full = code != 206;
    }
    if (!full) {
      std::string body;
      if (client.ReadAll(body) != 1) return kReadFailed;
      if (!body.empty() && body[0] == '\n') {
        // Only the overlapping byte came back, so there is nothing new.
        if (body.size() == 1) return kNotModified;
        // New lines that are all blank are broken posts as well, not a page in their place.
        const std::string_view added = std::string_view(body).substr(1);
        if (!FirstFilledLine(added).empty() && !LooksLikeData(added)) return NotData(status, request.address);
        std::wstring modified;
        // A reply without the header keeps the date the request was made with.
        answer.lastModified =
            client.QueryHeader(network::HttpClient::kQueryLastModified, modified) ? modified : request.lastModified;
        answer.lines = body.substr(1);
        answer.full = false;
        return kDone;
      }
    }
    // The held part changed (an edit or a deletion) or the server ignored the range.
    client.Close();
  }
  return FullFetch(request, userAgent, proxy, timeout, status, answer);
}

int BaseBBS::FullFetch(const DatRequest& request, const std::wstring& userAgent, const network::ProxySettings& proxy,
                       int timeout, int& status, DatAnswer& answer) const {
  std::string body;
  // Starts as the held date, so the full request is conditional too and can end in kNotModified.
  std::wstring modified = request.lastModified;
  const int r = Download(body, modified, request.address, userAgent, proxy, timeout, status);
  if (r != kDone) return r;
  if (!LooksLikeData(body)) return NotData(status, request.address);
  answer.lastModified = std::move(modified);
  answer.lines.swap(body);
  // The store goes once the new text has decoded (ApplyDat).
  answer.full = true;
  return kDone;
}

// "<>" is ASCII in both code pages and never the trail byte of a double-byte character.
bool BaseBBS::LooksLikeData(std::string_view bytes) const {
  // An ordinary HTML page served in place of the thread has no "<>" in its first filled line and
  // is refused. An empty or wholly blank body is refused as well.
  return FirstFilledLine(bytes).find("<>") != std::string_view::npos;
}

std::string_view BaseBBS::FirstFilledLine(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // find gives npos for a last line without a feed; the minimum turns that into the end of the
    // text.
    const std::size_t end = std::min(bytes.find('\n', pos), bytes.size());
    const std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line != "\r") return line;
    pos = end + 1;
  }
  return {};
}

// Returns the failure code so that callers can log and leave in one statement.
int BaseBBS::NotData(int status, const std::wstring& address) const {
  Print(L"スレッドのデータではない応答でした (%d): %s", status, address);
  return kReadFailed;
}

// "a\n\nb" gives "a", an empty line and "b", and a feed at the very end adds no further line. The
// callback gets a reference to the shared buffer, which the next line overwrites, so it must copy
// what it keeps.
void BaseBBS::SplitLines(const std::wstring& text, const std::function<void(const std::wstring&)>& each) {
  std::size_t pos = 0;
  std::wstring line;  // one buffer for every line
  while (pos < text.size()) {
    auto end = text.find(L'\n', pos);
    const bool last = end == std::wstring::npos;
    if (last) end = text.size();
    line.assign(text, pos, end - pos);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (!last || !line.empty()) each(line);
    pos = end + 1;
  }
}

bool BaseBBS::DecodeLines(std::string_view bytes, int codePage, const std::function<void(std::wstring_view)>& each) {
  const Mlang& mlang = Mlang::GetInstance();
  std::wstring line;  // one buffer for every line
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Each line decoded with its line feed: '\n' is never part of a multi-byte character in the
    // boards' code pages and the converters keep no state past it, so the lines decode as the
    // whole text does (a character cut by a line's end is bad bytes before a line feed, not bytes
    // at the end of a text), while a large thread's wide text is never made whole.
    const std::size_t feed = bytes.find('\n', pos);
    const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
    // A failure can come after earlier lines have gone to the callback, so the caller has to
    // discard what it gathered. ParseLines reports this as -1, and its callers then drop the
    // batch.
    if (!mlang.ToWide(bytes.data() + pos, end - pos, codePage, line)) return false;
    pos = end;
    std::wstring_view text(line);
    if (feed != std::string_view::npos && !text.empty() && text.back() == L'\n') text.remove_suffix(1);
    // What follows the last line feed is a line only when it holds something, be it only the CR
    // of a line cut short: one rule for a blank line wherever it stands, whether these lines are
    // a load's or all a thread's parsed again (the CR of a load's end is no longer last then).
    if (!text.empty() && text.back() == L'\r') text.remove_suffix(1);
    each(text);
  }
  return true;
}

// Fills at most "most" pieces and returns how many; text behind the last allowed piece is ignored.
// With "<>" as separator, "a<><>b" gives "a", "" and "b", while "a<>" gives "a" alone. The pieces
// are views into line and last no longer than it does.
std::size_t BaseBBS::SplitFields(std::wstring_view line, std::wstring_view* pieces, std::size_t most) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (count < most) {
    const auto sep = FindFieldSeparator(line, pos);
    if (sep == std::wstring_view::npos) {
      if (pos < line.size()) pieces[count++] = line.substr(pos);
      break;
    }
    pieces[count++] = line.substr(pos, sep - pos);
    pos = sep + 2;
  }
  return count;
}

std::vector<std::wstring> BaseBBS::SplitFields(const std::wstring& line) {
  // Every separator takes two characters: at most one piece more than half the line.
  std::vector<std::wstring_view> pieces(line.size() / 2 + 1);
  pieces.resize(SplitFields(line, pieces.data(), pieces.size()));
  return {pieces.begin(), pieces.end()};
}

// Downloads a text file of the board; its Last-Modified is kept only once the body decoded, so a
// failed read is fetched whole again next time.
int BaseBBS::DownloadText(const std::wstring& address, std::wstring& lastModified, int codePage,
                          const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status,
                          std::wstring& text) {
  std::string bytes;
  std::wstring modified = lastModified;
  const int r = Download(bytes, modified, address, userAgent, proxy, timeout, status);
  if (r != kDone) return r;
  text = Mlang::GetInstance().ToWide(bytes, codePage);
  // No text out of a non-empty body means the conversion failed.
  if (text.empty() && !bytes.empty()) return kReadFailed;
  lastModified = modified;
  return kDone;
}

int BaseBBS::LoadSetting(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                         int& status) {
  if (!valid_) return kInvalidBoard;
  std::wstring text;
  const int r =
      DownloadText(SettingUrl(), settingModified_, info_.site.codePage, userAgent, proxy, timeout, status, text);
  if (r != kDone) return r;
  // Cleared only now that the new text is decoded; a failed or unchanged download leaves the
  // earlier settings in place.
  settings_.clear();
  SplitLines(text, [&](const std::wstring& line) {
    std::wstring key;
    std::wstring value;
    if (ParseSettingLine(key, value, line)) settings_.emplace(key, value);
  });
  return kDone;
}

// Runs asking, downloading and applying in one blocking call. On anything but kDone the thread
// list stays as it was.
int BaseBBS::LoadSubject(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                         int& status) {
  if (!valid_) return kInvalidBoard;
  SubjectAnswer answer;
  const int r = DownloadSubject(AskSubject(), userAgent, proxy, timeout, status, answer);
  if (r == kDone) ApplySubject(answer);
  return r;
}

BaseBBS::SubjectRequest BaseBBS::AskSubject() const { return {SubjectUrl(), subjectModified_, info_.site.codePage}; }

int BaseBBS::DownloadSubject(const SubjectRequest& request, const std::wstring& userAgent,
                             const network::ProxySettings& proxy, int timeout, int& status, SubjectAnswer& answer) {
  std::wstring modified = request.lastModified;
  std::wstring text;
  const int r = DownloadText(request.address, modified, request.codePage, userAgent, proxy, timeout, status, text);
  if (r != kDone) return r;
  answer.text = std::move(text);
  answer.lastModified = std::move(modified);
  return kDone;
}

// Replaces the whole thread list and refreshes the title and count of the selected thread. If that
// thread is no longer listed, the selection is cleared, though posts already loaded stay in the
// store.
void BaseBBS::ApplySubject(const SubjectAnswer& answer) {
  subjectModified_ = answer.lastModified;
  threads_.clear();
  std::unordered_set<std::wstring> keys;
  bool found = false;
  int n = 1;
  try {
    SplitLines(answer.text, [&](const std::wstring& line) {
      ThreadInfo t;
      // A key seen before is skipped, so the first line of a thread wins. Skipped lines use up no
      // number, which keeps the list numbered 1, 2, 3 without holes.
      if (!ParseSubjectLine(t, line) || !keys.insert(t.key).second) return;
      t.title = DecodeCharRefs(CharRefTable::Default(), t.title);
      if (t.key == info_.key) {
        info_.threadTitle = t.title;
        info_.resCount = t.count;
        found = true;
      }
      t.number = std::to_wstring(n++);
      threads_.push_back(std::move(t));
    });
  } catch (...) {
  }
  if (!found) {
    info_.key.clear();
    info_.threadTitle.clear();
    info_.threadUrl.clear();
    info_.resCount = 0;
  }
}

// Only a thread in the loaded list can be selected, so LoadSubject has to come first. On false
// nothing has changed.
bool BaseBBS::SetThread(const std::wstring& key) {
  if (!valid_ || threads_.empty()) return false;
  const auto it = std::find_if(threads_.begin(), threads_.end(), [&](const ThreadInfo& t) { return t.key == key; });
  if (it == threads_.end()) return false;
  info_.key = key;
  info_.threadTitle = it->title;
  info_.resCount = it->count;
  // ThreadUrl reads info_.key, so the key must be set before this.
  info_.threadUrl = ThreadUrl();
  resetFlag_ = true;
  resStore_.clear();
  resTotal_ = 0;
  latePosts_.clear();
  DropHeldLines();
  // With no bytes held and no date kept, the next load fetches the new thread whole and without a
  // condition.
  heldBytes_ = 0;
  datModified_.clear();
  ++datVersion_;
  return true;
}

// Downloads and applies in one call. Code that downloads elsewhere should use AskDat, DownloadDat,
// IsStillAsked and ApplyDat in that order.
int BaseBBS::LoadDat(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status) {
  if (!valid_) return kInvalidBoard;
  if (info_.key.empty()) return kNoThread;
  DatAnswer answer;
  const int r = DownloadDat(AskDat(), userAgent, proxy, timeout, status, answer);
  if (r != kDone) return r;
  return ApplyDat(answer);
}

int BaseBBS::ApplyDat(const DatAnswer& answer) {
  // Parsed line by line: a large thread's text is never held decoded whole. Nothing held changes
  // until the text has decoded, so one that cannot be loses no post: the next load asks again.
  // The store itself is left alone until then (a copy of a large thread's would cost as much
  // again).
  const std::string& newLines = answer.lines;
  // The batch starts at the number its first post gets: with 120 posts held, added lines start at
  // 121, while a full answer starts at 1.
  ResStore::Batch fresh((answer.full ? 0 : resTotal_) + 1);
  const int last = ParseLines(newLines, fresh, true);
  if (last < 0) {
    Print(L"スレッドの文字コード変換に失敗しました: %s", info_.threadUrl);
    return kReadFailed;
  }
  datModified_ = answer.lastModified;
  // Counts the bytes of the server's file, since the next range request is computed from it.
  heldBytes_ = (answer.full ? 0 : heldBytes_) + newLines.size();
  ++datVersion_;
  if (answer.full) {
    resetFlag_ = true;
    resStore_.clear();
    DropHeldLines();
    latePosts_.clear();  // the whole thread goes to the manager again
  } else {
    // Posts of this load that belong to earlier numbers may already have been handed out, so they
    // are set aside for TakeLatePosts. This has to happen before fresh is moved into the store.
    for (const auto& late : fresh.earlier) latePosts_.push_back(late);
  }
  resStore_.Add(std::move(fresh));
  resTotal_ = last;
  info_.resCount = resTotal_;
  if (newLines.empty()) return kDone;
  // The held lines lack a final feed, so one is put between them and the new text to keep two
  // posts from running together. It is counted in heldLength_ but not in heldBytes_, because the
  // server's file does not contain it.
  if (heldLength_ != 0 && !heldEndsLine_) {
    heldLines_ += qvl::http::GzipBytes("\n");
    ++heldLength_;
  }
  // Each load is compressed on its own and appended. The gzip format allows several members in a
  // row, so the earlier lines need not be unpacked to add more.
  heldLines_ += qvl::http::GzipBytes(newLines);
  heldLength_ += newLines.size();
  heldEndsLine_ = newLines.back() == '\n';
  return kDone;
}

void BaseBBS::DropHeldLines() {
  // Swapping with an empty string gives the memory back, which clear() need not do. heldBytes_ is
  // not touched here; callers set it themselves.
  std::string().swap(heldLines_);
  heldLength_ = 0;
  heldEndsLine_ = true;
}

// Parses the lines into out and returns the highest post number reached, or -1 when the text
// cannot be decoded. Boards whose lines carry no number count by position; the others are placed
// by the number in the line.
int BaseBBS::ParseLines(const std::string& bytes, ResStore::Batch& out, bool logIgnored) {
  // Room for a post a line, so a large thread's array is not moved while it grows.
  out.posts.reserve(out.posts.size() + CountLineFeeds(bytes) + 1);
  const bool numbered = NumberedLines();
  const bool decoded = DecodeLines(bytes, info_.site.codePage, [&](std::wstring_view line) {
    if (!numbered) {
      // Read in its place: a post is not moved.
      ResInfo& res = out.posts.emplace_back();
      // A line that fails to parse gives its place back, so the next one takes its number. The
      // ParseResLine in this file accepts a blank line, which thus becomes an empty post and keeps
      // the following numbers in step.
      if (!ParseResLine(res, line)) {
        out.posts.pop_back();
        return;
      }
      SanitizeRes(res);
      ShrinkRes(res);
      res.number = DecimalText(static_cast<std::size_t>(out.Next() - 1));
      return;
    }
    ResInfo res;
    if (!ParseResLine(res, line)) return;
    SanitizeRes(res);
    ShrinkRes(res);
    // A line without its number, a blank one too, has no place. The bound follows the posts so
    // far alone, so the lines held, parsed again, keep and drop the same lines.
    const int n = ParseNumber(res.number);
    // Limits how far a number may jump ahead, as each skipped number costs a placeholder post
    // below. With a limit of 1000 and 1200 posts so far the bound is 1200 plus the margin, but
    // never above kMaxResNumber.
    const int bound = std::min(std::max(info_.resLimit, out.Next() - 1) + kResNumberMargin, kMaxResNumber);
    if (n <= 0 || n > bound) {
      if (logIgnored && !res.number.empty()) Print(L"範囲外のレス番号を無視しました: %s", res.number.substr(0, 32));
      return;
    }
    // Leading zeros are dropped, so "007" is stored as "7".
    if (res.number.front() == L'0') res.number = DecimalText(static_cast<std::size_t>(n));
    if (n < out.Next()) {
      // Out of place (a reply's lines out of order): stored in its place, and the numbers after
      // the highest so far still come next.
      out.Replace(n, std::move(res));
      return;
    }
    // Fills the numbers between with absent posts, so that places and numbers keep matching: if 5
    // is next and 8 arrives, 5, 6 and 7 are added as absent first.
    for (int m = out.Next(); m < n; ++m) {
      ResInfo gap;
      gap.absent = true;
      gap.number = DecimalText(static_cast<std::size_t>(m));
      out.posts.push_back(std::move(gap));
    }
    out.posts.push_back(std::move(res));
  });
  if (!decoded) return -1;
  return out.Next() - 1;
}

// Rebuilds the store from the compressed lines without a request. The store is replaced only after
// unpacking and decoding have both worked. Ignored numbers are not logged again, as they were when
// the lines were loaded.
bool BaseBBS::ReadHeld() {
  std::string lines;
  if (heldLength_ != 0 && !qvl::http::GunzipBytes(heldLines_, lines, heldLength_)) return false;
  ResStore::Batch all(1);
  const int last = ParseLines(lines, all, false);
  if (last < 0) return false;
  resStore_.clear();
  resStore_.Add(std::move(all));
  resTotal_ = last;
  return true;
}

// The store is emptied first and the reset flag set, so the next GetResFrom hands out the thread
// from its start. Waiting late posts are dropped because the full set contains them.
void BaseBBS::ReadHeldAgain() {
  resStore_.clear();
  resetFlag_ = true;
  latePosts_.clear();
  if (valid_) ReadHeld();
}

std::vector<std::pair<int, ResInfo>> BaseBBS::TakeLatePosts() {
  std::vector<std::pair<int, ResInfo>> out;
  // The swap hands the posts over and leaves the list empty, so each is given out once.
  out.swap(latePosts_);
  return out;
}

// from is both input and output: after a reset it comes back as 0, telling the caller to start
// over. True means the board is valid, not that list holds any posts.
bool BaseBBS::GetResFrom(ResShare& list, int& from) {
  if (!valid_) return false;
  if (resetFlag_) {
    resetFlag_ = false;
    from = 0;
  }
  // Posts let go of by those they went to (merged) are read again from the lines held.
  if (!resStore_.ShareFrom(from, list) && ReadHeld()) resStore_.ShareFrom(from, list);
  return true;
}

std::wstring BaseBBS::RemoveAnchorTags(const std::wstring& message) const {
  return StripAnchorTags(message);
}

// The fields are name, mail, date with ID, message and title, in that order. Missing ones leave
// res as it was, and a sixth field or later is ignored.
bool BaseBBS::ParseResLine(ResInfo& res, std::wstring_view line) {
  try {
    std::wstring_view p[5];
    const std::size_t n = SplitFields(line, p, std::size(p));
    if (n > 0) SetField(res.name, p[0]);
    if (n > 1) SetField(res.mail, p[1]);
    // When no ID can be split off, the whole field is kept as the date.
    if (n > 2 && !SplitDateId(res, p[2])) res.date = qvl::text::ToUtf16(p[2]);
    if (n > 3) {
      res.message.clear();
      StripAnchorTagsToUtf16(p[3], res.message);
    }
    if (n > 4) SetField(res.title, p[4]);
    return true;
  } catch (...) {
    return false;
  }
}

bool BaseBBS::SplitDateId(ResInfo& res, std::wstring_view field) { return ReadDateId(field, res.date, res.id); }

bool BaseBBS::ParseSubjectLine(ThreadInfo& thread, const std::wstring& line) {
  static const boost::wregex digits(L"[0-9]+");
  // The count must stand at the very end, so other brackets stay in the title: "Cats (2) (57)"
  // gives the title "Cats (2)" and the count 57.
  static const boost::wregex titleCount(L"(.*?)\\s*\\(([0-9]+)\\)\\s*\\z");
  try {
    const auto p = SplitFields(line);
    if (p.size() < 2) return false;
    boost::wsmatch m;
    // The key is the first run of digits in the first field, so "1234567890.dat" gives
    // "1234567890".
    if (!boost::regex_search(p[0], m, digits)) return false;
    const std::wstring key = m[0].str();
    boost::wsmatch t;
    if (!boost::regex_search(p[1], t, titleCount)) return false;
    const int count = ParseNumber(t[2].str());
    if (count < 0) return false;
    // thread is filled only after every check has passed, so a refused line does not leave it half
    // written.
    thread.key = key;
    thread.title = t[1].str();
    thread.count = count;
    thread.momentum = Momentum(count, key);
    return true;
  } catch (...) {
    return false;
  }
}

// Splits at the first "=", so "A=b=c" has the value "b=c". A line with an empty name or an empty
// value is refused.
bool BaseBBS::ParseSettingLine(std::wstring& key, std::wstring& value, const std::wstring& line) {
  const auto eq = line.find(L'=');
  if (eq == std::wstring::npos || eq == 0 || eq + 1 >= line.size()) return false;
  key = line.substr(0, eq);
  value = line.substr(eq + 1);
  return true;
}

double BaseBBS::Momentum(int count, const std::wstring& key) {
  return Momentum(count, key, static_cast<std::int64_t>(std::time(nullptr)));
}

// Posts per day since the thread began, reading the key's leading digits as a Unix time in
// seconds. With 100 posts, key 1000000 and now 1172800, 172800 seconds or 2 days have passed,
// which gives 50. A key at or after now gives 0.
double BaseBBS::Momentum(int count, const std::wstring& key, std::int64_t now) {
  std::uint64_t k = 0;
  for (wchar_t c : key) {
    if (c < L'0' || c > L'9') break;
    // The cap is applied at each digit, so even a very long key cannot overflow 64 bits.
    k = std::min<std::uint64_t>(k * 10 + static_cast<std::uint64_t>(c - L'0'), 0xFFFFFFFFull);
  }
  const std::int64_t d = now - static_cast<std::int64_t>(k);
  const double days = static_cast<double>(d) / 86400.0;
  if (d > 0 && days > 0) return count / days;
  return 0.0;
}

}  // namespace bbs

namespace bbs {
namespace {

// Characters the code page cannot hold go as numeric references, as browsers send them,
// rather than as the converter's substitute.
std::wstring WithCharRefs(const std::wstring& text, int codePage) {
  const auto& mlang = Mlang::GetInstance();
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == 0) break;
    if (c < 0x80) {
      out += c;
      continue;
    }
    const std::string bytes = mlang.FromWide(&c, 1, codePage);
    // A character is kept only if it survives the way to bytes and back. The Hangul syllable
    // U+AC00 does not exist in code page 932 and becomes "&#44032;".
    if (!bytes.empty() && mlang.ToWide(bytes, codePage) == std::wstring(1, c)) {
      out += c;
    } else {
      out += L"&#" + std::to_wstring(static_cast<unsigned long>(c)) + L";";
    }
  }
  return out;
}

}  // namespace

std::string EncodeFormText(const std::wstring& text, int codePage) {
  // References are put in before the conversion, because afterwards the characters the code page
  // lacks would already be lost.
  std::string bytes = Mlang::GetInstance().FromWide(WithCharRefs(text, codePage), codePage);
  if (const auto nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
  return utl::UrlEncode(bytes);
}

std::string BaseBBS::UnixTimeText() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

// Text fields are encoded one by one before joining, so the "&" and "=" between them remain the
// only separators.
std::string BaseBBS::PostBody(const std::wstring& name, const std::wstring& mail, const std::wstring& message) const {
  return "submit=" + Encode(L"書き込む") + "&FROM=" + Encode(name) + "&mail=" + Encode(mail) + "&MESSAGE=" +
         Encode(message) + "&bbs=" + Encode(info_.site.board) + "&key=" + Encode(info_.key) + "&time=" + UnixTimeText();
}

std::wstring BaseBBS::PostCookie(const std::wstring& name, const std::wstring& mail) const {
  return L"NAME=" + utl::ToWide(Encode(name)) + L"; MAIL=" + utl::ToWide(Encode(mail));
}

// Looks for a verdict first in a marker comment, then in the page title. On a refusal, refusal
// receives the words that matched; a page with neither sign counts as accepted. False with an
// empty refusal means no verdict could be reached.
bool BaseBBS::CheckPostResponse(const std::wstring& text, std::wstring& refusal) {
  try {
    constexpr auto flags = boost::regex_constants::perl | boost::regex_constants::icase;
    static const boost::wregex comment(L"<!--\\s*2ch_X:(.*?)-->", flags);
    static const boost::wregex title(L"<title>(.*?)</title>", flags);
    static const boost::wregex error(L"error", flags);
    static const boost::wregex cookie(L"cookie", flags);
    static const boost::wregex angel(L"You just summoned a Ruthless Angel.", flags);
    // Folded first so that full-width letters match the plain patterns; the refusal text is
    // therefore in half-width form too.
    const std::wstring h = qvl::text::FoldToHalfWidth(text);
    boost::wsmatch m;
    auto found = [&refusal](const std::wstring& in, const boost::wregex& re) {
      boost::wsmatch w;
      if (!boost::regex_search(in, w, re)) return false;
      refusal = w[0].str();
      return true;
    };
    if (boost::regex_search(h, m, comment)) {
      const std::wstring v = m[1].str();
      if (found(v, error) || found(v, cookie)) return false;
    }
    if (boost::regex_search(h, m, title)) {
      const std::wstring t = m[1].str();
      if (found(t, error) || found(t, angel)) return false;
    }
    return true;
  } catch (...) {
    // No verdict: the caller reports a read failure rather than a success.
    refusal.clear();
    return false;
  }
}

// Returns kDone only when the request went through, the reply could be read and decoded, no
// refusal was found in it and a known status was in the 200 range.
int BaseBBS::Post(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                  const std::wstring& name, const std::wstring& mail, const std::wstring& message, int& status,
                  std::wstring& refusal) {
  if (!valid_) return kInvalidBoard;
  if (info_.key.empty()) return kNoThread;
  const std::string body = PostBody(name, mail, message);
  const std::wstring host = network::Url(PostUrl()).host;
  std::wstring cookie = PostCookie(name, mail);
  // The jar is optional. Its cookies for this host follow the name and mail cookies built for this
  // post.
  if (cookieJar_) {
    if (const std::string kept = cookieJar_->CookieText(host); !kept.empty()) cookie += L"; " + utl::ToWide(kept);
  }
  const std::wstring headers = L"Content-Type: application/x-www-form-urlencoded\r\nReferer: " + ThreadUrl() +
                               L"\r\nAccept-Encoding: gzip\r\nCookie: " + cookie;
  network::HttpClient client(10000);
  if (!client.Post(PostUrl(), userAgent, proxy, body.data(), body.size(), headers, timeout)) return kRequestFailed;
  // Stored before the reply is judged, so cookies that come with an error page or a refusal are
  // there for the next try.
  if (cookieJar_) cookieJar_->Store(host, client.QueryHeaderValues("Set-Cookie"));
  std::uint32_t code = 0;
  const bool hasCode = client.QueryStatusCode(code);
  if (hasCode) status = static_cast<int>(code);
  // An error page must never count as an accepted post: the user would lose the message.
  if (hasCode && code >= 400) return kBadStatus;
  std::string received;
  if (client.ReadAll(received) != 1) return kReadFailed;
  std::wstring encoding;
  if (client.QueryHeader(network::HttpClient::kQueryContentEncoding, encoding) &&
      encoding.find(L"gzip") != std::wstring::npos) {
    std::string plain;
    if (!utl::GzipDecompress(plain, received)) return kReadFailed;
    received.swap(plain);
  }
  const std::wstring text = Decode(received);
  if (text.empty() && !received.empty()) return kReadFailed;
  if (logPostReplies_) {
    PrintDetail(L"str", L"%s", text);
    PrintDetail(L"half", L"%s", qvl::text::FoldToHalfWidth(text));
  }
  refusal.clear();
  // An empty refusal means the check itself failed, which is reported as a read failure and not as
  // the board's answer.
  if (!CheckPostResponse(text, refusal)) return refusal.empty() ? kReadFailed : kPostRefused;
  // Tested after the page so that a refusal takes precedence: a 302 whose title says "ERROR" gives
  // kPostRefused, and one without such a sign gives kBadStatus.
  if (hasCode && (code < 200 || code >= 300)) return kBadStatus;
  return kDone;
}

}  // namespace bbs
