#pragma once

#include <filesystem>
#include <string>

#include "utl/SystemTime.h"

namespace utl {

// The thread a post went to, as the post log names it; a missing value is empty.
struct PostLogThread {
  std::wstring boardTitle;
  std::wstring threadTitle;
  std::wstring threadUrl;
};

// One post-log entry: a rule, the local time, "【board】thread", the address, name, mail and the
// message, every line ended by CR LF (line breaks of the message become CR LF too).
std::wstring FormatPostLogEntry(const SystemTime& time, const PostLogThread& thread, const std::wstring& name,
                                const std::wstring& mail, const std::wstring& message);

// Appends the entry in UTF-8 to the log file `path` (an absolute path as it is, any other under
// the program folder), making its folders first. False, writing nothing, when it cannot be opened.
bool WritePostLog(const std::filesystem::path& programFolder, const std::wstring& path, const PostLogThread& thread,
                  const std::wstring& name, const std::wstring& mail, const std::wstring& message,
                  const SystemTime& time = SystemTime::Now());

}  // namespace utl
