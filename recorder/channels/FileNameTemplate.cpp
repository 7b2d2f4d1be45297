/*
 * Builds the name of a recording in three steps: expand a template, make the result fit for a file
 * name, then claim a free name on disk. SanitizeFileName replaces slashes and dots, so it must get
 * the bare name, before a folder or extension is joined on; MakeUniqueFileName takes the path with
 * its folder and adds the extension itself. Lengths are counted in UTF-8 bytes, not characters,
 * because that is how the name reaches the file system. The steps share no state, and each works
 * in local strings before it writes its output.
 */
#include "recorder/channels/FileNameTemplate.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <exception>

#include "platform/text/Utf8.h"
#include "recorder/channels/TemplateParts.h"

namespace {

std::wstring_view Or(const std::optional<std::wstring>& value) {
  return value ? std::wstring_view(*value) : std::wstring_view();
}

// A channel code's value, or its placeholder when every value it uses is absent.
std::wstring ChannelCode(wchar_t code, const FileNameValues& v) {
  // Absent and empty differ: an absent value shows its placeholder, while one that is present but
  // empty gives empty text.
  const auto single = [](const std::optional<std::wstring>& value, const wchar_t* placeholder) {
    return value ? *value : std::wstring(placeholder);
  };
  // The combined codes fall back to their placeholder only when both values are absent. If just
  // one is, Or passes it on as empty text.
  const bool noGenreDetail = !v.genre && !v.detail;
  switch (code) {
    case L'0': return single(v.name, L"ﾁｬﾝﾈﾙ名");
    case L'1': return single(v.genre, L"ｼﾞｬﾝﾙ");
    case L'2': return single(v.detail, L"詳細");
    case L'3': return single(v.comment, L"ｺﾒﾝﾄ");
    case L'4': return single(v.artist, L"ｱｰﾃｨｽﾄ");
    case L'5': return single(v.title, L"ﾀｲﾄﾙ");
    case L'6': return single(v.album, L"ｱﾙﾊﾞﾑ");
    case L'7':
      return noGenreDetail ? L"[ｼﾞｬﾝﾙ - 詳細]"
                           : BracketGenreAndDetail(Or(v.genre), Or(v.detail), L" - ");
    case L'8': return v.comment ? QuoteComment(*v.comment) : L"「ｺﾒﾝﾄ」";
    case L'9':
      return !v.artist && !v.title && !v.album
                 ? L"ｱｰﾃｨｽﾄ ﾀｲﾄﾙ ｱﾙﾊﾞﾑ"
                 : JoinNonEmpty({Or(v.artist), Or(v.title), Or(v.album)}, L" ");
    case L'A':
      return noGenreDetail ? L"[ｼﾞｬﾝﾙ-詳細]"
                           : BracketGenreAndDetail(Or(v.genre), Or(v.detail), L"-");
    case L'B': return noGenreDetail ? L"ｼﾞｬﾝﾙ-詳細" : JoinNonEmpty({Or(v.genre), Or(v.detail)}, L"-");
    case L'C': return noGenreDetail ? L"ｼﾞｬﾝﾙ_詳細" : JoinNonEmpty({Or(v.genre), Or(v.detail)}, L" ");
    default: return {};
  }
}

std::wstring TimeCode(wchar_t code, const FileNameTime& t) {
  static const wchar_t* const kEnglish[] = {L"Sun", L"Mon", L"Tue", L"Wed",
                                            L"Thu", L"Fri", L"Sat"};
  static const wchar_t* const kJapanese[] = {L"日", L"月", L"火", L"水", L"木", L"金", L"土"};
  // In C++ the remainder of a negative number is negative, so 7 is added and the remainder taken
  // again to keep the table index within 0 to 6: -1 becomes 6 (Sat) and 8 becomes 1 (Mon).
  const int weekday = ((t.weekday % 7) + 7) % 7;
  switch (code) {
    case L'Y': return PadNumber(t.year, 4);
    case L'y': {
      const std::wstring year = PadNumber(t.year, 4);
      // Padding to four digits first leaves enough characters for the last two: 2024 gives "24"
      // and year 7 gives "07".
      return year.substr(year.size() - 2);
    }
    case L'M': return PadNumber(t.month, 2);
    case L'D': return PadNumber(t.day, 2);
    case L'w': return kEnglish[weekday];
    case L'W': return kJapanese[weekday];
    case L'h': return PadNumber(t.hour, 2);
    case L'm': return PadNumber(t.minute, 2);
    case L's': return PadNumber(t.second, 2);
    case L'x': return PadNumber(t.millisecond, 3);
    default: return {};
  }
}

std::size_t Utf8Length(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  // The limits are those of UTF-8: 'A' takes 1 byte, 'é' 2, 'あ' 3 and code points from 0x10000 up
  // 4. Each wchar_t is taken as a whole code point, as on Linux.
  return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

std::size_t Utf8Length(std::wstring_view text) {
  std::size_t bytes = 0;
  for (const wchar_t c : text) bytes += Utf8Length(c);
  return bytes;
}

// The longest head of the text that fits in the bytes, ending at a character boundary.
std::wstring_view CutToBytes(std::wstring_view text, std::size_t bytes) {
  // The size is tested before a character is taken, so none is cut in half. "aあい" with 5 bytes
  // keeps "aあ": 1 + 3 = 4, and another 3 would make 7.
  std::size_t used = 0, n = 0;
  while (n < text.size() && used + Utf8Length(text[n]) <= bytes) used += Utf8Length(text[n++]);
  return text.substr(0, n);
}

// Returns 0 for a character that needs no replacement, which SanitizeFileName uses as its test.
wchar_t FullWidthOf(wchar_t c) {
  switch (c) {
    case L'\\': return L'￥';
    case L'"': return L'”';
    case L'.': return L'．';
    case L'/': return L'／';
    case L':': return L'：';
    case L'*': return L'＊';
    case L'?': return L'？';
    case L'<': return L'＜';
    case L'>': return L'＞';
    case L'|': return L'｜';
    case L';': return L'；';
    case L',': return L'，';
    default: return 0;
  }
}

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are lowered, so the comparison does not depend on the locale and "con" matches
    // "CON".
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The full-width form of a reserved device name, as the older versions wrote it.
std::wstring FullWidthReservedName(std::wstring_view name) {
  std::wstring result;
  // Printable ASCII and its full-width forms lie in the same order, so one offset maps them: 'C'
  // becomes 'Ｃ'.
  for (const wchar_t c : name) result.push_back(static_cast<wchar_t>(c - L'!' + L'！'));
  // NUL and the LPT names keep a half-width L, so NUL becomes "ＮＵL".
  if (name == L"NUL") result[2] = L'L';
  if (name.substr(0, 3) == L"LPT") result[0] = L'L';
  return result;
}

void DefuseReservedName(std::wstring& output, bool fullWidth) {
  std::wstring names[24] = {L"CON", L"AUX", L"PRN", L"NUL"};
  // The four fixed names take slots 0 to 3, COM0 to COM9 slots 4 to 13 and LPT0 to LPT9 slots 14
  // to 23, which fills all 24.
  for (int i = 0; i < 10; ++i) {
    names[4 + i] = L"COM" + std::to_wstring(i);
    names[14 + i] = L"LPT" + std::to_wstring(i);
  }
  for (const auto& name : names) {
    // Only a whole name counts, so "CONCERT" is left alone. The underscore form keeps the given
    // case, "con" to "_con_", while the full-width form is built from the upper-case table entry.
    if (!EqualsIgnoringAsciiCase(output, name)) continue;
    output = fullWidth ? FullWidthReservedName(name) : L"_" + output + L"_";
    return;
  }
}

}  // namespace

FileNameTime FileNameTime::Now() {
  // Seconds and milliseconds come from this one reading, so they belong to the same instant.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  // tm counts years from 1900 and months from 0, so both are shifted; its weekday already starts
  // at 0 for Sunday, as TimeCode expects.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
          local.tm_hour,        local.tm_min,     local.tm_sec,  static_cast<int>(ms.count() % 1000)};
}

bool ExpandFileNameTemplate(std::wstring_view templ, std::wstring& output,
                            const FileNameValues& values) {
  // The clock is read once for the whole template, so its date and time codes cannot straddle a
  // change of second.
  return ExpandFileNameTemplate(templ, output, values, FileNameTime::Now());
}

bool ExpandFileNameTemplate(std::wstring_view templ, std::wstring& output,
                            const FileNameValues& values, const FileNameTime& time) {
  try {
    std::wstring result;
    WalkDollarTemplate(
        templ, [&](wchar_t c) { result.push_back(c); },
        [&](wchar_t c) {
          // The channel letters end at C because D is the day. What is neither '$' nor a channel
          // code goes to TimeCode, which gives nothing for an unknown letter.
          if (c == L'$')
            result.push_back(L'$');
          else if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'C'))
            result += ChannelCode(c, values);
          else
            result += TimeCode(c, time);
        });
    output = std::move(result);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::wstring& SanitizeFileName(std::wstring& output, std::wstring_view input, bool fullWidth,
                               bool underscore) {
  std::wstring result;
  result.reserve(input.size());
  // One character is written for each one read. "A/B: C" becomes "A／B： C" with fullWidth and "A_B_
  // C" without; with underscore set the space turns into '_' as well. The input is read to its end
  // before output is assigned, so it may be a view of output.
  for (const wchar_t c : input) {
    if (const wchar_t wide = FullWidthOf(c))
      result.push_back(fullWidth ? wide : L'_');
    else if ((c >= 0 && c < 0x20) || c == 0x7F || (c == L' ' && underscore))
      result.push_back(L'_');
    else
      result.push_back(c);
  }
  // The cut comes after the replacements because they can lengthen the name: ':' is 1 byte and '：'
  // is 3.
  result.resize(CutToBytes(result, kMaxFileNameBytes).size());
  DefuseReservedName(result, fullWidth);
  output = std::move(result);
  return output;
}

// On success an empty file is left at the returned path, which holds the name for the caller to
// write to.
bool MakeUniqueFileName(std::wstring_view basePath, std::wstring_view extension,
                        std::wstring& output, std::error_code* error) {
  if (error) error->clear();
  // A failure that goes through here also puts the rejected candidate in output, so the caller can
  // name the path that failed.
  const auto fail = [&](std::wstring candidate, std::error_code why) {
    output = std::move(candidate);
    if (error) *error = why;
    return false;
  };
  const auto slash = basePath.rfind(L'/');
  // The folder keeps its slash: "/rec/a" splits into "/rec/" and "a". Without a slash the folder
  // is empty and the path is relative.
  const std::wstring_view folder =
      slash == std::wstring_view::npos ? std::wstring_view() : basePath.substr(0, slash + 1);
  const std::wstring_view stem = basePath.substr(folder.size());
  const std::wstring dotExtension = L"." + std::wstring(extension);
  for (int n = 0; n <= 999; ++n) {
    // The first try has no number: "name.flv", then "name_001.flv" up to "name_999.flv".
    const std::wstring tail = (n == 0 ? L"" : L"_" + PadNumber(n, 3)) + dotExtension;
    const std::size_t tailBytes = Utf8Length(tail);
    std::wstring candidate(folder);
    // Only the stem is shortened, so the number and extension survive. The room is worked out for
    // each try, since ".flv" takes 4 bytes and "_001.flv" 8.
    if (tailBytes < kMaxFileNameBytes) candidate += CutToBytes(stem, kMaxFileNameBytes - tailBytes);
    candidate += tail;
    const std::string path = qvl::text::ToUtf8(candidate);
    // PATH_MAX counts the terminating zero, so a path of exactly that size is already too long.
    if (tailBytes >= kMaxFileNameBytes || path.size() >= PATH_MAX)
      return fail(std::move(candidate), std::make_error_code(std::errc::filename_too_long));
    // O_EXCL with O_CREAT makes the existence test and the creation one step, so two recordings
    // started together cannot get the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      output = candidate;
      return true;
    }
    // Only a taken name is worth another number. An error such as a missing folder would come back
    // on each try, so it ends the search at once.
    if (errno != EEXIST) return fail(std::move(candidate), std::error_code(errno, std::generic_category()));
  }
  // Reached when all 1000 names are taken: output is untouched and the error code stays clear.
  return false;
}
