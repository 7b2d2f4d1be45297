#pragma once

#include <string>

#include "board/engine/BaseBBS.h"
#include "board/engine/RemoteText.h"
#include "board/engine/ShitarabaBBS.h"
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

}  // namespace qvl::fuzz
