#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The player's command line as a file manager gives it (Exec=qvlplayer %U): files come as
// file: addresses, several at once when several are opened. The first becomes its path, played
// here; when every argument is one, the others are each for a player of their own, as a player
// plays one thing. A file named relative to the folder the player was started in (from a
// terminal) becomes its whole path, so that the recent entry opens it again from anywhere. Any
// other command line (the recorder's address, name and contact) is left as it is.
struct DesktopLaunch {
  std::vector<std::string> arguments;  // argument 0 is the program
  std::vector<std::string> others;     // paths for further players

  static DesktopLaunch Read(const std::vector<std::string>& arguments, const std::filesystem::path& startFolder);
};
