#pragma once

#include <filesystem>
#include <string>

namespace qvl::testing {

// A fresh folder under the system temp folder, named after the running test, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A folder shared by every test of this process, for fixtures made once (media files); made on
// first use, removed when the process ends. Throws when it cannot be made.
std::filesystem::path ProcessCacheFolder(const std::string& prefix);

}  // namespace qvl::testing
