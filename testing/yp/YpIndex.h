#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvl::testing {

// index.txt bodies as yellow pages serve them (UTF-8, 19 fields split by "<>").
class YpIndex {
public:
  enum class LineEnd { CrLf, Lf };

  // Two lines taken from real YPs (HTML-escaped descriptions, URL-encoded names, "click").
  static std::vector<std::string> RealLines();
  // A YP notice line: ID of 32 zeros, counts -9, type RAW.
  static std::string NoticeLine(const std::string& name, const std::string& text);
  // A channel line with the given fields; the rest as a YP4G YP writes them.
  static std::string ChannelLine(const std::string& name, const std::string& id, const std::string& tip,
                                 const std::string& genre, const std::string& desc, int listeners,
                                 int relays, int bitrate, const std::string& type,
                                 const std::string& uptime);
  // count distinct channels with plausible texts (names with Japanese, escaped descriptions).
  static std::vector<std::string> GeneratedLines(std::size_t count, unsigned seed = 1);
  // Lines generated until the body reaches about bytes.
  static std::string GeneratedBody(std::size_t bytes, LineEnd end = LineEnd::Lf);

  static std::string Join(const std::vector<std::string>& lines, LineEnd end);
};

}  // namespace qvl::testing
