#include "testing/asf/MmshStandIn.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace qvl::testing {
namespace {

bool WantsStream(const httplib::Request& req) {
  auto range = req.headers.equal_range("Pragma");
  for (auto it = range.first; it != range.second; ++it) {
    std::string v = it->second;
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    if (v.find("stream-switch-count=") != std::string::npos || v.find("xplaystrm=1") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

MmshStandIn::MmshStandIn(TestHttpServer& server, const std::string& path, AsfParts parts, Options options)
    : state_(std::make_shared<State>()) {
  state_->parts = std::move(parts);
  state_->options = options;
  if (!options.playlistPath.empty()) {
    server.SetHandler(options.playlistPath, [path, &server](const httplib::Request& req, httplib::Response& res) {
      // The link repeats the Host the client used, so a client that came by another name is sent
      // back to that name.
      const std::string host = req.has_header("Host") ? req.get_header_value("Host") : server.HostPort();
      res.set_header("Server", "PeerCast/0.1218 (YT50)");
      res.set_header("Cache-Control", "private");
      res.set_content("<ASX Version=\"3.0\">\r\n<ENTRY>\r\n<REF href=\"http://" + host + path +
                          "?auth=8c7935f962e9a14eea07f16127593c42\" />\r\n</ENTRY>\r\n</ASX>\r\n",
                      "video/x-ms-asf");
    });
  }
  server.SetHandler(path, [state = state_, &server](const httplib::Request& req, httplib::Response& res) {
    const AsfParts& asf = state->parts;
    const Options& setup = state->options;
    res.status = setup.status;
    // Any other status ends here, before either counter moves.
    if (setup.status != 200) return;
    res.set_header("Server", "Rex/9.0.0.2980");
    res.set_header("Cache-Control", "no-cache");
    res.set_header("Pragma", "no-cache");
    res.set_header("Pragma", "client-id=3587303426");
    res.set_header("Pragma", "features=\"broadcast, playlist\"");
    if (!WantsStream(req)) {
      ++state->describes;
      res.set_header("Connection", "Keep-Alive");
      // The header goes as one "$H" chunk here too, which real clients (ffmpeg's mmsh) expect.
      std::vector<std::uint8_t> chunk;
      AppendChunk(chunk, 0x4824, 0, asf.header);
      res.set_content(std::string(chunk.begin(), chunk.end()), "application/vnd.ms.wms-hdr.asfv1");
      return;
    }
    // A refused request is counted too. With servings 1 the first request is streamed and the
    // second gets 503, after which StreamRequests() gives 2.
    if (setup.servings && state->streams >= *setup.servings) {
      ++state->streams;
      res.status = 503;
      return;
    }
    ++state->streams;
    // The provider is called again and again after this handler has returned, so its position
    // lives on the heap. Each request makes its own pair, and two listeners do not move each other
    // on.
    auto sent = std::make_shared<std::size_t>(setup.startAtPacket);
    auto headerSent = std::make_shared<bool>(false);
    res.set_content_provider(
        "application/x-mms-framed", [state, &server, sent, headerSent](std::size_t, httplib::DataSink& sink) {
          const AsfParts& asf = state->parts;
          const Options& setup = state->options;
          std::vector<std::uint8_t> out;
          std::size_t& n = *sent;
          if (!*headerSent) {
            AppendChunk(out, 0x4824, 0, asf.header);
            *headerSent = true;
          }
          // The limit is compared with the packet's index, not with the number sent: starting at 5
          // with a cut after 8, packets 5, 6 and 7 go out whole, then half of packet 8.
          if (setup.cutAfterPackets && n >= *setup.cutAfterPackets) {
            // Half a chunk, then the connection goes.
            std::vector<std::uint8_t> half;
            if (n < asf.packets.size()) AppendChunk(half, 0x4424, static_cast<std::uint32_t>(n), asf.packets[n]);
            sink.write(reinterpret_cast<const char*>(half.data()), half.size() / 2);
            return false;
          }
          // Equality makes the stall happen once, since n moves on with the packet sent after it.
          // A limit equal to the packet count stalls just before the end chunk.
          if (setup.stallAfterPackets && n == *setup.stallAfterPackets) {
            if (!server.Wait(setup.stallMs)) return false;
          }
          if (n < asf.packets.size()) {
            AppendChunk(out, 0x4424, static_cast<std::uint32_t>(n), asf.packets[n]);
            ++n;
            return sink.write(reinterpret_cast<const char*>(out.data()), out.size());
          }
          AppendChunk(out, 0x4524, static_cast<std::uint32_t>(n), {});
          sink.write(reinterpret_cast<const char*>(out.data()), out.size());
          sink.done();
          return true;
        });
  });
}

}  // namespace qvl::testing
