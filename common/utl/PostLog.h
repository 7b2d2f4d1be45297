#pragma once

#include <filesystem>
#include <string>

#include "common/utl/SystemTime.h"

namespace utl {

// Where a post went, as the post log names it.
struct PostLogPlace {
  std::wstring boardTitle;  // empty when the board is not known
  std::wstring threadTitle;
  std::wstring threadUrl;
};

// Appends one entry to the post log: a rule of 40 "-", the time, "【board】thread", the thread
// address, "Name:", "Mail:" and the message, each line ended by CR LF, in UTF-8. logPath is
// taken relative to the program folder; its folder is made first. A file that cannot be opened
// is skipped quietly (false).
bool WritePostLog(const std::filesystem::path& programFolder, const std::wstring& logPath, const PostLogPlace& place,
                  const std::wstring& name, const std::wstring& mail, const std::wstring& message,
                  const SystemTime& time = SystemTime::Now());

// The text of one entry, as WritePostLog appends it.
std::wstring PostLogEntry(const PostLogPlace& place, const std::wstring& name, const std::wstring& mail,
                          const std::wstring& message, const SystemTime& time);

}  // namespace utl
