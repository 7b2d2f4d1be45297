#pragma once

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "board/engine/BaseBBS.h"
#include "board/engine/RemoteText.h"
#include "board/engine/ShitarabaBBS.h"
#include "platform/text/Utf8.h"
#include "utl/Mlang.h"

// Boards made without an address: they fetch nothing, and their line readers are the ones a
// fetched file goes through.
namespace qvl::fuzz {

inline bbs::BaseBBS& TwoChannelBoard() {
  static bbs::BaseBBS board(L"", L"ua", {}, 1000);
  return board;
}

inline bbs::ShitarabaBBS& ShitarabaBoard() {
  static bbs::ShitarabaBBS board(L"", L"ua", {}, 1000);
  return board;
}

// The file's bytes as the board decodes them (CP932 for 2ch-style boards, EUC-JP for
// Shitaraba), then line by line.
inline void ForEachLine(const std::string& bytes, int codePage, const std::function<void(const std::wstring&)>& each) {
  const std::wstring text = Mlang::GetInstance().ToWide(bytes, codePage);
  bbs::BaseBBS::SplitLines(text, each);
}

// Each line of the file read as a post and made safe for the view.
inline void ReadPosts(const std::string& bytes, int codePage, bbs::BaseBBS& board) {
  ForEachLine(bytes, codePage, [&board](const std::wstring& line) {
    bbs::ResInfo res;
    if (board.ParseResLine(res, line)) bbs::SanitizeRes(res);
  });
}

// A board whose load is called on bytes given.
template <class Board>
class LoadingBoard : public Board {
public:
  explicit LoadingBoard(int codePage) : Board(L"", L"ua", {}, 1000) { this->info_.site.codePage = codePage; }
  int Load(const std::string& bytes, bbs::ResStore::Batch& batch) { return this->ParseLines(bytes, batch, false); }
};

// A post's fields as the load keeps them, the number left out.
inline std::wstring Fields(const bbs::ResInfo& res) {
  using qvl::text::FromUtf16;
  return res.name + L'\n' + res.mail + L'\n' + FromUtf16(res.date) + L'\n' + FromUtf16(res.message) + L'\n' +
         res.title + L'\n' + res.id;
}

// The load reads the file as its whole text decoded at once, cut into lines, each line read by
// the board's parser and its fields made safe by the whole sanitizer: every post of the load is
// such a line's, and on a board without numbers in its lines, they are all of them in order.
template <class Board>
void CheckLoad(const std::string& bytes, int codePage, LoadingBoard<Board>& board, bool numbered) {
  using bbs::SanitizeRule;
  using bbs::SanitizeWholly;
  using qvl::text::FromUtf16;
  using qvl::text::ToUtf16;
  bbs::ResStore::Batch batch(1);
  if (board.Load(bytes, batch) < 0) std::abort();  // the boards' code pages decode any bytes
  const std::wstring text = Mlang::GetInstance().ToWide(bytes, codePage);
  std::vector<std::wstring> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t feed = std::min(text.find(L'\n', pos), text.size());
    std::wstring line = text.substr(pos, feed - pos);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    bbs::ResInfo res;
    if (board.ParseResLine(res, line)) {
      res.name = SanitizeWholly(res.name, SanitizeRule::Name);
      res.mail = SanitizeWholly(res.mail, SanitizeRule::Plain);
      res.date = ToUtf16(SanitizeWholly(FromUtf16(res.date), SanitizeRule::Plain));
      res.message = ToUtf16(SanitizeWholly(FromUtf16(res.message), SanitizeRule::Message));
      res.title = SanitizeWholly(res.title, SanitizeRule::Plain);
      res.id = SanitizeWholly(res.id, SanitizeRule::Plain);
      lines.push_back(Fields(res));
    }
    pos = feed + 1;
  }
  if (!numbered) {
    if (batch.posts.size() != lines.size()) std::abort();
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (Fields(batch.posts[k]) != lines[k] || batch.posts[k].number != std::to_wstring(k + 1)) std::abort();
    return;
  }
  const std::set<std::wstring> read(lines.begin(), lines.end());
  for (const bbs::ResInfo& post : batch.posts)
    if (!post.absent && read.count(Fields(post)) == 0) std::abort();
  for (const auto& [number, post] : batch.earlier)
    if (read.count(Fields(post)) == 0) std::abort();
}

}  // namespace qvl::fuzz
