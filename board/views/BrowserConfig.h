#pragma once

#include <string>

namespace sl {

// Which programs open web addresses and board addresses.
struct BrowserConfig {
  bool def = true;  // the desktop's default web browser
  std::wstring web;
  std::wstring bbs = L"QVLBrowser.exe";
  bool close = false;
};

}  // namespace sl
