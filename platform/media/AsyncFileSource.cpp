/*
 * Offers a loaded file to a downstream filter through one output pin, as a pull-mode reader
 * instead of pushed samples. Load has to succeed before the pin offers or accepts a type.
 */
#include "platform/media/AsyncFileSource.h"

namespace qvl::media {

AsyncFileSource::AsyncFileSource() : Filter("AsyncFileSource") { output_ = &AddOutputPin("Output"); }

HResult AsyncFileSource::Load(const std::filesystem::path& path) {
  if (output_->IsConnected()) return kWrongState;
  // Opened aside first, so a failed Load keeps the earlier reader and path.
  auto reader = std::make_shared<FileAsyncReader>();
  const HResult hr = reader->Open(path);
  if (Failed(hr)) return hr;
  reader_ = std::move(reader);
  path_ = path;
  return kOk;
}

std::vector<MediaType> AsyncFileSource::PinMediaTypes(const Pin& pin) const {
  if (&pin != output_ || !reader_) return {};
  return {MediaType::Stream()};
}

HResult AsyncFileSource::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin != output_ || !reader_) return kInvalidMediaType;
  return type.major == MajorType::Stream ? kOk : kInvalidMediaType;
}

std::shared_ptr<AsyncReader> AsyncFileSource::GetAsyncReader(const OutputPin& pin) const {
  return &pin == output_ ? reader_ : nullptr;
}

}  // namespace qvl::media
