#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "testing/board/BoardServer.h"

namespace qvl::testing {

// The posting end of a stand-in board (bbs.cgi or write.cgi): answers each post with the page
// a real board sends for the chosen outcome, in the board's code page. A post whose Referer
// is not the thread address is refused as real boards do.
class PostDesk {
public:
  enum class Outcome {
    Accepted,        // title 書きこみました + 2ch_X:true
    Error,           // 2ch_X:error + ＥＲＲＯＲ title
    Cookie,          // 2ch_X:cookie confirmation with Set-Cookie
    FullWidthError,  // only a title ＥＲＲＯＲ！ in full-width letters
    Angel,           // the refusal phrase in the title
    NoMarker,        // a page with neither marker
    ServerError,     // 500 with an ordinary page
    ConfirmOnce,     // the cookie confirmation (two Set-Cookie) until a post brings both back
  };

  // codePage 932 or 51932; referer the thread address a post must come from.
  PostDesk(BoardServer& server, const std::string& path, int codePage, std::string referer);

  void SetOutcome(Outcome outcome);
  // While held, posts hang (at most 30 s) without an answer, as a slow board does; Release
  // lets them through.
  void Hold();
  void Release();
  // Posts that arrived, held ones included.
  int Received() const;
  // The page of an outcome as it goes on the wire.
  std::string Page(Outcome outcome) const;

private:
  std::string Answer(const LoggedRequest& request);

  int codePage_;
  std::string referer_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  Outcome outcome_ = Outcome::Accepted;
  bool held_ = false;
  int received_ = 0;
};

}  // namespace qvl::testing
