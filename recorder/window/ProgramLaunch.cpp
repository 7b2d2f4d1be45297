#include "recorder/window/ProgramLaunch.h"

#include <boost/regex.hpp>

#include "platform/file/PathText.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/CommandTemplate.h"
#include "recorder/settings/RecorderSettings.h"

namespace {

qvl::process::SpawnRequest Request(const std::wstring& path, const std::vector<std::wstring>& arguments,
                                   std::filesystem::path folder) {
  qvl::process::SpawnRequest request;
  request.program = qvl::text::ToUtf8(path);
  for (const auto& argument : arguments) request.arguments.push_back(qvl::text::ToUtf8(argument));
  request.workingFolder = std::move(folder);
  return request;
}

// What LaunchProgram and the channel programs start: a bare name is the file of that name in
// our folder when there is one, else a name for the PATH look-up; any other path is made absolute.
struct LaunchTarget {
  std::string program;
  std::filesystem::path folder;  // empty: ours
};

LaunchTarget TargetOf(const std::wstring& path) {
  const std::filesystem::path program = qvl::file::ToPath(path);
  if (program.parent_path().empty()) {
    std::error_code error;
    const auto local = std::filesystem::current_path(error) / program;
    if (!error && std::filesystem::is_regular_file(local, error)) return {local.string(), {}};
    return {program.string(), {}};
  }
  const auto absolute = AbsoluteProgramPath(path);
  return {absolute.string(), absolute.parent_path()};
}

}  // namespace

std::filesystem::path AbsoluteProgramPath(const std::wstring& path, const std::filesystem::path& base) {
  const std::filesystem::path program = qvl::file::ToPath(path);
  if (program.empty() || program.is_absolute()) return program;
  std::error_code error;
  const auto from = base.empty() ? std::filesystem::current_path(error) : base;
  return (from / program).lexically_normal();
}

bool IsHttpUrl(const std::wstring& url) {
  static const boost::wregex pattern(L"\\Ahttps?://[^/\\s?#]+([/?#][^\\s]*)?\\z", boost::regex::icase);
  return boost::regex_match(url, pattern);
}

bool StartProgramInFolder(const std::wstring& path, const std::vector<std::wstring>& arguments) {
  if (path.empty()) return false;
  const std::filesystem::path given = qvl::file::ToPath(path);
  if (given.parent_path().empty() || !given.has_filename()) return false;
  const auto program = AbsoluteProgramPath(path);
  auto request = Request(path, arguments, program.parent_path());
  request.program = program.string();
  return static_cast<bool>(qvl::process::SpawnDetached(request));
}

bool LaunchProgram(const std::wstring& path, const std::vector<std::wstring>& arguments, pid_t* pid) {
  if (path.empty()) return false;
  const auto target = TargetOf(path);
  auto request = Request(path, arguments, target.folder);
  request.program = target.program;
  const auto started = qvl::process::SpawnDetached(request);
  if (started && pid) *pid = started.pid;
  return static_cast<bool>(started);
}

bool RunProgram(bool shell, const std::wstring& program, const std::wstring& target) {
  if (target.empty()) return false;
  if (shell) {
    std::error_code error;
    const std::filesystem::path asFile = qvl::file::ToPath(target);
    const bool file = asFile.is_absolute() && std::filesystem::exists(asFile, error);
    if (!IsHttpUrl(target) && !file) return false;
    return static_cast<bool>(qvl::process::SpawnDetached({"xdg-open", {qvl::text::ToUtf8(target)}, {}}));
  }
  return LaunchProgram(program, {target});
}

bool OpenUrlWithBrowser(const qvl::settings::RecorderSettings& settings, const std::wstring& url, bool boardBrowser,
                        const std::filesystem::path& programFolder) {
  // Addresses come from YPs and boards: nothing but a web address reaches another program.
  if (url.empty() || !IsHttpUrl(url)) return false;
  if (boardBrowser && !settings.browserOtherPath.empty() && !settings.browserOtherUrl.empty()) {
    bool match = false;
    try {
      match = boost::regex_search(url, boost::wregex(settings.browserOtherUrl));
    } catch (const boost::regex_error&) {
      match = false;  // a pattern that does not compile matches nothing
    }
    if (match) {
      StartProgramInFolder(qvl::file::FromPath(AbsoluteProgramPath(settings.browserOtherPath, programFolder)),
                           {url});
      return true;
    }
  }
  RunProgram(settings.browserBaseDefault, settings.browserBasePath, url);
  return true;
}

bool StartChannelProgram(const std::wstring& program, const std::wstring& argumentTemplate,
                         const std::vector<std::wstring>& fields, const std::wstring& nodeAddress,
                         const std::wstring& filterName, const std::wstring& ypName, const std::wstring& ypUrl) {
  if (program.empty()) return false;
  const auto target = TargetOf(program);
  auto request =
      MakeLaunchRequest(program, argumentTemplate, fields, nodeAddress, filterName, ypName, ypUrl, target.folder);
  if (request) request->program = target.program;
  return request && static_cast<bool>(qvl::process::SpawnDetached(*request));
}
