#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Filter.h"
#include "player/engine/MemAsyncReader.h"

namespace dsp {

// The source filter of a network stream ("URL Buffer Reader"): one "Output" pin that hands the
// memory reader over the HTTP loader to a pull-mode splitter. Connecting switches the loader to
// consuming mode; a peer that never asks for the reader is refused.
class MemSourceFilter : public qvl::media::Filter {
 public:
  MemSourceFilter();
  ~MemSourceFilter() override;

  // Starts the loader and decides the container from the first bytes. False when no response
  // came (container 1) or 15 bytes or fewer did (container 0).
  bool open(const std::wstring& address, const std::wstring& userAgent, int timeoutMs);
  int containerType() const { return containerType_.load(); }

  qvl::media::OutputPin& output() { return *output_; }
  const std::shared_ptr<MemAsyncReader>& reader() const { return reader_; }
  AsyncBufferingLoader& loader() { return reader_->loader(); }

  std::vector<qvl::media::MediaType> PinMediaTypes(const qvl::media::Pin& pin) const override;
  qvl::media::HResult CheckMediaType(const qvl::media::Pin& pin, const qvl::media::MediaType& type) const override;
  qvl::media::HResult CompleteConnect(qvl::media::Pin& pin, qvl::media::Pin& peer) override;
  void BreakConnect(qvl::media::Pin& pin) override;
  std::shared_ptr<qvl::media::AsyncReader> GetAsyncReader(const qvl::media::OutputPin& pin) const override;

 private:
  qvl::media::OutputPin* output_ = nullptr;
  std::shared_ptr<MemAsyncReader> reader_;
  std::vector<qvl::media::MediaType> mediaTypes;
  mutable std::atomic<bool> readerQueried{false};
  std::atomic<int> containerType_{0};
};

}  // namespace dsp
