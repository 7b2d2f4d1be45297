#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "player/engine/IBaseSource.h"
#include "player/engine/MemSourceFilter.h"

namespace dsp {

// An HTTP stream through the memory source ("URL Buffer Reader"). Only FLV passes: any other
// container fails create, so the builder can try the Windows Media source.
class URLBufferSource : public IBaseSource {
 public:
  URLBufferSource(std::wstring userAgent, int timeoutMs);
  ~URLBufferSource() override;

  qvl::media::Filter* getFilter() const override { return filter.get(); }
  void release() override;
  bool create(qvl::media::FilterGraph* graph, const std::wstring& address) override;
  bool getBufferProgress(int& /*percent*/) override { return false; }
  // kbit/s from the growth of the received bytes, recomputed at most once a second.
  bool getBitrate(int& kbps) override;
  bool stopBuffering() override;
  bool isTimeout() override { return timedOut; }
  int getType() override { return type; }

  const std::shared_ptr<MemSourceFilter>& memFilter() const { return filter; }
  // The tick getBitrate measures with (timeGetTime by default).
  void setTickSource(std::uint32_t (*tick)()) { tickSource = tick; }

 private:
  std::shared_ptr<MemSourceFilter> filter;
  std::shared_ptr<MemAsyncReader> reader;
  int type = 0;
  int bitrate = 0;
  std::uint32_t lastTime = 0;
  std::int64_t lastAvailable = 0;
  bool timedOut = false;
  std::wstring userAgent;
  int timeoutMs;
  std::uint32_t (*tickSource)() = nullptr;
};

}  // namespace dsp
