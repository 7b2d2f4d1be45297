/*
 * Splits the raw arguments into what this player opens and what is left for others. The first
 * argument decides: a file address becomes a path and the rest are checked too, while a relative
 * local path is joined to the start folder.
 */
#include "player/window/DesktopLaunch.h"

#include <algorithm>

#include "platform/file/FileUri.h"

namespace {

// A network address (scheme://host...) is played as it is; anything else is a local file.
bool IsLocalPath(const std::string& argument) {
  return !argument.empty() && argument.find("://") == std::string::npos;
}

}  // namespace

DesktopLaunch DesktopLaunch::Read(const std::vector<std::string>& arguments, const std::filesystem::path& startFolder) {
  DesktopLaunch launch{arguments, {}};
  if (arguments.size() < 2) return launch;
  const auto first = qvl::file::FileUriPath(arguments[1]);
  if (!first) {
    const std::filesystem::path given(arguments[1]);
    if (IsLocalPath(arguments[1]) && given.is_relative() && !startFolder.empty())
      launch.arguments[1] = (startFolder / given).lexically_normal().string();
    return launch;
  }
  launch.arguments[1] = first->string();
  const bool allFiles = std::all_of(arguments.begin() + 2, arguments.end(),
                                    [](const std::string& a) { return qvl::file::FileUriPath(a).has_value(); });
  // With mixed arguments the first is already converted, but the rest stay in place and others
  // stays empty.
  if (!allFiles) return launch;
  for (auto a = arguments.begin() + 2; a != arguments.end(); ++a) launch.others.push_back(qvl::file::FileUriPath(*a)->string());
  launch.arguments.resize(2);
  return launch;
}
