#pragma once

#include <memory>
#include <string>

#include "player/engine/IBaseSource.h"
#include "player/engine/WMASFReaderFilter.h"

namespace dsp {

// A Windows Media stream through the ASF reader filter ("WMASF Reader"), with its buffering
// progress and statistics for the status display. Container 2 always.
class WMASFSource : public IBaseSource {
 public:
  explicit WMASFSource(std::wstring userAgent = L"NSPlayer/12.00", int timeoutMs = 10000);
  ~WMASFSource() override;

  qvl::media::Filter* getFilter() const override { return filter.get(); }
  void release() override;
  bool create(qvl::media::FilterGraph* graph, const std::wstring& address) override;
  bool getBufferProgress(int& percent) override;
  // Bandwidth / 1000.
  bool getBitrate(int& kbps) override;
  bool getPacketCount(int& count) override;
  bool stopBuffering() override;
  bool preroll() override;
  int getType() override { return 2; }

  const std::shared_ptr<WMASFReaderFilter>& readerFilter() const { return filter; }

 private:
  std::shared_ptr<WMASFReaderFilter> filter;
  WMASFReaderFilter* advanced = nullptr;
  std::wstring userAgent;
  int timeoutMs;
};

}  // namespace dsp
