#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qvl::process {

// The executable a bare program name stands for: the first regular, executable file of that
// name in the absolute folders of PATH (the system's default folders when PATH is not set).
// Empty and relative entries, which would mean the current folder, are passed over. Nothing
// for a name with a slash or one that is not found.
std::optional<std::filesystem::path> FindProgramOnPath(const std::string& name);

}  // namespace qvl::process
