#pragma once

#include <cstdint>
#include <string>

namespace network {

// One channel record of the node's viewxml report, attribute texts as the node wrote them.
struct ChannelInfo {
  struct Relay {
    std::wstring listeners;
    std::wstring relays;
    std::wstring hosts;
    std::wstring status;
    std::wstring firewalled;
  };
  struct Track {
    std::wstring title;
    std::wstring artist;
    std::wstring album;
    std::wstring genre;
    std::wstring contact;
  };
  // Derived from the texts; the two combined texts are filled by the channel manager.
  struct Numbers {
    std::int32_t bitrateKbps = 0;
    std::int32_t listenerCount = 0;
    std::int32_t relayCount = 0;
    std::wstring genreDesc;
    std::wstring trackText;
  };

  std::wstring name;
  std::wstring id;
  std::wstring bitrate;
  std::wstring type;
  std::wstring genre;
  std::wstring desc;
  std::wstring url;
  std::wstring uptime;
  std::wstring comment;
  std::wstring skips;
  std::wstring age;
  std::wstring bcflags;
  Relay relay;
  Track track;
  Numbers numbers;
};

}  // namespace network
