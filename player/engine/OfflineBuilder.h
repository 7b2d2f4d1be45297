#pragma once

#include "player/engine/IBaseBuilder.h"

namespace dsp {

// A local file: the Windows Media reader first, then the file reader with the splitters.
class OfflineBuilder : public IBaseBuilder {
 public:
  using IBaseBuilder::IBaseBuilder;
  ~OfflineBuilder() override = default;

 protected:
  bool build(const PlayerWindow& window, unsigned message, const std::wstring& address) override;
  bool onLoop(const PlayerWindow& window, unsigned message, const std::wstring& address) override;

 private:
  bool endReported = false;
};

}  // namespace dsp
