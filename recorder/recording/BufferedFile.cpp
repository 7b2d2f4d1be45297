/*
 * Collects output in memory and writes it to a file descriptor once more than kBufferLimit bytes
 * are waiting. Append is the way in for raw bytes, Print and DumpTagHeader, while Flush, SeekTo
 * and Close push out what is left. A failed write or seek sets failed_, which makes later calls
 * refuse data until the next Open.
 */
#include "recorder/recording/BufferedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace qvl::recording {

CBufferedFile::~CBufferedFile() { Close(); }

bool CBufferedFile::Open(const std::string& path, bool text) {
  Close();
  // O_TRUNC rather than O_EXCL: the unique-name maker has already reserved this name.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  text_ = text;
  failed_ = false;
  path_ = path;
  // Append checks the limit only after adding, so the buffer can pass it by one block; the spare
  // room avoids most reallocations.
  buffer_.reserve(kBufferLimit * 2);
  return true;
}

bool CBufferedFile::OpenBinary(const std::string& path) { return Open(path, false); }
bool CBufferedFile::OpenText(const std::string& path) { return Open(path, true); }

bool CBufferedFile::WriteOut() {
  if (!IsGood()) {
    buffer_.clear();
    return false;
  }
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    // A signal before any byte was written is no failure. Partial writes are handled by advancing
    // done.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      // The unwritten bytes are discarded, not kept for another try.
      buffer_.clear();
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  buffer_.clear();
  return true;
}

bool CBufferedFile::Append(const void* data, std::size_t size) {
  if (!IsGood()) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (text_) {
    for (std::size_t i = 0; i < size; ++i) {
      // Each LF gains a CR, even one that already has it: CR LF in the input becomes CR CR LF.
      if (bytes[i] == '\n') buffer_.push_back('\r');
      buffer_.push_back(bytes[i]);
    }
  } else {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }
  if (buffer_.size() > kBufferLimit) return WriteOut();
  return true;
}

bool CBufferedFile::Flush() { return WriteOut(); }

bool CBufferedFile::SeekTo(std::uint64_t offset) {
  // The waiting bytes belong at the old position, so they must go out before the move.
  if (!WriteOut()) return false;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) failed_ = true;
  return IsGood();
}

void CBufferedFile::Print(const char* format, ...) {
  char area[2048];
  std::va_list args;
  va_start(args, format);
  int length = std::vsnprintf(area, sizeof area, format, args);
  va_end(args);
  // Text that does not fit is left out completely rather than cut.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof area) return;
  Append(area, static_cast<std::size_t>(length));
}

void CBufferedFile::DumpTagHeader(const std::uint8_t header[11]) {
  std::string hex = "00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F\n";
  std::string chars;
  for (int i = 0; i < 11; ++i) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02X ", header[i]);
    hex += cell;
    const std::uint8_t c = header[i];
    if (c >= 0x20 && c < 0x7F) {
      chars.push_back(static_cast<char>(c));
      chars += "  ";
    } else {
      chars += "   ";
    }
    // The extra space after the eighth byte matches the gap in the ruler line.
    if (i == 7) {
      hex.push_back(' ');
      chars.push_back(' ');
    }
  }
  hex += "\n";
  chars += "\n";
  Append(hex.data(), hex.size());
  Append(chars.data(), chars.size());
}

// Returns false if a write or seek has failed since Open, or if close itself reports an error.
// Calling it again is harmless and returns true.
bool CBufferedFile::Close() {
  bool good = true;
  if (fd_ >= 0) {
    if (!failed_) good = WriteOut();
    if (::close(fd_) != 0) good = false;
    good = good && !failed_;
    fd_ = -1;
  }
  buffer_.clear();
  buffer_.shrink_to_fit();
  path_.clear();
  return good;
}

}  // namespace qvl::recording
