/*
 * Helpers for the command line, starting programs, paths, folder listings, file times and
 * rectangles. Paths travel as wide text with "/" between the parts, and ToPath and FromPath
 * convert them where the filesystem is used. The listing functions share ListFolder and
 * SortLogical, so they agree on the order of names, and RunProgram hands a chosen program to
 * CreateProcessWithArgs. The only state is the stored command line, which InitCommandLine has to
 * fill before GetCommandLineArg finds anything.
 */
#include "utl/ProgramUtility.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <mutex>

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/posix_time/conversion.hpp>
#include <boost/regex.hpp>

#include "platform/file/PathText.h"
#include "platform/file/ProgramFolder.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"

namespace utl {

namespace {

// Only the first InitCommandLine call fills the list. Reads take no lock, so that call must finish
// before other threads ask for arguments.
std::once_flag commandLineOnce;
std::vector<std::wstring> commandLine;

using qvl::file::FromPath;
using qvl::file::ToPath;

// The folder part of a path: everything before its last "/".
std::filesystem::path FolderOf(const std::wstring& path) {
  // "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives ".", the current folder.
  const auto slash = path.rfind(L'/');
  if (slash == std::wstring::npos) return ".";
  return ToPath(slash == 0 ? L"/" : path.substr(0, slash));
}

// Full paths, or the names alone. A name that is not UTF-8 is left out: as text it would name
// another file.
template <class Keep>
bool ListFolder(const std::filesystem::path& folder, std::vector<std::wstring>& out, Keep keep, bool names = false) {
  // Entries are appended to out, and an error partway leaves those already found in it.
  try {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!keep(entry)) continue;
      if (auto text = qvl::file::FromPathExact(names ? entry.path().filename() : entry.path()))
        out.push_back(std::move(*text));
    }
    return true;
  } catch (...) {
    return false;
  }
}

// A setting's path without the leading backslashes older settings give a rooted name.
std::wstring RelativePart(const std::wstring& path) {
  std::size_t start = 0;
  while (start < path.size() && path[start] == L'\\') ++start;
  return path.substr(start);
}

// Links to folders count as folders. With the error code a failed check gives false instead of an
// exception, so one bad entry does not end the listing.
bool IsFolder(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  return entry.is_directory(error);
}

void SortLogical(std::vector<std::wstring>& list, bool descending) {
  // Descending order swaps the arguments. Negating the result would call equal names smaller than
  // each other, which the sort does not allow. Names that compare equal, such as "a1" and "A01",
  // keep the order they were listed in.
  std::stable_sort(list.begin(), list.end(), [descending](const std::wstring& a, const std::wstring& b) {
    return descending ? CompareLogical(b, a) < 0 : CompareLogical(a, b) < 0;
  });
}

}  // namespace

void InitCommandLine(int argc, const char* const* argv) {
  std::call_once(commandLineOnce, [&] {
    for (int i = 0; i < argc && argv && argv[i]; ++i) commandLine.push_back(qvl::text::FromUtf8(argv[i]));
  });
}

std::wstring GetCommandLineArg(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= commandLine.size()) return {};
  return commandLine[static_cast<std::size_t>(index)];
}

bool GetModuleFolder(std::wstring& folder) {
  const auto path = qvl::file::ProgramFolder::ExecutableFolder();
  if (path.empty()) return false;
  folder = FromPath(path);
  // The closing "/" lets callers append a name directly.
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  return true;
}

bool IsWebUrl(const std::wstring& url) {
  static const boost::wregex pattern(L"\\Ahttps?://[^/\\s?#]+([/?#][^\\s]*)?\\z", boost::regex::icase);
  return boost::regex_match(url, pattern);
}

bool RunProgram(bool useDefault, const std::wstring& program, const std::wstring& target) {
  if (target.empty()) return false;
  if (useDefault) {
    // xdg-open also opens local files, so the default way is limited to web addresses.
    if (!IsWebUrl(target)) return false;
    return static_cast<bool>(qvl::process::SpawnDetached({"xdg-open", {qvl::text::ToUtf8(target)}, {}}));
  }
  return CreateProcessWithArgs(program, target);
}

// An empty argument is left out instead of being passed as an empty one, and pid is written only
// after a successful start.
bool CreateProcessWithArgs(const std::wstring& program, const std::wstring& argument, pid_t* pid) {
  if (program.empty()) return false;
  qvl::process::SpawnRequest request;
  std::error_code error;
  auto path = ToPath(program);
  // The child enters its folder before the program is looked up, so a relative path is made absolute.
  if (path.has_parent_path() && path.is_relative()) path = std::filesystem::absolute(path, error);
  request.program = path.string();
  request.workingFolder = path.parent_path();
  if (!argument.empty()) request.arguments.push_back(qvl::text::ToUtf8(argument));
  const auto started = qvl::process::SpawnDetached(request);
  if (started && pid) *pid = started.pid;
  return static_cast<bool>(started);
}

// With the base "/opt/app", "\log.txt" gives "/opt/app/log.txt", while "/tmp/x" comes back as it
// is.
std::wstring ResolvePath(const std::wstring& base, const std::wstring& path) {
  if (!path.empty() && path.front() == L'/') return path;
  std::wstring joined = base;
  if (!joined.empty() && joined.back() != L'/') joined += L'/';
  return joined + RelativePart(path);
}

std::filesystem::path ResolvePathUnder(const std::filesystem::path& base, const std::wstring& path) {
  if (!path.empty() && path.front() == L'/') return ToPath(path);
  return base / ToPath(RelativePart(path));
}

// Tries places in turn. For "viewer.exe" and the folder "/opt/app/" these are
// "/opt/app/viewer.exe", "/opt/app/viewer" and "/opt/viewer/viewer". When none exists the first is
// returned, so the caller still gets a path to try.
std::wstring BoardBrowserProgram(const std::wstring& configured, const std::wstring& folder) {
  const std::wstring resolved = ResolvePath(folder, configured);
  std::error_code error;
  if (std::filesystem::exists(ToPath(resolved), error) || !configured.ends_with(L".exe")) return resolved;
  const std::wstring name = configured.substr(0, configured.size() - 4);
  const std::filesystem::path here = ToPath(ResolvePath(folder, name));
  if (std::filesystem::is_regular_file(here, error)) return FromPath(here);
  // A program of its own folder beside ours, by the plain name only.
  const std::filesystem::path file = ToPath(name);
  if (file.has_parent_path()) return resolved;
  std::filesystem::path base = ToPath(folder);
  // "/opt/app/" has no file name, and its parent is only "/opt/app"; without this step the next
  // parent would not leave the folder.
  if (!base.has_filename()) base = base.parent_path();
  const std::filesystem::path own = base.parent_path() / file / file;
  return std::filesystem::is_regular_file(own, error) ? FromPath(own) : resolved;
}

std::wstring GetFileName(const std::wstring& path) {
  const auto slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Lists the folder that holds the path, so "/a/b" gives the folders in "/a" and "/a/b/" those in
// "/a/b". Entries already in out are kept and sorted in with the new ones.
bool ListSubfolders(const std::wstring& path, std::vector<std::wstring>& out) {
  if (path.empty()) return false;
  const bool listed = ListFolder(FolderOf(path), out, IsFolder);
  if (!listed) return false;
  SortLogical(out, false);
  return true;
}

bool ListSubfolderNames(const std::filesystem::path& folder, std::vector<std::wstring>& names) {
  // Collected apart, so names stays unchanged on failure.
  std::vector<std::wstring> found;
  if (folder.empty() || !ListFolder(folder, found, IsFolder, true)) return false;
  SortLogical(found, false);
  names = std::move(found);
  return true;
}

// The neighbour is the next file in the chosen order. With ep1, ep2 and ep10, ep2 leads to ep10,
// and ep10 leads to ep1 only with wrap; descending turns this into a step back. A folder that
// cannot be read counts as one without files.
bool FindNeighbourFile(const std::wstring& current, std::wstring& out, bool wrap, bool descending) {
  if (current.empty()) return false;
  std::vector<std::wstring> files;
  ListFolder(FolderOf(current), files, [](const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return !entry.is_directory(error);
  });
  if (files.empty()) return false;
  SortLogical(files, descending);
  // The listing names files by folder + "/" + name, so compare the same form of the current path.
  const std::wstring wanted = FromPath(FolderOf(current) / ToPath(GetFileName(current)));
  const auto found = std::find(files.begin(), files.end(), wanted);
  if (found != files.end() && found + 1 != files.end()) {
    out = *(found + 1);
    return true;
  }
  if (!wrap) return false;
  // Also reached when the current file is no longer in the folder. A lone file is its own
  // neighbour.
  out = files.front();
  return true;
}

DateTime GetFileCreationTime(const std::wstring& path) {
  struct statx info {};
  if (path.empty() || ::statx(AT_FDCWD, ToPath(path).c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
    return DateTime(boost::posix_time::not_a_date_time);
  // Not every filesystem records a birth time; the mask tells whether it was filled in, and the
  // modification time stands in for it.
  const auto seconds = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
  try {
    using Adjustor = boost::date_time::c_local_adjustor<DateTime>;
    // from_time_t gives UTC and the type carries no zone, so the shift to local time is made here.
    return Adjustor::utc_to_local(boost::posix_time::from_time_t(static_cast<std::time_t>(seconds)));
  } catch (...) {
    return DateTime(boost::posix_time::not_a_date_time);
  }
}

// Edges give 0 top, 3 left, 4 right and 5 bottom; corners give 1 top left, 2 top right, 6 bottom
// left and 7 bottom right; -1 is inside or outside. The rectangle's right and bottom lines lie
// outside it.
int HitTestFrame(const qvl::RECT& rect, const qvl::POINT& point, int border) {
  if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) return -1;
  const qvl::RECT inner{rect.left + border, rect.top + border, rect.right - border, rect.bottom - border};
  const int x = point.x;
  const int y = point.y;
  // Corners are tested first and reach two borders deep, which makes them easier to hit. In a 100
  // x 100 frame at the origin with border 5, (92, 92) gives 7, but (92, 50) gives -1 and (97, 50)
  // gives 4.
  if (y > inner.bottom - border && x > inner.right - border) return 7;
  if (y > inner.bottom - border && x < inner.left + border) return 6;
  if (y < inner.top + border && x > inner.right - border) return 2;
  if (y < inner.top + border && x < inner.left + border) return 1;
  if (y > inner.bottom) return 5;
  if (x > inner.right) return 4;
  if (x < inner.left) return 3;
  if (y < inner.top) return 0;
  return -1;
}

// Finds the largest centred rectangle of the given shape. The result is relative to the top left
// corner of rect, not to the origin rect itself uses.
bool FitRectToAspect(const qvl::SIZE& aspect, const qvl::RECT& rect, qvl::RECT& out) {
  if (aspect.cx <= 0 || aspect.cy <= 0) return false;
  const double a = aspect.cx;
  const double b = aspect.cy;
  const int width = rect.Width();
  const int height = rect.Height();
  const int fitW = RoundHalfAwayFromZero(a / b * height);
  const int fitH = RoundHalfAwayFromZero(b / a * width);
  // Full height is tried first, and full width is taken when that is too wide. 16:9 in 640 x 480
  // would need 853, so it becomes 640 x 360 with top 60; 4:3 in 640 x 360 fits as 480 x 360 with
  // left 80.
  const int w = fitW > width ? width : fitW;
  const int h = fitW > width ? fitH : height;
  const int left = static_cast<int>(width / 2.0 - w / 2.0);
  const int top = static_cast<int>(height / 2.0 - h / 2.0);
  out = {left, top, left + w, top + h};
  return true;
}

}  // namespace utl
