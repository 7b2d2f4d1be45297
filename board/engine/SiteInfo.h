#pragma once

#include <string>

namespace bbs {

// The board part of the current target.
struct SiteInfo {
  int codePage = 0;  // 932 for 2ch-style boards, 51932 for Shitaraba
  std::wstring scheme;
  std::wstring host;
  std::wstring server;  // host plus any path before the board directory
  std::wstring board;
  std::wstring number;  // Shitaraba board number
  std::wstring boardTitle;
  std::wstring defaultName;
  std::wstring boardUrl;
};

}  // namespace bbs
