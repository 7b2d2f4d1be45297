/*
 * Supplies the defaults of the engine's settings: both constructors end in the one that takes an
 * agent, which fills the host pattern and the two rule lists, while the other fields keep their
 * header values.
 */
#include "board/engine/BoardControl.h"

#include <utility>

namespace bbs {

BoardControl::BoardControl() : BoardControl(kPlayerUserAgent) {}

BoardControl::BoardControl(std::wstring agent)
    : userAgent(std::move(agent)),
      shitaraba(L"jbbs\\.shitaraba\\.net"),
      urlRules(DefaultUrlRules()),
      messageRules(DefaultMessageRules()) {}

// The livedoor rule stands first because the next two match only the new host: in list order,
// jbbs.livedoor.jp/bbs/lite/ becomes jbbs.shitaraba.net/bbs/lite/, then jbbs.shitaraba.net/bbs/.
std::vector<utl::ReplaceElement> BoardControl::DefaultUrlRules() {
  return {
      {true, L"したらば旧ドメインを置換", L"jbbs\\.livedoor\\.jp/", L"jbbs.shitaraba.net/"},
      {true, L"したらばLite版アドレスを置換", L"jbbs\\.shitaraba\\.net/bbs/lite/", L"jbbs.shitaraba.net/bbs/"},
      {true, L"したらばスレッド一覧を掲示板URLに置換", L"jbbs\\.shitaraba\\.net/bbs/subject\\.cgi/",
       L"jbbs.shitaraba.net/"},
      {false, L"空URLを置換", L"^$", L"http://"},
  };
}

// $1 puts back the <br> that a blank-trimming pattern had to match.
std::vector<utl::ReplaceElement> BoardControl::DefaultMessageRules() {
  return {
      {true, L"空白に置換", L"&#160;", L"&nbsp;"},
      {true, L"文頭の改行を削除", L"^([ 　]*<br>)+", L""},
      {true, L"文末の改行を削除", L"(<br>[ 　]*)+$", L""},
      {true, L"行頭の空白を削除", L"^[ 　]|(<br>)[ 　]", L"$1"},
      {true, L"行末の空白を削除", L"[ 　](<br>)|[ 　]$", L"$1"},
      {true, L"二行以上の空行を省略", L"([ 　]*<br>){2,}", L"<br><br>"},
      {false, L"空行を削除", L"([ 　]*<br>)+", L"<br>"},
      {false, L"10行より多い行を省略", L"((.*?<br>){10})(.*)", L"$1（省略されました）"},
      {false, L"連続するｗを省略", L"[wWｗＷ]{2,}(?![A-Za-z0-9_%&\\--/=])", L"ｗ"},
  };
}

}  // namespace bbs
