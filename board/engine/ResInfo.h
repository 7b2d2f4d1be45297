#pragma once

#include <string>
#include <vector>

namespace bbs {

// One post (res) of a thread.
struct ResInfo {
  bool absent = false;  // a placeholder for a number the board did not deliver
  bool isNew = true;
  std::wstring number;
  std::wstring name;
  std::wstring mail;
  std::wstring date;
  std::wstring message;
  std::wstring title;
  std::wstring id;
  int idOrdinal = 0;
  int idTotal = 0;
  int idSerial = 0;
  std::vector<std::wstring> urls;
  std::vector<int> referrers;
};

}  // namespace bbs
