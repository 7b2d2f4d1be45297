/*
 * Builds index.txt bodies for tests from lines whose fields are joined by "<>". GeneratedBody
 * draws batches from GeneratedLines, which feeds ChannelLine from a small seeded generator, and
 * Join ends ready lines in the same way. Field texts go in as given, so callers escape HTML
 * themselves; only the name is written a second time, URL-encoded, near the end of the line.
 * Nothing is kept between calls.
 */
#include "testing/yp/YpIndex.h"

#include <cstdio>

namespace qvl::testing {
namespace {

std::string UrlEncode(const std::string& text) {
  std::string out;
  // The unsigned type matters for UTF-8: byte 0xE4 gives "%E4", while a negative char would print
  // as FFFFFFE4 and be cut to "%FF" by the four-byte buffer.
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
        c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> YpIndex::RealLines() {
  return {
      "予定地<>97968780D09CC97BB98D4A2BF221EDE7<>127.0.0.1:7144<>http://www.example.com/<>プログラミング<>"
      "peercastをいじる - &lt;Free&gt;<>-1<>-1<>428<>FLV<><><><><>%E4%BA%88%E5%AE%9A%E5%9C%B0<>1:14<>"
      "click<><>1",
      "予定地<>AE91BBC0A36C2F8C73DA9556860D7890<>218.45.166.124:7144<>"
      "http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/<>プログラミング<>Ruby - &lt;Free&gt;<>"
      "-1<>-1<>497<>WMV<><><><><>%E4%BA%88%E5%AE%9A%E5%9C%B0<>0:34<>click<><>0",
  };
}

// The text lands in the sixth field, where a channel has its description; the third and fifth
// fields stay empty.
std::string YpIndex::NoticeLine(const std::string& name, const std::string& text) {
  return name + "<>00000000000000000000000000000000<><>http://yp.example.com/<><>" + text +
         "<>-9<>-9<>0<>RAW<><><><><>" + UrlEncode(name) + "<>00:00<>click<><>0";
}

std::string YpIndex::ChannelLine(const std::string& name, const std::string& id, const std::string& tip,
                                 const std::string& genre, const std::string& desc, int listeners,
                                 int relays, int bitrate, const std::string& type,
                                 const std::string& uptime) {
  return name + "<>" + id + "<>" + tip + "<>http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/<>" +
         genre + "<>" + desc + "<>" + std::to_string(listeners) + "<>" + std::to_string(relays) + "<>" +
         std::to_string(bitrate) + "<>" + type + "<><><><><>" + UrlEncode(name) + "<>" + uptime +
         "<>click<><>0";
}

std::vector<std::string> YpIndex::GeneratedLines(std::size_t count, unsigned seed) {
  static const char* const genres[] = {"ゲーム", "プログラミング", "雑談", "音楽", "game"};
  static const char* const types[] = {"FLV", "WMV", "MKV"};
  std::vector<std::string> lines;
  lines.reserve(count);
  unsigned state = seed * 2654435761u + 12345u;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after few steps, so they are dropped; 24 bits
    // remain.
    return state >> 8;
  };
  for (std::size_t i = 0; i < count; ++i) {
    char id[33];
    // The index in front and the seed at the end keep ids distinct within a batch and between
    // batches, whatever the drawn middle is.
    std::snprintf(id, sizeof id, "%08X%08X%08X%08X", static_cast<unsigned>(i), next(), next(), seed);
    // One draw feeds all the remaining fields. With r = 1234 the line gets "#234", the tip
    // "44.210.1.…", uptime "4:44", genre "game", 33 listeners, 1 relay, bitrate 1534 and type
    // "WMV".
    const unsigned r = next();
    const std::string name = "配信者" + std::to_string(i) + " ch" + std::to_string(seed);
    const std::string desc = "今日も配信 &lt;Free&gt; &amp; 雑談 #" + std::to_string(r % 1000);
    const std::string tip = std::to_string(10 + r % 200) + "." + std::to_string(r % 256) + ".1." +
                            std::to_string(i % 256) + ":7144";
    const std::string uptime = std::to_string(r % 30) + ":" + std::to_string(10 + r % 50);
    lines.push_back(ChannelLine(name, id, tip, genres[r % 5], desc, static_cast<int>(r % 50) - 1,
                                static_cast<int>(r % 7) - 1, 300 + static_cast<int>(r % 1700), types[r % 3],
                                uptime));
  }
  return lines;
}

// The batch number is the seed, so names and ids do not repeat between batches. The size is
// checked after a whole line with its break, so the body is never cut inside a line and passes
// bytes by less than one line; 0 bytes gives an empty body.
std::string YpIndex::GeneratedBody(std::size_t bytes, LineEnd end) {
  std::string body;
  std::size_t batch = 1;
  while (body.size() < bytes) {
    for (const auto& line : GeneratedLines(500, static_cast<unsigned>(batch++))) {
      body += line;
      body += end == LineEnd::CrLf ? "\r\n" : "\n";
      if (body.size() >= bytes) break;
    }
  }
  return body;
}

std::string YpIndex::Join(const std::vector<std::string>& lines, LineEnd end) {
  std::string body;
  for (const auto& line : lines) {
    body += line;
    body += end == LineEnd::CrLf ? "\r\n" : "\n";
  }
  return body;
}

}  // namespace qvl::testing
