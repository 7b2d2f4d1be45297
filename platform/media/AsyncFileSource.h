#pragma once

#include <filesystem>
#include <memory>

#include "platform/media/FileAsyncReader.h"
#include "platform/media/Filter.h"

namespace qvl::media {

// The file source of the graph ("Async Reader"): one output pin of the plain stream type that
// hands a pull-mode reader over the loaded file to the splitter behind it.
class AsyncFileSource : public Filter {
 public:
  AsyncFileSource();

  // kFail when the file cannot be read; kWrongState once connected.
  HResult Load(const std::filesystem::path& path);
  const std::filesystem::path& FileName() const { return path_; }
  OutputPin& Output() { return *output_; }

  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  std::shared_ptr<AsyncReader> GetAsyncReader(const OutputPin& pin) const override;

 private:
  OutputPin* output_ = nullptr;
  std::shared_ptr<FileAsyncReader> reader_;
  std::filesystem::path path_;
};

}  // namespace qvl::media
