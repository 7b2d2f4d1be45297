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
  // UTF-16, not wide: the largest field by far, held for every post of a thread (half the room of
  // wide text for Japanese). Wide again where it is read (qvl::text::FromUtf16).
  std::u16string message;
  std::wstring title;
  std::wstring id;
  int idOrdinal = 0;
  int idTotal = 0;
  int idSerial = 0;
  std::vector<std::wstring> urls;
  std::vector<int> referrers;
};

}  // namespace bbs
