/*
 * Implements a board whose posts come as numbered lines split by "<>". The constructor breaks the
 * address into site, board, number and key, and the URL builders and PostBody put their requests
 * together from those parts. DownloadDat fetches either the whole thread or just the lines from
 * the next number on, and uses LooksLikeData to turn away answers that are not post lines.
 * ParseResLine and ParseSubjectLine then turn single lines into posts and thread entries.
 */
#include "board/engine/ShitarabaBBS.h"

#include <iterator>

#include "board/engine/DatFields.h"
#include "platform/text/Utf8.h"

#include <boost/regex.hpp>

namespace bbs {

// Every early return leaves the address unrecognised with the info not filled in, and exceptions
// end here too. The site fields are set before FinishRecognition, and the settings are looked at
// after it.
ShitarabaBBS::ShitarabaBBS(const std::wstring& address, const std::wstring& userAgent,
                           const network::ProxySettings& proxy, int timeout, utl::SyncLog* log, int logType)
    : BaseBBS(ShitarabaKind{}, log, logType) {
  try {
    if (!IsUsableAddress(address)) return;
    static const boost::wregex thread(L"(.*)://([^/]+)/bbs/read\\.cgi/([^/]+)/([^/]+)/([^/]+)");
    static const boost::wregex board(L"(.*)://([^/]+)/([^/]+)/([^/]+)");
    // The path decides the pattern: "/bbs/read.cgi/game/123/456" gives board "game", number "123"
    // and key "456", while "/game/123" has no key.
    const bool isThread = address.find(L"bbs/read.cgi") != std::wstring::npos;
    boost::wsmatch m;
    if (!boost::regex_search(address, m, isThread ? thread : board)) return;
    info_.site.scheme = NormalizeScheme(m[1].str());
    info_.site.host = info_.site.server = m[2].str();
    info_.site.board = m[3].str();
    info_.site.number = m[4].str();
    info_.key = isThread ? m[5].str() : std::wstring();
    info_.site.codePage = 51932;
    FinishRecognition(userAgent, proxy, timeout);
    if (auto it = settings_.find(L"BBS_THREAD_STOP"); it != settings_.end()) {
      const std::wstring& v = it->second;
      // Six digits at most keep std::stoi within range; an empty, longer, non-numeric or zero
      // value leaves the limit as it was.
      if (!v.empty() && v.size() <= 6 && v.find_first_not_of(L"0123456789") == std::wstring::npos) {
        const int limit = std::stoi(v);
        if (limit > 0) info_.resLimit = limit;
      }
    }
  } catch (...) {
  }
}

ShitarabaBBS::~ShitarabaBBS() = default;

std::wstring ShitarabaBBS::BoardUrl() const {
  return info_.site.scheme + L"://" + info_.site.server + L"/" + info_.site.board + L"/" + info_.site.number + L"/";
}
// Needs the key, which is filled only from a thread address.
std::wstring ShitarabaBBS::ThreadUrl() const {
  return info_.site.scheme + L"://" + info_.site.server + L"/bbs/read.cgi/" + info_.site.board + L"/" +
         info_.site.number + L"/" + info_.key + L"/";
}
std::wstring ShitarabaBBS::SettingUrl() const {
  return info_.site.scheme + L"://" + info_.site.server + L"/bbs/api/setting.cgi/" + info_.site.board + L"/" +
         info_.site.number + L"/";
}
std::wstring ShitarabaBBS::SubjectUrl() const { return BoardUrl() + L"subject.txt"; }
std::wstring ShitarabaBBS::DatUrl() const {
  return info_.site.scheme + L"://" + info_.site.server + L"/bbs/rawmode.cgi/" + info_.site.board + L"/" +
         info_.site.number + L"/" + info_.key + L"/";
}
std::wstring ShitarabaBBS::PostUrl() const { return info_.site.scheme + L"://" + info_.site.server + L"/bbs/write.cgi"; }

int ShitarabaBBS::DownloadDat(const DatRequest& request, const std::wstring& userAgent,
                              const network::ProxySettings& proxy, int timeout, int& status, DatAnswer& answer) const {
  if (request.heldBytes == 0) return FullFetch(request, userAgent, proxy, timeout, status, answer);
  // The new lines carry their own numbers; the store stays.
  std::string body;
  std::wstring modified = request.lastModified;
  // With 101 as the next number the address ends in "101-", which asks for that post and those
  // after it.
  const std::wstring address = request.address + std::to_wstring(request.next) + L"-";
  const int r = Download(body, modified, address, userAgent, proxy, timeout, status);
  if (r != kDone) return r;
  // Nothing after the last number is an empty body; blank lines alone are nothing either (the
  // parse passes them over).
  if (!FirstFilledLine(body).empty() && !LooksLikeData(body)) return NotData(status, request.address);
  // The answer is filled only after the body has passed the checks. full is false because these
  // lines add to the ones already held.
  answer.lastModified = std::move(modified);
  answer.lines.swap(body);
  answer.full = false;
  return kDone;
}

// True when the first filled line starts with digits followed directly by "<>", as in "12<>name".
// An empty body is false, which is why DownloadDat tests for that separately.
bool ShitarabaBBS::LooksLikeData(std::string_view bytes) const {
  const std::string_view first = FirstFilledLine(bytes);
  std::size_t digits = 0;
  while (digits < first.size() && first[digits] >= '0' && first[digits] <= '9') ++digits;
  return digits > 0 && first.substr(digits, 2) == "<>";
}

// Fields come in the order number, name, mail, date, message, title, id. A shorter line sets only
// those it has and leaves the rest of res alone.
bool ShitarabaBBS::ParseResLine(ResInfo& res, std::wstring_view line) {
  try {
    std::wstring_view p[7];
    const std::size_t n = SplitFields(line, p, std::size(p));
    if (n > 0) SetField(res.number, p[0]);
    if (n > 1) SetField(res.name, p[1]);
    if (n > 2) SetField(res.mail, p[2]);
    if (n > 3) res.date = qvl::text::ToUtf16(p[3]);
    if (n > 4) {
      res.message.clear();
      StripAnchorTagsToUtf16(p[4], res.message);
    }
    if (n > 5) SetField(res.title, p[5]);
    if (n > 6) SetField(res.id, p[6]);
    return true;
  } catch (...) {
    return false;
  }
}

bool ShitarabaBBS::ParseSubjectLine(ThreadInfo& thread, const std::wstring& line) {
  // The title group is greedy, so only the last parentheses are the count: "123.cgi,Title(2)(15)"
  // gives "Title(2)" and 15.
  static const boost::wregex re(L"([0-9]+)\\.cgi,(.*)\\(([0-9]+)\\)");
  try {
    boost::wsmatch m;
    if (!boost::regex_match(line, m, re)) return false;
    const std::wstring count = m[3].str();
    // Nine digits always fit an int; the check stands before the first write, so a refused line
    // leaves thread untouched.
    if (count.size() > 9) return false;
    thread.key = m[1].str();
    thread.title = m[2].str();
    thread.count = std::stoi(count);
    thread.momentum = Momentum(thread.count, thread.key);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace bbs

namespace bbs {

// DIR, BBS and KEY come from the recognised address, so a reply needs an object made from a thread
// address. All values but the time go through Encode.
std::string ShitarabaBBS::PostBody(const std::wstring& name, const std::wstring& mail, const std::wstring& message) const {
  return "submit=" + Encode(L"書き込む") + "&NAME=" + Encode(name) + "&MAIL=" + Encode(mail) + "&MESSAGE=" +
         Encode(message) + "&DIR=" + Encode(info_.site.board) + "&BBS=" + Encode(info_.site.number) + "&KEY=" +
         Encode(info_.key) + "&TIME=" + UnixTimeText();
}

}  // namespace bbs
