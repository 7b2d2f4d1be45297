#include "recorder/window/ProgramLaunch.h"

#include <boost/regex.hpp>

#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/CommandTemplate.h"
#include "recorder/window/WindowSettings.h"

namespace {

qvl::process::SpawnRequest Request(const std::wstring& path, const std::vector<std::wstring>& arguments,
                                   std::filesystem::path folder) {
  qvl::process::SpawnRequest request;
  request.program = qvl::text::ToUtf8(path);
  for (const auto& argument : arguments) request.arguments.push_back(qvl::text::ToUtf8(argument));
  request.workingFolder = std::move(folder);
  return request;
}

std::filesystem::path Resolve(const std::wstring& path, const std::filesystem::path& programFolder) {
  std::filesystem::path p(qvl::text::ToUtf8(path));
  return p.is_relative() && !programFolder.empty() ? programFolder / p : p;
}

}  // namespace

bool IsHttpUrl(const std::wstring& url) {
  static const boost::wregex pattern(L"\\Ahttps?://[^/\\s?#]+([/?#][^\\s]*)?\\z", boost::regex::icase);
  return boost::regex_match(url, pattern);
}

bool StartProgramInFolder(const std::wstring& path, const std::vector<std::wstring>& arguments) {
  if (path.empty()) return false;
  const std::filesystem::path program(qvl::text::ToUtf8(path));
  const auto folder = program.parent_path();
  if (folder.empty() || !program.has_filename()) return false;
  return static_cast<bool>(qvl::process::SpawnDetached(Request(path, arguments, folder)));
}

bool LaunchProgram(const std::wstring& path, const std::vector<std::wstring>& arguments, pid_t* pid) {
  if (path.empty()) return false;
  const std::filesystem::path program(qvl::text::ToUtf8(path));
  auto request = Request(path, arguments, program.parent_path());
  if (request.program.find('/') == std::string::npos) request.program = "./" + request.program;
  const auto started = qvl::process::SpawnDetached(request);
  if (started && pid) *pid = started.pid;
  return static_cast<bool>(started);
}

bool RunProgram(bool shell, const std::wstring& program, const std::wstring& target) {
  if (target.empty()) return false;
  if (shell) {
    std::error_code error;
    const std::filesystem::path asFile(qvl::text::ToUtf8(target));
    const bool file = asFile.is_absolute() && std::filesystem::exists(asFile, error);
    if (!IsHttpUrl(target) && !file) return false;
    return static_cast<bool>(qvl::process::SpawnDetached({"xdg-open", {qvl::text::ToUtf8(target)}, {}}));
  }
  return LaunchProgram(program, {target});
}

bool OpenUrlWithBrowser(const WindowSettings& settings, const std::wstring& url, bool boardBrowser,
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
      StartProgramInFolder(qvl::text::FromUtf8(Resolve(settings.browserOtherPath, programFolder).string()), {url});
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
  const std::filesystem::path path(qvl::text::ToUtf8(program));
  const auto request = MakeLaunchRequest(program, argumentTemplate, fields, nodeAddress, filterName, ypName, ypUrl,
                                         path.parent_path());
  return request && static_cast<bool>(qvl::process::SpawnDetached(*request));
}
