#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct WindowSettings;

// Starting other programs: always an argument vector, never a shell, so no text from a
// channel can add or split arguments.

// Starts the program with its own folder as working folder; false for an empty path, a path
// without a folder, or a failed start.
bool StartProgramInFolder(const std::wstring& path, const std::vector<std::wstring>& arguments);
// Starts the program with its parent folder (or ours) as working folder; the pid on success.
bool LaunchProgram(const std::wstring& path, const std::vector<std::wstring>& arguments, pid_t* pid = nullptr);
// With the shell flag the target goes to xdg-open (only an absolute http/https URL or an
// existing file given by its absolute path); otherwise the program gets the target as its one argument.
bool RunProgram(bool shell, const std::wstring& program, const std::wstring& target);
// The board browser when the URL matches browser.other url, else the web browser. Only
// absolute http/https URLs are handed on; false for anything else.
bool OpenUrlWithBrowser(const WindowSettings& settings, const std::wstring& url, bool boardBrowser,
                        const std::filesystem::path& programFolder);

bool IsHttpUrl(const std::wstring& url);
