#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace dsp {

// Container numbers a source reports.
inline constexpr int kContainerOther = 0;
inline constexpr int kContainerOpenFailed = 1;  // no HTTP response
inline constexpr int kContainerAsf = 2;
inline constexpr int kContainerFlv = 3;
inline constexpr int kContainerMatroska = 4;  // or WebM: the EBML signature

// How many bytes of a stream are looked at, and where the ASF header may start at the latest.
inline constexpr std::size_t kDetectionBytes = 1024;
inline constexpr std::size_t kAsfLatestOffset = 1008;

// A local file by its first 4 bytes: FLV or Matroska, else other.
int fileContainerType(const std::vector<std::uint8_t>& head);
// Other when the file cannot be read; the file is still played, rendered generically.
int fileContainerType(const std::filesystem::path& path);

// The first bytes of an HTTP stream: FLV, Matroska, an ASF header anywhere up to offset 1008,
// else other. Only the first kDetectionBytes count.
int streamContainerType(const std::vector<std::uint8_t>& head);

}  // namespace dsp
