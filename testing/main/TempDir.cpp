/*
 * Makes folders under the system temp folder and removes them again: one for each TempDir object,
 * and one per prefix that lasts as long as the process. The shared ones sit in a static map behind
 * a mutex, whose owner deletes them when statics are destroyed.
 */
#include "testing/main/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

namespace qvl::testing {

TempDir::TempDir() {
  // Keeps several folders of one test apart.
  static std::atomic<int> counter{0};
  std::string name = "qvl-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name += std::string("-") + info->test_suite_name() + "-" + info->name();
  }
  // Names of parameterized tests contain slashes, which would make nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  path_ = std::filesystem::temp_directory_path() / name;
  // Process ids are reused, so a crashed earlier run may have left a folder of this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Without the owner's rights on the folder, remove_all could not empty it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

namespace {

struct CacheFolders {
  std::mutex lock;
  std::map<std::string, std::filesystem::path> made;
  ~CacheFolders() {
    for (auto& [prefix, folder] : made) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  }
};

CacheFolders& Caches() {
  static CacheFolders caches;
  return caches;
}

}  // namespace

std::filesystem::path ProcessCacheFolder(const std::string& prefix) {
  CacheFolders& caches = Caches();
  // Held while the folder is made, so that two threads asking for one prefix get the same folder.
  std::lock_guard<std::mutex> guard(caches.lock);
  auto found = caches.made.find(prefix);
  if (found != caches.made.end()) return found->second;
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a cache folder " + pattern);
  return caches.made[prefix] = pattern;
}

}  // namespace qvl::testing
