/*
 * Loads the header of an ASF file for editing and writes it back by rebuilding the file. Open
 * reads and parses only the header object and remembers its size; callers then edit the shared
 * HeaderInfo. Flush joins a snapshot of it to the old file's bytes after that remembered size, so
 * edits reach the disk only through Flush.
 */
#include "platform/asf/MetadataEditor.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qvl::asf {
namespace {

struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

}  // namespace

HResult MetadataEditor::Open(const std::filesystem::path& path) {
  if (header_) return kInvalidState;
  File in{std::fopen(path.c_str(), "rb")};
  if (!in.f) return kFileOpen;
  // An ASF header object starts with 30 fixed bytes: GUID, 64-bit size, object count and two
  // reserved bytes.
  std::vector<std::uint8_t> head(30);
  if (std::fread(head.data(), 1, head.size(), in.f) != head.size()) return kInvalidData;
  std::uint64_t size = AsfHeader::HeaderObjectSize(head);
  std::error_code sizeError;
  const std::uint64_t fileSize = std::filesystem::file_size(path, sizeError);
  // The header's own size field is checked against the file before anything is made that big.
  if (size < 30 || size > (64u << 20) || sizeError || size > fileSize) return kInvalidData;
  std::vector<std::uint8_t> whole(size);
  std::copy(head.begin(), head.end(), whole.begin());
  if (std::fread(whole.data() + 30, 1, size - 30, in.f) != size - 30) return kInvalidData;
  head = std::move(whole);
  auto parsed = AsfHeader::Parse(head);
  if (!parsed) return kInvalidData;
  // Members are set only after parsing succeeds, so a failed Open can be tried again.
  path_ = path;
  oldHeaderSize_ = size;
  header_ = std::make_shared<HeaderInfo>(std::move(*parsed));
  return kOk;
}

HResult MetadataEditor::Flush() {
  if (!header_) return kInvalidState;
  std::error_code sizeError;
  std::uint64_t oldFileSize = std::filesystem::file_size(path_, sizeError);
  // Guards the subtraction below, which would wrap if the file had shrunk under its old header.
  if (sizeError || oldFileSize < oldHeaderSize_) return kFileOpen;
  AsfHeader edited = header_->Snapshot();
  // The header's size changes with the edit; its size of the whole file must follow.
  edited.file.fileSize = 0;
  // The first pass only measures. The file size is a fixed-width field, so filling it in leaves
  // the length alone: a 1,000,000-byte file whose header grows from 5,000 to 5,200 bytes gets
  // 1,000,200.
  std::uint64_t newHeaderSize = edited.Serialize().size();
  edited.file.fileSize = newHeaderSize + (oldFileSize - oldHeaderSize_);
  auto head = edited.Serialize();
  auto temp = path_;
  temp += ".edit-tmp";
  HResult hr = kOk;
  {
    File in{std::fopen(path_.c_str(), "rb")};
    File out{std::fopen(temp.c_str(), "wb")};
    if (!in.f || !out.f) return kFileOpen;
    if (std::fwrite(head.data(), 1, head.size(), out.f) != head.size()) hr = kFileWrite;
    if (Succeeded(hr) && fseeko(in.f, static_cast<off_t>(oldHeaderSize_), SEEK_SET) != 0) hr = kFileWrite;
    std::vector<char> buffer(1 << 20);
    while (Succeeded(hr)) {
      std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.f);
      if (n == 0) {
        if (std::ferror(in.f)) hr = kFileWrite;
        break;
      }
      if (std::fwrite(buffer.data(), 1, n, out.f) != n) hr = kFileWrite;
    }
    // The data must be on disk before the rename puts it in the old file's place.
    if (Succeeded(hr) && (std::fflush(out.f) != 0 || ::fsync(fileno(out.f)) != 0)) hr = kFileWrite;
    if (std::fclose(out.f) != 0) hr = kFileWrite;
    // Keeps File's destructor from closing the handle a second time.
    out.f = nullptr;
  }
  std::error_code ec;
  if (Succeeded(hr)) std::filesystem::rename(temp, path_, ec);
  if (Failed(hr) || ec) {
    std::filesystem::remove(temp, ec);
    return kFileWrite;
  }
  // The next Flush must skip the header just written, not the one Open found.
  oldHeaderSize_ = head.size();
  return kOk;
}

HResult MetadataEditor::Close() {
  header_.reset();
  return kOk;
}

}  // namespace qvl::asf
