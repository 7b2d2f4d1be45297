/*
 * Plays the script that receives posts on a BoardServer, answering with the page of whichever
 * outcome a test has set. A request is counted, waits while the desk is held, and then has its
 * method and Referer checked before the outcome decides page, status and cookies. The mutex covers
 * the outcome, the hold and the count, which tests change or read while requests are being
 * answered.
 */
#include "testing/board/PostDesk.h"

#include <chrono>
#include <utility>

#include "testing/main/WaitFor.h"
#include "utl/Mlang.h"

namespace qvl::testing {

PostDesk::PostDesk(BoardServer& server, const std::string& path, int codePage, std::string referer)
    : codePage_(codePage), referer_(std::move(referer)) {
  // The handler keeps a plain pointer to this desk, so the desk must live as long as the server
  // may call it.
  server.SetHandler(path, [this](const LoggedRequest& request) { return Answer(request); });
}

void PostDesk::SetOutcome(Outcome outcome) {
  std::lock_guard lock(mutex_);
  outcome_ = outcome;
}

void PostDesk::Hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void PostDesk::Release() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  released_.notify_all();
}

int PostDesk::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// Reads only codePage_, which does not change after construction, so no lock is needed and tests
// can call it for the exact bytes to expect.
std::string PostDesk::Page(Outcome outcome) const {
  std::wstring page;
  switch (outcome) {
    case Outcome::Accepted:
      page = L"<html><head><title>書きこみました。</title></head><!-- 2ch_X:true --><body>書きこみが終わりました。</body></html>";
      break;
    case Outcome::Error:
      page = L"<html><!--  2ch_X:ERROR --><head><title>ＥＲＲＯＲ！</title></head><body><b>ＥＲＲＯＲ：本文がありません！</b></body></html>";
      break;
    case Outcome::Cookie:
    // Shares the Cookie page; the two differ only in the headers and the later acceptance decided
    // in Answer.
    case Outcome::ConfirmOnce:
      page = L"<html><!-- 2ch_X:cookie --><head><title>■ 書き込み確認 ■</title></head><body>クッキーを確認します</body></html>";
      break;
    case Outcome::FullWidthError:
      page = L"<html><head><title>ＥＲＲＯＲ！</title></head><body>連続投稿ですか？</body></html>";
      break;
    case Outcome::Angel:
      page = L"<html><head><title>You just summoned a Ruthless Angel!</title></head><body></body></html>";
      break;
    case Outcome::NoMarker:
    case Outcome::ServerError:
      page = L"<html><body>ok</body></html>";
      break;
  }
  return Mlang::GetInstance().FromWide(page, codePage_);
}

std::string PostDesk::Answer(const LoggedRequest& request) {
  Outcome outcome;
  {
    std::unique_lock lock(mutex_);
    ++received_;
    // Counting comes first, so Received shows a request that is still held. The wait gives up the
    // mutex, letting SetOutcome and Release in, and at the deadline the request is answered even
    // if still held. The outcome is read afterwards, so one set during the hold applies.
    released_.wait_for(lock, qvl::testing::kWaitDeadline, [this] { return !held_; });
    outcome = outcome_;
  }
  const std::string type = "text/html; charset=" + std::string(codePage_ == 51932 ? "EUC-JP" : "Shift_JIS");
  if (request.method != "POST") return BoardServer::Reply(405, "Method Not Allowed", "");
  // Compared as exact text, and before the outcome: a wrong or absent Referer gets the error page
  // even when Accepted is set.
  if (request.Header("Referer").value_or("") != referer_) {
    const std::string page = Mlang::GetInstance().FromWide(
        L"<html><!-- 2ch_X:error --><head><title>ＥＲＲＯＲ！</title></head><body><b>ＥＲＲＯＲ：ブラウザを変えてください。</b></body></html>",
        codePage_);
    return BoardServer::Reply(200, "OK", page, {{"Content-Type", type}});
  }
  BoardServer::Headers headers{{"Content-Type", type}};
  if (outcome == Outcome::Cookie) headers.emplace_back("Set-Cookie", "PON=127.0.0.1; path=/");
  if (outcome == Outcome::ConfirmOnce) {
    const std::string cookie = request.Header("Cookie").value_or("");
    // Nothing is remembered between posts; the request's own cookies decide. The first post brings
    // none and gets both Set-Cookie headers, and a second one returning both is accepted. With
    // just one of them the confirmation comes again.
    if (cookie.find("PON=127.0.0.1") != std::string::npos && cookie.find("yuki=akari") != std::string::npos)
      return BoardServer::Reply(200, "OK", Page(Outcome::Accepted), headers);
    headers.emplace_back("Set-Cookie", "PON=127.0.0.1; path=/");
    headers.emplace_back("Set-Cookie", "yuki=akari; expires=Fri, 31-Dec-2100 23:59:59 GMT; path=/");
  }
  if (outcome == Outcome::ServerError) return BoardServer::Reply(500, "Internal Server Error", Page(outcome), headers);
  return BoardServer::Reply(200, "OK", Page(outcome), headers);
}

}  // namespace qvl::testing
