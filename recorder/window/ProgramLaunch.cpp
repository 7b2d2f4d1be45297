#include "recorder/window/ProgramLaunch.h"

#include <cerrno>
#include <cstring>

#include <boost/regex.hpp>

#include "platform/file/PathText.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/CommandTemplate.h"
#include "recorder/settings/RecorderSettings.h"

namespace {

qvl::process::SpawnRequest Request(const std::vector<std::wstring>& arguments) {
  qvl::process::SpawnRequest request;
  for (const auto& argument : arguments) request.arguments.push_back(qvl::text::ToUtf8(argument));
  return request;
}

// What LaunchProgram and the channel programs start: a bare name is the program of that name in
// PATH (the spawning layer looks it up), run from our folder; any other path is made absolute
// against the program folder and run from its own folder. Nothing (an empty program) when a
// relative path has no program folder to stand on.
struct LaunchTarget {
  std::filesystem::path program;
  std::filesystem::path folder;  // empty: ours
};

LaunchTarget TargetOf(const std::wstring& path, const std::filesystem::path& programFolder) {
  const std::filesystem::path given = qvl::file::ToPath(path);
  if (given.empty()) return {};
  if (given.parent_path().empty()) return {given, {}};
  auto absolute = AbsoluteProgramPath(path, programFolder);
  auto folder = absolute.parent_path();
  return {std::move(absolute), std::move(folder)};
}

// Starts the request in the background; on failure the status text says why.
bool Started(const qvl::process::SpawnRequest& request, std::wstring* failure, pid_t* pid = nullptr) {
  const auto started = qvl::process::SpawnDetached(request);
  if (started) {
    if (pid) *pid = started.pid;
    return true;
  }
  if (failure) *failure = LaunchFailureText(qvl::text::FromUtf8(request.program), started.error);
  return false;
}

bool NotFound(const std::wstring& program, std::wstring* failure) {
  if (failure) *failure = LaunchFailureText(program, ENOENT);
  return false;
}

}  // namespace

std::filesystem::path AbsoluteProgramPath(const std::wstring& path, const std::filesystem::path& programFolder) {
  const std::filesystem::path program = qvl::file::ToPath(path);
  if (program.empty() || program.is_absolute()) return program;
  // Never our current folder: that is wherever we were started from.
  if (programFolder.empty()) return {};
  return (programFolder / program).lexically_normal();
}

std::wstring LaunchFailureText(const std::wstring& program, int error) {
  if (error == ENOENT) return L"プログラムが見つかりません (" + program + L")";
  return L"起動エラー (" + program + L": " + qvl::text::FromUtf8(std::strerror(error)) + L")";
}

bool IsHttpUrl(const std::wstring& url) {
  static const boost::wregex pattern(L"\\Ahttps?://[^/\\s?#]+([/?#][^\\s]*)?\\z", boost::regex::icase);
  return boost::regex_match(url, pattern);
}

bool StartProgramInFolder(const std::wstring& path, const std::vector<std::wstring>& arguments,
                          const std::filesystem::path& programFolder, std::wstring* failure) {
  if (path.empty()) return false;
  const std::filesystem::path given = qvl::file::ToPath(path);
  if (given.parent_path().empty() || !given.has_filename()) return NotFound(path, failure);
  const auto program = AbsoluteProgramPath(path, programFolder);
  if (program.empty()) return NotFound(path, failure);
  auto request = Request(arguments);
  request.program = program.string();
  request.workingFolder = program.parent_path();
  return Started(request, failure);
}

bool LaunchProgram(const std::wstring& path, const std::vector<std::wstring>& arguments,
                   const std::filesystem::path& programFolder, pid_t* pid, std::wstring* failure) {
  if (path.empty()) return false;
  const auto target = TargetOf(path, programFolder);
  if (target.program.empty()) return NotFound(path, failure);
  auto request = Request(arguments);
  request.program = target.program.string();
  request.workingFolder = target.folder;
  return Started(request, failure, pid);
}

bool RunProgram(bool shell, const std::wstring& program, const std::wstring& target,
                const std::filesystem::path& programFolder, std::wstring* failure) {
  if (target.empty()) return false;
  if (shell) {
    std::error_code error;
    const std::filesystem::path asFile = qvl::file::ToPath(target);
    const bool file = asFile.is_absolute() && std::filesystem::exists(asFile, error);
    if (!IsHttpUrl(target) && !file) return false;
    return Started({"xdg-open", {qvl::text::ToUtf8(target)}, {}}, failure);
  }
  return LaunchProgram(program, {target}, programFolder, nullptr, failure);
}

bool OpenUrlWithBrowser(const qvl::settings::RecorderSettings& settings, const std::wstring& url, bool boardBrowser,
                        const std::filesystem::path& programFolder, std::wstring* failure) {
  using S = qvl::settings::RecorderSettings;
  // Addresses come from YPs and boards: nothing but a web address reaches another program.
  if (url.empty() || !IsHttpUrl(url)) return false;
  // The option dialog's OK writes these on the window thread while a refresh may open a page.
  const std::wstring boardPath = settings.Text(&S::browserOtherPath);
  const std::wstring boardPattern = settings.Text(&S::browserOtherUrl);
  if (boardBrowser && !boardPath.empty() && !boardPattern.empty()) {
    bool match = false;
    try {
      match = boost::regex_search(url, boost::wregex(boardPattern));
    } catch (const boost::regex_error&) {
      match = false;  // a pattern that does not compile matches nothing
    }
    if (match) {
      StartProgramInFolder(boardPath, {url}, programFolder, failure);
      return true;
    }
  }
  RunProgram(settings.Value(&S::browserBaseDefault) != 0, settings.Text(&S::browserBasePath), url, programFolder,
             failure);
  return true;
}

bool StartChannelProgram(const std::wstring& program, const std::wstring& argumentTemplate,
                         const std::vector<std::wstring>& fields, const std::wstring& nodeAddress,
                         const std::wstring& filterName, const std::wstring& ypName, const std::wstring& ypUrl,
                         const std::filesystem::path& programFolder, std::wstring* failure) {
  if (program.empty()) return false;
  const auto target = TargetOf(program, programFolder);
  if (target.program.empty()) return NotFound(program, failure);
  auto request =
      MakeLaunchRequest(program, argumentTemplate, fields, nodeAddress, filterName, ypName, ypUrl, target.folder);
  if (!request) return false;
  request->program = target.program.string();
  return Started(*request, failure);
}
