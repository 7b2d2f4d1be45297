/*
 * Lays out one entry for a sent post and appends it to a log file. FormatPostLogEntry builds the
 * text without touching the disk; WritePostLog finds the file, converts the text and writes it.
 */
#include "utl/PostLog.h"

#include <fstream>
#include <system_error>

#include <boost/format.hpp>

#include "utl/ProgramUtility.h"
#include "utl/TextUtility.h"

namespace utl {

namespace {

// The box's line breaks as the rest of the entry's.
std::wstring WithCrLf(const std::wstring& text) {
  // A CR is added only where an LF has none before it, so "a\nb\r\nc" does not end up with a
  // doubled CR.
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

}  // namespace

std::wstring FormatPostLogEntry(const SystemTime& time, const PostLogThread& thread, const std::wstring& name,
                                const std::wstring& mail, const std::wstring& message) {
  static const wchar_t* const kWeekdays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  // A day past 6 gives empty brackets instead of a read past the table.
  const wchar_t* weekday = time.dayOfWeek < 7 ? kWeekdays[time.dayOfWeek] : L"";
  std::wstring entry(40, L'-');
  entry += L"\r\n";
  entry += (boost::wformat(L"%04d/%02d/%02d(%s)%02d:%02d:%02d") % time.year % time.month % time.day % weekday %
            time.hour % time.minute % time.second)
               .str();
  entry += L"\r\n";
  entry += thread.boardTitle.empty() ? thread.threadTitle : L"【" + thread.boardTitle + L"】" + thread.threadTitle;
  entry += L"\r\n" + thread.threadUrl + L"\r\n";
  entry += L"Name:" + name + L"\r\n";
  entry += L"Mail:" + mail + L"\r\n";
  entry += WithCrLf(message) + L"\r\n";
  return entry;
}

bool WritePostLog(const std::filesystem::path& programFolder, const std::wstring& path, const PostLogThread& thread,
                  const std::wstring& name, const std::wstring& mail, const std::wstring& message,
                  const SystemTime& time) {
  const std::filesystem::path file = ResolvePathUnder(programFolder, path);
  std::error_code error;
  // The error is not looked at: if the folder could not be made, opening the file fails and gives
  // the false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return false;
  out << ToNarrow(FormatPostLogEntry(time, thread, name, mail, message));
  // Flushing before the result is taken brings out write errors, such as a full disk, that
  // buffering would hide.
  return static_cast<bool>(out.flush());
}

}  // namespace utl
