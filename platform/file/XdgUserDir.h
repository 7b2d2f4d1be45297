#pragma once

#include <filesystem>
#include <string>

namespace qvl::file {

// The user's own folders as the desktop names them (xdg-user-dirs: ~/ビデオ on a Japanese desktop,
// ~/Videos on an English one), read from $XDG_CONFIG_HOME/user-dirs.dirs (by default
// ~/.config/user-dirs.dirs) as xdg-user-dir reads it.
class XdgUserDir {
public:
  // kind: "VIDEOS", "PICTURES", ... The folder the file names for XDG_<kind>_DIR, else
  // $HOME/<fallback>; empty without a home.
  static std::filesystem::path Find(const std::string& kind, const std::string& fallback);
  // The value of one line of the file for XDG_<kind>_DIR ("$HOME/..." or an absolute path in
  // double quotes, with \-escapes); empty when the line is another or not of that form.
  static std::filesystem::path ParseLine(const std::string& line, const std::string& kind, const std::filesystem::path& home);
};

}  // namespace qvl::file
