#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qvl::settings {
class RecorderSettings;
}

// Starting other programs: always an argument vector, never a shell, so no text from a
// channel can add or split arguments. A program is never looked up in our current folder (the
// folder we were started from): a bare name is looked up in the absolute folders of PATH only, a
// relative path is taken from programFolder (where our executable lives). Where a start fails,
// failure (when given) receives the status text that says why (LaunchFailureText).

// Starts the program with its own folder as working folder; false for an empty path, a bare
// name, a path without a file name, or a failed start.
bool StartProgramInFolder(const std::wstring& path, const std::vector<std::wstring>& arguments,
                          const std::filesystem::path& programFolder, std::wstring* failure = nullptr);
// Starts the program with its parent folder as working folder (ours for a bare name); the pid
// on success.
bool LaunchProgram(const std::wstring& path, const std::vector<std::wstring>& arguments,
                   const std::filesystem::path& programFolder, pid_t* pid = nullptr, std::wstring* failure = nullptr);
// With the shell flag the target goes to xdg-open (only an absolute http/https URL or an
// existing file given by its absolute path); otherwise the program gets the target as its one argument.
bool RunProgram(bool shell, const std::wstring& program, const std::wstring& target,
                const std::filesystem::path& programFolder, std::wstring* failure = nullptr);
// The board browser when the URL matches browser.other url, else the web browser. Only
// absolute http/https URLs are handed on; false for anything else, true once it tried.
bool OpenUrlWithBrowser(const qvl::settings::RecorderSettings& settings, const std::wstring& url, bool boardBrowser,
                        const std::filesystem::path& programFolder, std::wstring* failure = nullptr);

bool IsHttpUrl(const std::wstring& url);

// A program path made absolute against the program folder (a bare name too); empty when the
// path is empty, or relative while the program folder is not known.
std::filesystem::path AbsoluteProgramPath(const std::wstring& path, const std::filesystem::path& programFolder);

// Starts a player or tool for one channel: the argument template is split into words first and
// each word expanded with the channel's 20 texts, so a channel text stays inside its argument.
// The program's own folder is the working folder. False when the template does not expand or
// the program does not start.
bool StartChannelProgram(const std::wstring& program, const std::wstring& argumentTemplate,
                         const std::vector<std::wstring>& fields, const std::wstring& nodeAddress,
                         const std::wstring& filterName, const std::wstring& ypName, const std::wstring& ypUrl,
                         const std::filesystem::path& programFolder, std::wstring* failure = nullptr);

// The status text of a start that failed with errno error: "プログラムが見つかりません (<program>)"
// when there is no such program, else "起動エラー (<program>: <reason>)".
std::wstring LaunchFailureText(const std::wstring& program, int error);
