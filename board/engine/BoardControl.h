#pragma once

#include <string>
#include <vector>

#include "board/engine/ProxySettings.h"
#include "board/engine/ReplaceElement.h"

namespace bbs {

inline constexpr const wchar_t* kPlayerUserAgent = L"Monazilla/1.00 (QVLPlayer/1.00)";
inline constexpr const wchar_t* kBrowserUserAgent = L"Monazilla/1.00 (QVLBrowser/1.00)";

// The settings the board engine reads.
struct BoardControl {
  std::wstring userAgent = kPlayerUserAgent;
  int timeout = 10000;  // ms
  std::wstring shitaraba;
  bool block = true;
  bool reload = true;
  int interval = 7;  // seconds; read it through ReloadInterval()
  bool thread = true;
  bool board = true;
  bool move = true;
  bool plainTitle = false;
  bool latest = false;
  int range = 5;
  int boardHistory = 30;
  int threadHistory = 30;
  int res = 10;
  bool write = true;
  network::ProxySettings proxy;
  std::vector<utl::ReplaceElement> urlRules;
  std::vector<utl::ReplaceElement> messageRules;

  BoardControl();
  explicit BoardControl(std::wstring userAgent);

  // The pause of the auto-reload loop: at least 1 second, so a hand-edited value cannot
  // flood a server.
  int ReloadInterval() const { return interval < 1 ? 1 : interval; }

  static std::vector<utl::ReplaceElement> DefaultUrlRules();
  static std::vector<utl::ReplaceElement> DefaultMessageRules();
};

}  // namespace bbs
