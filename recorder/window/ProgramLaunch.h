#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qvl::settings {
class RecorderSettings;
}

// Starting other programs: always an argument vector, never a shell, so no text from a
// channel can add or split arguments.

// Starts the program with its own folder as working folder; false for an empty path, a path
// without a folder, or a failed start.
bool StartProgramInFolder(const std::wstring& path, const std::vector<std::wstring>& arguments);
// Starts the program with its parent folder (or ours) as working folder; the pid on success.
// A bare name is the file in our folder when it is there, else it is looked up in PATH.
bool LaunchProgram(const std::wstring& path, const std::vector<std::wstring>& arguments, pid_t* pid = nullptr);
// With the shell flag the target goes to xdg-open (only an absolute http/https URL or an
// existing file given by its absolute path); otherwise the program gets the target as its one argument.
bool RunProgram(bool shell, const std::wstring& program, const std::wstring& target);
// The board browser when the URL matches browser.other url, else the web browser. Only
// absolute http/https URLs are handed on; false for anything else.
bool OpenUrlWithBrowser(const qvl::settings::RecorderSettings& settings, const std::wstring& url, bool boardBrowser,
                        const std::filesystem::path& programFolder);

bool IsHttpUrl(const std::wstring& url);

// The child enters its working folder before the program is looked up, so every relative
// program path is made absolute first: against base, or our current folder when base is empty.
std::filesystem::path AbsoluteProgramPath(const std::wstring& path, const std::filesystem::path& base = {});

// Starts a player or tool for one channel: the argument template is split into words first and
// each word expanded with the channel's 20 texts, so a channel text stays inside its argument.
// The program's own folder is the working folder. False when the template does not expand or
// the program does not start.
bool StartChannelProgram(const std::wstring& program, const std::wstring& argumentTemplate,
                         const std::vector<std::wstring>& fields, const std::wstring& nodeAddress,
                         const std::wstring& filterName, const std::wstring& ypName, const std::wstring& ypUrl);
