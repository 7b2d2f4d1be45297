/*
 * Offers the asynchronous file reader as a source: create puts it into the graph and notes the
 * container type, and release gives up this object's share of the reader.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/media/AsyncFileSource.h"
#include "player/engine/IBaseSource.h"

namespace dsp {

// A local file through the asynchronous file reader.
class AsyncSource : public IBaseSource {
 public:
  // Null before the first successful create and after release.
  qvl::media::Filter* getFilter() const override { return filter.get(); }
  void release() override { filter.reset(); }
  bool create(qvl::media::FilterGraph* graph, const std::wstring& path) override;
  bool getBufferProgress(int& /*percent*/) override { return false; }
  bool getBitrate(int& /*kbps*/) override { return false; }
  int getType() override { return type; }

 private:
  std::shared_ptr<qvl::media::AsyncFileSource> filter;
  int type = 0;
};

}  // namespace dsp
