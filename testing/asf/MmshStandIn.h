#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/asf/AsfFixture.h"
#include "testing/http/TestHttpServer.h"

namespace qvl::testing {

// Serves one Windows Media stream on a TestHttpServer path the way a PeerCast node does: a
// request whose Pragma asks for the stream (stream-switch-count or xPlayStrm=1) gets
// "application/x-mms-framed" and the chunks, any other gets the header alone
// ("application/vnd.ms.wms-hdr.asfv1", a describe, as one "$H" chunk). Switches cut or stall
// the stream, start it at a later packet (as a node starts a new listener at a recent packet,
// not at a key frame), end the channel after some streams, and answer the node's playlist.
class MmshStandIn {
public:
  struct Options {
    std::optional<std::size_t> cutAfterPackets;    // close mid-stream, no "$E"
    std::optional<std::size_t> stallAfterPackets;  // then wait stallMs (-1: until the server stops)
    int stallMs = -1;
    int status = 200;
    std::size_t startAtPacket = 0;
    // Stream requests answered; later ones get 503, as for a channel that went away.
    std::optional<int> servings;
    // Answered with the ASX playlist peercast-yt gives for a WMV channel, naming this stream.
    std::string playlistPath;
  };

  MmshStandIn(TestHttpServer& server, const std::string& path, AsfParts parts, Options options);

  int StreamRequests() const { return state_->streams; }
  int DescribeRequests() const { return state_->describes; }

private:
  // Shared with the server's handler: a reply still being sent when the stand-in goes (a client
  // that gave up early) keeps what it sends.
  struct State {
    AsfParts parts;
    Options options;
    std::atomic<int> streams{0};
    std::atomic<int> describes{0};
  };
  std::shared_ptr<State> state_;
};

}  // namespace qvl::testing
