#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvl::http {

// Decompresses a whole gzip stream (one or more members) into out. False on a format error,
// a stream cut before its end, or more than maxOut decompressed bytes; out is then unspecified.
bool GunzipBytes(std::string_view in, std::string& out, std::size_t maxOut);

// One gzip member of in, packed for speed (members written one after another read back as one
// stream).
std::string GzipBytes(std::string_view in);

}  // namespace qvl::http
