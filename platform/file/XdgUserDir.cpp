/*
 * Looks up a desktop folder in the user's user-dirs.dirs file. Find locates the file from the
 * environment and runs each line through ParseLine; when no line gives a folder, it joins the
 * fallback to the home folder.
 */
#include "platform/file/XdgUserDir.h"

#include <cstdlib>
#include <fstream>

namespace qvl::file {

std::filesystem::path XdgUserDir::ParseLine(const std::string& line, const std::string& kind,
                                            const std::filesystem::path& home) {
  // The opening quote is part of the key, so an unquoted value does not match, nor does a line
  // starting with #.
  const std::string key = "XDG_" + kind + "_DIR=\"";
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, key.size(), key) != 0) return {};
  at += key.size();
  std::string value;
  bool closed = false;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '\\' && at + 1 < line.size()) {
      // A backslash keeps the next character as it is, so \" adds a quote without ending the
      // value.
      value += line[++at];
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      value += c;
    }
  }
  if (!closed) return {};
  const std::string homeRef = "$HOME";
  // The next character must be a slash or the end, so "$HOMEWORK/x" is not taken for the home
  // folder.
  if (value.compare(0, homeRef.size(), homeRef) == 0 &&
      (value.size() == homeRef.size() || value[homeRef.size()] == '/')) {
    if (home.empty()) return {};
    const std::string rest = value.substr(homeRef.size());
    // With "$HOME/Videos" the rest is "/Videos". Joining that as it stands would replace home, so
    // relative_path drops the leading slash.
    return rest.empty() ? home : home / std::filesystem::path(rest).relative_path();
  }
  // Only absolute paths count; anything else is what xdg-user-dir ignores too.
  if (value.empty() || value[0] != '/') return {};
  return std::filesystem::path(value).lexically_normal();
}

std::filesystem::path XdgUserDir::Find(const std::string& kind, const std::string& fallback) {
  const char* homeText = std::getenv("HOME");
  // A relative HOME counts as none.
  const std::filesystem::path home = homeText && *homeText == '/' ? std::filesystem::path(homeText) : std::filesystem::path();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path file;
  if (config && *config == '/') file = std::filesystem::path(config) / "user-dirs.dirs";
  else if (!home.empty()) file = home / ".config" / "user-dirs.dirs";
  std::filesystem::path found;
  if (!file.empty()) {
    // A file that cannot be opened yields no lines, which leads to the fallback.
    std::ifstream in(file);
    // The last line for the kind holds, as the shell that sources the file would have it.
    for (std::string line; std::getline(in, line);)
      if (auto folder = ParseLine(line, kind, home); !folder.empty()) found = folder;
  }
  if (!found.empty()) return found;
  if (home.empty()) return {};
  return home / fallback;
}

}  // namespace qvl::file
