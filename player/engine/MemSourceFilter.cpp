/*
 * Offers a network stream on one output pin. open starts the loader, peeks at the first bytes and
 * replaces the plain stream type with those detected, so it belongs before the connection. The
 * splitter's type is then checked against that list, and it must fetch the reader before
 * CompleteConnect accepts it.
 */
#include "player/engine/MemSourceFilter.h"

#include "player/engine/CheckBytes.h"
#include "player/engine/ContainerDetection.h"

namespace dsp {

using namespace qvl::media;

MemSourceFilter::MemSourceFilter() : Filter("MemSourceFilter"), reader_(std::make_shared<MemAsyncReader>()) {
  output_ = &AddOutputPin("Output");
  MediaType plain = MediaType::Stream();
  plain.fixedSizeSamples = true;
  plain.sampleSize = 1;
  mediaTypes = {plain};
}

// The reader is shared and can outlive the filter, so the download is ended here and not left to
// the reader's destruction.
MemSourceFilter::~MemSourceFilter() { reader_->loader().stop(); }

bool MemSourceFilter::open(const std::wstring& address, const std::wstring& userAgent, int timeoutMs) {
  AsyncBufferingLoader& loader = reader_->loader();
  if (!loader.start(address, userAgent, timeoutMs)) {
    containerType_ = kContainerOpenFailed;
    loader.stop();
    return false;
  }
  std::vector<std::uint8_t> head(kDetectionBytes, 0);
  // Peeking leaves the bytes in the loader for the splitter; when fewer arrive than asked,
  // detection sees zeros behind them.
  const std::size_t got = loader.peek(head.data(), head.size());
  if (got <= 15) {
    containerType_ = kContainerOther;
    loader.stop();
    return false;
  }
  containerType_ = streamContainerType(head);
  mediaTypes = streamPinTypes(head);
  for (MediaType& type : mediaTypes) {
    type.fixedSizeSamples = true;
    type.sampleSize = 1;
  }
  return true;
}

std::vector<MediaType> MemSourceFilter::PinMediaTypes(const Pin& pin) const {
  if (&pin != output_) return {};
  return mediaTypes;
}

HResult MemSourceFilter::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin != output_) return kInvalidMediaType;
  for (const MediaType& offered : mediaTypes) {
    // A type without a subtype matches on the major type alone.
    if (type.major == offered.major && (type.sub == subtype::kNone || type.sub == offered.sub)) return kOk;
  }
  return kInvalidMediaType;
}

std::shared_ptr<AsyncReader> MemSourceFilter::GetAsyncReader(const OutputPin& pin) const {
  if (&pin != output_) return nullptr;
  readerQueried = true;
  return reader_;
}

HResult MemSourceFilter::CompleteConnect(Pin& pin, Pin& peer) {
  (void)peer;
  if (&pin != output_) return kOk;
  // A push-mode peer would never read: refuse it.
  if (!readerQueried.load()) return kFail;
  reader_->loader().setConsuming();
  return kOk;
}

void MemSourceFilter::BreakConnect(Pin& pin) {
  // The next peer has to ask for the reader itself; the loader stays in consuming mode.
  if (&pin == output_) readerQueried = false;
}

}  // namespace dsp
