/*
 * Puts a memory-backed HTTP reader into the graph and keeps it only when the stream turns out to
 * be FLV. A successful create publishes the reader, and getBitrate depends on it: without one it
 * reports failure. The loader is stopped before a new create replaces the filter and again on
 * destruction.
 */
#include "player/engine/URLBufferSource.h"

#include "player/engine/ContainerDetection.h"
#include "player/engine/MediaTimer.h"

namespace dsp {

URLBufferSource::URLBufferSource(std::wstring agent, int timeout)
    : userAgent(std::move(agent)), timeoutMs(timeout) {}

URLBufferSource::~URLBufferSource() {
  // The loader's worker must not outlive the source that started it.
  if (filter) filter->loader().stop();
}

void URLBufferSource::release() {
  filter.reset();
  reader.reset();
}

bool URLBufferSource::create(qvl::media::FilterGraph* graph, const std::wstring& address) {
  if (graph == nullptr) return false;
  type = 0;
  bitrate = 0;
  lastAvailable = 0;
  lastTime = 0;
  timedOut = false;
  if (filter) filter->loader().stop();
  reader.reset();
  filter = std::make_shared<MemSourceFilter>();
  if (!qvl::media::Succeeded(graph->AddFilter(filter, "URL Buffer Reader"))) {
    graph->RemoveFilter(*filter);
    filter.reset();
    return false;
  }
  const bool opened = filter->open(address, userAgent, timeoutMs);
  // Stored before the verdict, so getType still tells which container was found when create fails.
  type = filter->containerType();
  if (opened && type == kContainerFlv) {
    reader = filter->reader();
    return true;
  }
  timedOut = filter->reader()->timedOut();
  filter->loader().stop();
  graph->RemoveFilter(*filter);
  return false;
}

bool URLBufferSource::getBitrate(int& kbps) {
  if (!reader) return false;
  const std::uint32_t now = tickSource ? tickSource() : utl::TimeGetTime();
  // The unsigned difference survives the tick's wrap: from 0xFFFFFF00 to 0x300 is 1024 ms, enough
  // for a new measurement.
  if (now - lastTime < 1001) {
    kbps = bitrate;
    return true;
  }
  std::int64_t total = 0, available = 0;
  const bool ok = qvl::media::Succeeded(reader->Length(total, available));
  if (available < 0) {
    bitrate = 0;
    kbps = 0;
    return true;
  }
  // Bytes per second first, then kilobits: 250000 new bytes in 2000 ms give 125000 bytes/s, so
  // 1000 kbit/s.
  bitrate = static_cast<int>(static_cast<double>(available - lastAvailable) * 1000.0 / static_cast<double>(now - lastTime) *
                             8.0 / 1000.0);
  lastTime = now;
  lastAvailable = available;
  kbps = bitrate;
  return ok;
}

bool URLBufferSource::stopBuffering() {
  if (!filter) return false;
  filter->loader().stop();
  return true;
}

}  // namespace dsp
