#pragma once

#include "player/engine/OnlineBuilder.h"

namespace dsp {

// A channel of the local PeerCast node: the stream address from the node with retries, and on
// an abort, completion or stall a reconnect, bumping the channel when the splitter saw a loop.
class PeerCastBuilder : public OnlineBuilder {
 public:
  using OnlineBuilder::OnlineBuilder;
  ~PeerCastBuilder() override = default;

  // One connection attempt; the stream address on success.
  bool connect(const std::wstring& suffix, int timeoutMs, const std::wstring& address, std::wstring& streamUrl);
  bool reconnect(bool bump, const PlayerWindow& window, unsigned message, const std::wstring& address);

 protected:
  bool build(const PlayerWindow& window, unsigned message, const std::wstring& address) override;
  bool onAbort(const PlayerWindow& window, unsigned message, const std::wstring& address, std::intptr_t param1,
               std::intptr_t param2) override;
  bool onComplete(const PlayerWindow& window, unsigned message, const std::wstring& address, std::intptr_t param1,
                  std::intptr_t param2) override;
  bool onRebuild(const PlayerWindow& window, unsigned message, const std::wstring& address) override;
};

}  // namespace dsp
