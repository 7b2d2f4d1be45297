#pragma once

#include <memory>
#include <string>

#include "platform/media/Filter.h"
#include "platform/media/FilterGraph.h"

namespace dsp {

// A source component the builders put into a graph: it makes its filter, tells the container it
// found and reports buffering figures for the status display.
class IBaseSource {
 public:
  virtual ~IBaseSource() = default;
  virtual qvl::media::Filter* getFilter() const = 0;
  // Forget the held filter without touching the graph.
  virtual void release() = 0;
  // True when the filter is in the graph and ready to connect; on failure it is not left there.
  virtual bool create(qvl::media::FilterGraph* graph, const std::wstring& address) = 0;
  virtual bool getBufferProgress(int& percent) = 0;
  virtual bool getBitrate(int& kbps) = 0;
  virtual bool getPacketCount(int& /*count*/) { return false; }
  virtual bool stopBuffering() { return false; }
  virtual bool preroll() { return false; }
  virtual bool isTimeout() { return false; }
  virtual int getType() { return 0; }
};

}  // namespace dsp
