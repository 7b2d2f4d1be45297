/*
 * Replaces a file in one step, sets a damaged one aside and reads a file up to a size limit. A
 * replacement goes through a temporary file: write, flush, close, rename, then flush the folder. A
 * failure before or at the rename removes the temporary file and reports the first reason.
 */
#include "platform/file/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace qvl::file {
namespace {

// Reads errno, so it must directly follow the call that failed.
void SetError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

// write may take only part: if 4 of 10 bytes go out, the loop goes on with the other 6. A signal
// before any byte is written just repeats the call.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  // A bare file name gets ".", which keeps the temporary file on the target's file system; rename
  // cannot cross to another.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkstemp fills in the X's in place, so it needs a writable, terminated buffer.
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    SetError(error, "cannot create a temporary file in " + folder.string());
    return false;
  }
  // Keep the permissions of the file being replaced; a new file gets the usual 0644 less umask.
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is put back at once. A mask of 077 turns 0644
    // into 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd, mode);
  bool ok = WriteAll(fd, bytes);
  if (!ok) SetError(error, "cannot write " + std::string(name.data()));
  // Before the rename, or a crash could leave the new name on data that never reached the disk.
  if (ok && ::fsync(fd) != 0) {
    SetError(error, "cannot flush " + std::string(name.data()));
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot close " + std::string(name.data()));
    ok = false;
  }
  if (ok && ::rename(name.data(), path.c_str()) != 0) {
    SetError(error, "cannot replace " + path.string());
    ok = false;
  }
  if (!ok) {
    ::unlink(name.data());
    return false;
  }
  // Makes the rename itself last. Failure is ignored, as the new file is already in place.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool KeepDamagedFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path bad = path;
  bad += ".bad";
  std::filesystem::rename(path, bad, ec);
  return !ec;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last read usually comes up short and ends the loop, but gcount still covers its bytes.
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace qvl::file
