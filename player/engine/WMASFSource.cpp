/*
 * Wraps the ASF reader filter as a source the engine can create, query and release. Create builds
 * and loads the filter, and the queries pass through to it, turning its result codes into true or
 * false. Without a loaded filter the queries return false and leave their output untouched.
 */
#include "player/engine/WMASFSource.h"

namespace dsp {

WMASFSource::WMASFSource(std::wstring agent, int timeout) : userAgent(std::move(agent)), timeoutMs(timeout) {}

WMASFSource::~WMASFSource() = default;

// The plain pointer refers to the filter held beside it, so both are cleared together.
void WMASFSource::release() {
  filter.reset();
  advanced = nullptr;
}

bool WMASFSource::create(qvl::media::FilterGraph* graph, const std::wstring& address) {
  if (graph == nullptr) return false;
  release();
  auto made = std::make_shared<WMASFReaderFilter>(userAgent, timeoutMs);
  if (!qvl::media::Succeeded(graph->AddFilter(made, "WMASF Reader"))) return false;
  if (!qvl::media::Succeeded(made->Load(address))) {
    graph->RemoveFilter(*made);
    return false;
  }
  // Published only after the filter has joined the graph and loaded, so a failed create leaves the
  // source empty.
  filter = made;
  advanced = filter.get();
  return true;
}

bool WMASFSource::getBufferProgress(int& percent) {
  if (advanced == nullptr) return false;
  std::uint32_t value = 0;
  std::uint64_t time = 0;
  if (!qvl::media::Succeeded(advanced->GetBufferProgress(value, time))) return false;
  percent = static_cast<int>(value);
  return true;
}

bool WMASFSource::getBitrate(int& kbps) {
  if (advanced == nullptr) return false;
  WMASFReaderFilter::Statistics statistics;
  if (!qvl::media::Succeeded(advanced->GetStatistics(statistics))) return false;
  // Whole kilobits, with the remainder dropped: 1999 bit/s shows as 1.
  kbps = statistics.bandwidth / 1000;
  return true;
}

bool WMASFSource::getPacketCount(int& count) {
  if (advanced == nullptr) return false;
  WMASFReaderFilter::Statistics statistics;
  if (!qvl::media::Succeeded(advanced->GetStatistics(statistics))) return false;
  count = statistics.packetsReceived;
  return true;
}

bool WMASFSource::stopBuffering() { return advanced != nullptr && qvl::media::Succeeded(advanced->StopBuffering()); }

bool WMASFSource::preroll() { return advanced != nullptr && qvl::media::Succeeded(advanced->Preroll(0, 0, 1.0f)); }

}  // namespace dsp
