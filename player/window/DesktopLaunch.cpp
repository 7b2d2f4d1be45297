#include "player/window/DesktopLaunch.h"

#include <algorithm>

#include "platform/file/FileUri.h"

DesktopLaunch DesktopLaunch::Read(const std::vector<std::string>& arguments) {
  DesktopLaunch launch{arguments, {}};
  if (arguments.size() < 2) return launch;
  const auto first = qvl::file::FileUriPath(arguments[1]);
  if (!first) return launch;
  launch.arguments[1] = first->string();
  const bool allFiles = std::all_of(arguments.begin() + 2, arguments.end(),
                                    [](const std::string& a) { return qvl::file::FileUriPath(a).has_value(); });
  if (!allFiles) return launch;
  for (auto a = arguments.begin() + 2; a != arguments.end(); ++a) launch.others.push_back(qvl::file::FileUriPath(*a)->string());
  launch.arguments.resize(2);
  return launch;
}
