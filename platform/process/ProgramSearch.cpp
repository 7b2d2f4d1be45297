#include "platform/process/ProgramSearch.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace qvl::process {

namespace {

std::string SearchFolders() {
  if (const char* path = std::getenv("PATH")) return path;
  std::string folders(::confstr(_CS_PATH, nullptr, 0), '\0');
  if (folders.empty()) return {};
  ::confstr(_CS_PATH, folders.data(), folders.size());
  folders.pop_back();  // the terminating zero
  return folders;
}

}  // namespace

std::optional<std::filesystem::path> FindProgramOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
  const std::string folders = SearchFolders();
  std::string_view rest = folders;
  while (true) {
    const auto colon = rest.find(':');
    const std::filesystem::path folder(rest.substr(0, colon));
    if (folder.is_absolute()) {
      const auto candidate = folder / name;
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace qvl::process
