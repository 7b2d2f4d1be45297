#include "recorder/window/ProgramLaunch.h"

#include <boost/regex.hpp>

#include "platform/file/PathText.h"
#include "platform/process/ProgramSearch.h"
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
// PATH, run from our folder; any other path is made absolute against the program folder and run
// from its own folder. Nothing (an empty program) when it cannot be found.
struct LaunchTarget {
  std::filesystem::path program;
  std::filesystem::path folder;  // empty: ours
};

LaunchTarget TargetOf(const std::wstring& path, const std::filesystem::path& programFolder) {
  const std::filesystem::path given = qvl::file::ToPath(path);
  if (given.empty()) return {};
  if (given.parent_path().empty()) {
    auto found = qvl::process::FindProgramOnPath(given.string());
    return {found ? std::move(*found) : std::filesystem::path(), {}};
  }
  auto absolute = AbsoluteProgramPath(path, programFolder);
  auto folder = absolute.parent_path();
  return {std::move(absolute), std::move(folder)};
}

}  // namespace

std::filesystem::path AbsoluteProgramPath(const std::wstring& path, const std::filesystem::path& programFolder) {
  const std::filesystem::path program = qvl::file::ToPath(path);
  if (program.empty() || program.is_absolute()) return program;
  // Never our current folder: that is wherever we were started from.
  if (programFolder.empty()) return {};
  return (programFolder / program).lexically_normal();
}

bool IsHttpUrl(const std::wstring& url) {
  static const boost::wregex pattern(L"\\Ahttps?://[^/\\s?#]+([/?#][^\\s]*)?\\z", boost::regex::icase);
  return boost::regex_match(url, pattern);
}

bool StartProgramInFolder(const std::wstring& path, const std::vector<std::wstring>& arguments,
                          const std::filesystem::path& programFolder) {
  if (path.empty()) return false;
  const std::filesystem::path given = qvl::file::ToPath(path);
  if (given.parent_path().empty() || !given.has_filename()) return false;
  const auto program = AbsoluteProgramPath(path, programFolder);
  if (program.empty()) return false;
  auto request = Request(arguments);
  request.program = program.string();
  request.workingFolder = program.parent_path();
  return static_cast<bool>(qvl::process::SpawnDetached(request));
}

bool LaunchProgram(const std::wstring& path, const std::vector<std::wstring>& arguments,
                   const std::filesystem::path& programFolder, pid_t* pid) {
  const auto target = TargetOf(path, programFolder);
  if (target.program.empty()) return false;
  auto request = Request(arguments);
  request.program = target.program.string();
  request.workingFolder = target.folder;
  const auto started = qvl::process::SpawnDetached(request);
  if (started && pid) *pid = started.pid;
  return static_cast<bool>(started);
}

bool RunProgram(bool shell, const std::wstring& program, const std::wstring& target,
                const std::filesystem::path& programFolder) {
  if (target.empty()) return false;
  if (shell) {
    std::error_code error;
    const std::filesystem::path asFile = qvl::file::ToPath(target);
    const bool file = asFile.is_absolute() && std::filesystem::exists(asFile, error);
    if (!IsHttpUrl(target) && !file) return false;
    return static_cast<bool>(qvl::process::SpawnDetached({"xdg-open", {qvl::text::ToUtf8(target)}, {}}));
  }
  return LaunchProgram(program, {target}, programFolder);
}

bool OpenUrlWithBrowser(const qvl::settings::RecorderSettings& settings, const std::wstring& url, bool boardBrowser,
                        const std::filesystem::path& programFolder) {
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
      StartProgramInFolder(boardPath, {url}, programFolder);
      return true;
    }
  }
  RunProgram(settings.Value(&S::browserBaseDefault) != 0, settings.Text(&S::browserBasePath), url, programFolder);
  return true;
}

bool StartChannelProgram(const std::wstring& program, const std::wstring& argumentTemplate,
                         const std::vector<std::wstring>& fields, const std::wstring& nodeAddress,
                         const std::wstring& filterName, const std::wstring& ypName, const std::wstring& ypUrl,
                         const std::filesystem::path& programFolder) {
  const auto target = TargetOf(program, programFolder);
  if (target.program.empty()) return false;
  auto request =
      MakeLaunchRequest(program, argumentTemplate, fields, nodeAddress, filterName, ypName, ypUrl, target.folder);
  if (request) request->program = target.program.string();
  return request && static_cast<bool>(qvl::process::SpawnDetached(*request));
}
