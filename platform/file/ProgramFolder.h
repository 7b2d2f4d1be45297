#pragma once

#include <filesystem>
#include <string>

namespace qvl::file {

// Where a program keeps its files: settings, logs, snapshots and downloads go to `folder`; skins
// and other read-only resources are read from `resources`, the executable's own folder.
struct ProgramFolder {
  std::filesystem::path folder;
  std::filesystem::path resources;

  // Whether the user's files are kept beside the program (a copy of the build's folder, the
  // portable form) rather than in the user's own folders (the installed form).
  bool BesideProgram() const { return folder == resources; }

  // The file `cmake --install` puts beside each installed program. An installed copy keeps its
  // users' files in their own folders even where its tree is writable (~/.local, or run by root).
  static constexpr const char* kInstalledMarker = "INSTALLED";

  // The executable's folder when it is writable and not an installed tree (a copy unpacked by
  // the user, as on Windows, or the build's); otherwise $XDG_CONFIG_HOME/<program>, by default
  // ~/.config/<program>, created when missing.
  static ProgramFolder Find(const std::string& program);
  // The same choice for a given executable folder (tests and callers that know it).
  static ProgramFolder ForExecutableFolder(const std::filesystem::path& executableFolder,
                                           const std::string& program);
  // The folder of the running executable (/proc/self/exe); empty when it cannot be read.
  static std::filesystem::path ExecutableFolder();
  // Whether the folder holds the installed tree's marker.
  static bool IsInstalledTree(const std::filesystem::path& executableFolder);
  // $XDG_CONFIG_HOME/<program>, or $HOME/.config/<program>; empty when neither is set.
  static std::filesystem::path ConfigFolder(const std::string& program);
};

}  // namespace qvl::file
