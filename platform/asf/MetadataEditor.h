#pragma once

#include <filesystem>
#include <memory>

#include "platform/asf/HeaderInfo.h"

namespace qvl::asf {

// Edits the header of a finished ASF file. Flush writes the new header and the file's data into
// a temporary file beside it and renames that over the file, so a failure leaves the old file.
class MetadataEditor {
public:
  static std::shared_ptr<MetadataEditor> Create() { return std::shared_ptr<MetadataEditor>(new MetadataEditor()); }

  HResult Open(const std::filesystem::path& path);
  std::shared_ptr<HeaderInfo> Header() const { return header_; }
  HResult Flush();
  HResult Close();

private:
  MetadataEditor() = default;

  std::filesystem::path path_;
  std::uint64_t oldHeaderSize_ = 0;
  std::shared_ptr<HeaderInfo> header_;
};

}  // namespace qvl::asf
