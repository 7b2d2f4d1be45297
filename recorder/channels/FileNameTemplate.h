#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Recording file names: a template with date and time codes and a few channel texts, the
// sanitizing of the result, and the reservation of a free name in the recording folder.

// The channel values a file name may use; an absent value prints its placeholder (the
// editors' preview), an empty one prints nothing.
struct FileNameValues {
  std::optional<std::wstring> name;
  std::optional<std::wstring> genre;
  std::optional<std::wstring> detail;
  std::optional<std::wstring> comment;
  std::optional<std::wstring> artist;
  std::optional<std::wstring> title;
  std::optional<std::wstring> album;
};

// The local time that every date and time code of one name shows.
struct FileNameTime {
  int year = 1970;
  int month = 1;     // 1-12
  int day = 1;       // 1-31
  int weekday = 4;   // 0 Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  static FileNameTime Now();
};

// Expands the template at the current local time. On failure the output is untouched.
bool ExpandFileNameTemplate(std::wstring_view templ, std::wstring& output,
                            const FileNameValues& values);
bool ExpandFileNameTemplate(std::wstring_view templ, std::wstring& output,
                            const FileNameValues& values, const FileNameTime& time);

// Rebuilds output from input as one legal file-name component: the characters Windows forbids
// (and ".", ";", ",") become full-width look-alikes or "_", control characters "_", a space "_"
// with the underscore flag; a reserved device name is defused; the result is cut to 255 bytes
// of UTF-8 at a character boundary. Returns output.
std::wstring& SanitizeFileName(std::wstring& output, std::wstring_view input, bool fullWidth,
                               bool underscore);

// The longest file-name component, in bytes of UTF-8.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Reserves a free name for basePath (folder and name, without extension) "." extension, or
// basePath "_001" to "_999" "." extension when taken: the file is created, empty, with
// O_CREAT|O_EXCL, so two workers racing for one name get two files; the caller then opens it
// for writing. The name part is cut at a character boundary so the component keeps the suffix
// and extension within 255 bytes. False when the folder cannot take the file: the output is
// then the candidate and error says why (filename_too_long for a path beyond the system's
// limits, else what the system answered when the file was made: no permission, a full disk, a
// read-only file system, ...). False too when all 999 numbers are taken: the output untouched,
// no error.
bool MakeUniqueFileName(std::wstring_view basePath, std::wstring_view extension,
                        std::wstring& output, std::error_code* error = nullptr);
