// The node's /admin?cmd=viewxml report as the player reads it: the played channel's record
// taken out of it.
#include <string>

#include "fuzz/FuzzInput.h"
#include "player/engine/PeerCast.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const network::PeerCast channel(L"http://127.0.0.1:7144/pls/C4563F11FB63DAC1474E3D95570D570A?tip=x");
  network::ChannelInfo info;
  channel.ReadChannelInfo(std::string(qvl::fuzz::Text(data, size)), info);
  return 0;
}
