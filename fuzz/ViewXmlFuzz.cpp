// The node's /admin?cmd=viewxml report: the relayed channels read from it.
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/RelayedChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<RelayedChannel> channels;
  ParseRelayedChannels(qvl::text::FromUtf8(qvl::fuzz::Text(data, size)), channels);
  return 0;
}
