#pragma once

#include <string>

namespace sl {

// `detail.browser`: the web browser and the board browser the player starts.
struct BrowserConfig {
  bool def = true;  // the system's default web browser
  std::wstring web;
  std::wstring bbs = L"QVLBrowser.exe";
  bool close = false;  // close the board browsers this player started when it ends

  friend bool operator==(const BrowserConfig&, const BrowserConfig&) = default;
};

}  // namespace sl
