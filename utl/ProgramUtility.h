#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/types/WinTypes.h"
#include "utl/DateTimeText.h"
#include "utl/LogicalCompare.h"

namespace utl {

// Keeps the program's arguments for the life of the process; only the first call counts.
void InitCommandLine(int argc, const char* const* argv);
// Argument i (0 is the program); empty past the end or before InitCommandLine.
std::wstring GetCommandLineArg(int index);

// The running executable's folder followed by "/"; false when it cannot be read.
bool GetModuleFolder(std::wstring& folder);

// Only absolute http and https addresses are handed to another program.
bool IsWebUrl(const std::wstring& url);

// With the default handler the target goes to xdg-open, and only when it is a web address;
// otherwise the program is started with the target as its one argument. False for an empty target.
bool RunProgram(bool useDefault, const std::wstring& program, const std::wstring& target);

// Starts the program with the text as its one argument (none when empty), in the program's own
// folder; never through a shell. False for an empty path or a failed start.
bool CreateProcessWithArgs(const std::wstring& program, const std::wstring& argument, pid_t* pid = nullptr);

// An absolute path as it is; any other path (also one starting with a backslash, as older
// settings store it) joined under the base folder.
std::wstring ResolvePath(const std::wstring& base, const std::wstring& path);
// The same for a base folder kept as a path (the program folder), so its name is never taken
// through text.
std::filesystem::path ResolvePathUnder(const std::filesystem::path& base, const std::wstring& path);
// The board browser's program from its setting (the player's and the browser's "bbs"), relative
// paths under folder, the executables' folder. A Windows name ("QVLBrowser.exe", as the defaults
// give it) that names no file there means the program of that name without ".exe", in folder or
// in a folder of its own beside it ("../QVLBrowser/QVLBrowser"). Else the path as resolved.
std::wstring BoardBrowserProgram(const std::wstring& configured, const std::wstring& folder);
// The part after the last "/"; the whole text when there is none.
std::wstring GetFileName(const std::wstring& path);

// Appends the sub-folders of the path's folder part (a path ending in "/" is listed itself) and
// sorts the whole list in logical order. False for an empty path or an unreadable folder.
bool ListSubfolders(const std::wstring& path, std::vector<std::wstring>& out);
// The names of the folders directly inside the folder (skins), in logical order; names stays as
// it was and the result is false when the folder cannot be read.
bool ListSubfolderNames(const std::filesystem::path& folder, std::vector<std::wstring>& names);

// The file after the current one in its folder (logical order, or reversed when descending);
// with wrap, the first file when the current one is the last or not listed.
bool FindNeighbourFile(const std::wstring& current, std::wstring& out, bool wrap, bool descending);

// The file's birth time (its modification time where the file system keeps none), as local time;
// not a date-time when the file cannot be read.
DateTime GetFileCreationTime(const std::wstring& path);

// -1 outside; else the border zone of the point: 0 top, 1 top-left, 2 top-right, 3 left,
// 4 right, 5 bottom, 6 bottom-left, 7 bottom-right; -1 inside. Corners reach 2b in.
int HitTestFrame(const qvl::RECT& rect, const qvl::POINT& point, int border);

// The largest rectangle of the aspect a:b centred in a rect of rect's size, relative to its
// top-left corner. False for a non-positive aspect.
bool FitRectToAspect(const qvl::SIZE& aspect, const qvl::RECT& rect, qvl::RECT& out);

}  // namespace utl
