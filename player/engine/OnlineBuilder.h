#pragma once

#include <cstdint>

#include "player/engine/IBaseBuilder.h"

namespace dsp {

// A stream address: an FLV stream through the memory source, else the Windows Media reader.
// Rebuilds after an abort, a completion or a stalled Windows Media stream.
class OnlineBuilder : public IBaseBuilder {
 public:
  using IBaseBuilder::IBaseBuilder;
  ~OnlineBuilder() override = default;

  bool pause() override { return false; }
  bool togglePause() override { return false; }
  bool seek(std::int64_t) override { return false; }
  bool getBufferProgress(int& percent) override;

  int getRebuildCount() const { return rebuildCount; }

 protected:
  bool build(const PlayerWindow& window, unsigned message, const std::wstring& address) override;
  bool onPrepare(const PlayerWindow& window, unsigned message, const std::wstring& address) override;
  bool onBufferEnter(const PlayerWindow& window, unsigned message, const std::wstring& address, std::intptr_t param1,
                     std::intptr_t param2) override;
  bool onBufferExit(const PlayerWindow& window, unsigned message, const std::wstring& address, std::intptr_t param1,
                    std::intptr_t param2) override;
  bool onLoop(const PlayerWindow& window, unsigned message, const std::wstring& address) override;
  bool onAbort(const PlayerWindow& window, unsigned message, const std::wstring& address, std::intptr_t param1,
               std::intptr_t param2) override;
  bool onComplete(const PlayerWindow& window, unsigned message, const std::wstring& address, std::intptr_t param1,
                  std::intptr_t param2) override;
  bool onRebuild(const PlayerWindow& window, unsigned message, const std::wstring& address) override;
  virtual bool rebuild(const PlayerWindow& window, unsigned message, const std::wstring& address);

  // Steps 2 to 6 of a rebuild: countdown, teardown, a new graph.
  bool restart(const PlayerWindow& window, unsigned message, const std::wstring& address);
  // The FLV splitter's loop reasons.
  static bool isLoopReason(std::intptr_t reason) { return reason == 7 || reason == 8; }

  bool buffering = false;
  int bufferCount = 0;
  std::uint32_t packetTime = 0;
  std::uint32_t packetCount = 0;
  std::uint32_t frameTime = 0;
  int framesDrawn = 0;
  int framesDropped = 0;
  int rebuildCount = 0;
  std::wstring reason;
};

}  // namespace dsp
