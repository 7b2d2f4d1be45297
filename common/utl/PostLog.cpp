/*
 * Formats a post as a text entry and appends it to a log file. WritePostLog resolves the path,
 * makes the folder, has PostLogEntry build the whole text and writes it converted to narrow bytes
 * in one call.
 */
#include "common/utl/PostLog.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "common/utl/TextUtility.h"

namespace utl {
namespace {

// Every line break of the message becomes CR LF, as the rest of the entry.
std::wstring CrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r') {
      // A CR LF pair is taken as one break, so it does not turn into two; a lone CR or a lone LF
      // also gives one CR LF.
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      out += L"\r\n";
    } else if (c == L'\n') {
      out += L"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::wstring PostLogEntry(const PostLogPlace& place, const std::wstring& name, const std::wstring& mail,
                          const std::wstring& message, const SystemTime& time) {
  static constexpr const wchar_t* kDays[7] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  wchar_t stamp[64];
  std::swprintf(stamp, 64, L"%04d/%02d/%02d(%ls)%02d:%02d:%02d", time.year, time.month, time.day,
                kDays[time.dayOfWeek % 7], time.hour, time.minute, time.second);
  std::wstring entry(40, L'-');
  entry += L"\r\n";
  entry += stamp;
  entry += L"\r\n";
  if (!place.boardTitle.empty()) entry += L"【" + place.boardTitle + L"】";
  entry += place.threadTitle + L"\r\n";
  entry += place.threadUrl + L"\r\n";
  entry += L"Name:" + name + L"\r\n";
  entry += L"Mail:" + mail + L"\r\n";
  entry += CrLf(message) + L"\r\n";
  return entry;
}

bool WritePostLog(const std::filesystem::path& programFolder, const std::wstring& logPath, const PostLogPlace& place,
                  const std::wstring& name, const std::wstring& mail, const std::wstring& message,
                  const SystemTime& time) {
  if (logPath.empty()) return false;
  const std::filesystem::path file = programFolder / std::filesystem::path(ToNarrow(logPath));
  std::error_code error;
  // The error is not looked at here: if the folder could not be made, opening the file fails and
  // the function returns false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  // Binary mode keeps the CR LF pairs as they are, where text mode on Windows would add another CR
  // to each.
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return false;
  const std::string bytes = ToNarrow(PostLogEntry(place, name, mail, message, time));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace utl
