#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvl::file {

// Writes the bytes to a temporary file in the same folder, flushes it to disk and renames it over
// `path`, so a crash or a kill leaves either the old file or the new one, never a torn one.
// Returns false (and leaves any old file as it was) when anything fails; `error` gets the reason.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Renames a file that exists but does not parse to "<name>.bad" (replacing an older one), so
// saving defaults over it loses nothing the user could still recover.
bool KeepDamagedFile(const std::filesystem::path& path);

// Reads a whole file; nullopt when it cannot be opened or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = 64u << 20);

}  // namespace qvl::file
