#pragma once

#include <atomic>
#include <cstddef>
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
// the stream.
class MmshStandIn {
public:
  struct Options {
    std::optional<std::size_t> cutAfterPackets;    // close mid-stream, no "$E"
    std::optional<std::size_t> stallAfterPackets;  // then wait stallMs (-1: until the server stops)
    int stallMs = -1;
    int status = 200;
  };

  MmshStandIn(TestHttpServer& server, const std::string& path, AsfParts parts, Options options);

  int StreamRequests() const { return streams_; }
  int DescribeRequests() const { return describes_; }

private:
  AsfParts parts_;
  Options options_;
  std::atomic<int> streams_{0};
  std::atomic<int> describes_{0};
};

}  // namespace qvl::testing
