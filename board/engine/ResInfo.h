#pragma once

#include <string>
#include <vector>

namespace bbs {

// One post (res) of a thread.
struct ResInfo {
  bool absent = false;  // a placeholder for a number the board did not deliver
  bool isNew = true;
  // Beside the flags, where the padding after them would be (every post of a thread is held).
  int idOrdinal = 0;
  int idTotal = 0;
  int idSerial = 0;
  std::wstring number;
  std::wstring name;
  std::wstring mail;
  // The date and the message are UTF-16, not wide: held for every post of a thread, in half the
  // room of wide text (the message is the largest field by far, the date of every post beyond
  // what a short string holds in place). Wide again where they are read (qvl::text::FromUtf16).
  std::u16string date;
  std::u16string message;
  std::wstring title;
  std::wstring id;
  std::vector<std::wstring> urls;
  std::vector<int> referrers;
};

}  // namespace bbs
