#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvl::recording {

// An output file written in large blocks through its own buffer; a failed write (a full disk)
// marks it failed.
class CBufferedFile {
public:
  static constexpr std::size_t kBufferLimit = 102400;

  CBufferedFile() = default;
  CBufferedFile(const CBufferedFile&) = delete;
  CBufferedFile& operator=(const CBufferedFile&) = delete;
  ~CBufferedFile();

  // Create or truncate path for writing. Text mode writes each "\n" as CR LF.
  bool OpenBinary(const std::string& path);
  bool OpenText(const std::string& path);
  bool Append(const void* data, std::size_t size);
  bool Append(const std::vector<std::uint8_t>& bytes) { return Append(bytes.data(), bytes.size()); }
  bool Flush();
  bool SeekTo(std::uint64_t offset);
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void DumpTagHeader(const std::uint8_t header[11]);
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  bool IsGood() const { return fd_ >= 0 && !failed_; }
  const std::string& Path() const { return path_; }

private:
  bool Open(const std::string& path, bool text);
  bool WriteOut();

  int fd_ = -1;
  bool text_ = false;
  bool failed_ = false;
  std::vector<std::uint8_t> buffer_;
  std::string path_;
};

}  // namespace qvl::recording
