#include "platform/process/ProgramSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "testing/main/TempDir.h"

namespace program_search_test {

using qvl::process::FindProgramOnPath;

// PATH as a test sets it, and our current folder, put back afterwards.
class SearchPath : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* path = std::getenv("PATH")) oldPath_ = path;
    oldFolder_ = std::filesystem::current_path();
    bin_ = folder_ / "ツール";
    here_ = folder_ / "起動フォルダ";
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(here_);
    MakeFile(bin_ / "ブラウザ", true);
    MakeFile(bin_ / "読むだけ", false);
    MakeFile(here_ / "ブラウザ", true);
    MakeFile(here_ / "ここだけ", true);
    std::filesystem::current_path(here_);
  }
  void TearDown() override {
    std::filesystem::current_path(oldFolder_);
    ::setenv("PATH", oldPath_.c_str(), 1);
  }
  static void MakeFile(const std::filesystem::path& path, bool executable) {
    std::ofstream(path) << "#!/bin/sh\n";
    std::filesystem::permissions(path, executable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
  }

  qvl::testing::TempDir folder_;
  std::filesystem::path bin_, here_, oldFolder_;
  std::string oldPath_;
};

TEST_F(SearchPath, OnlyTheAbsoluteFoldersOfPathAreSearched) {
  struct Case {
    std::string path, name;
    std::optional<std::filesystem::path> found;
  };
  const std::string bin = bin_.string();
  const Case cases[] = {
      {bin, "ブラウザ", bin_ / "ブラウザ"},
      // The current folder is never searched, however PATH names it.
      {":" + bin, "ここだけ", std::nullopt},
      {".:" + bin, "ここだけ", std::nullopt},
      {bin + "::", "ここだけ", std::nullopt},
      {"起動フォルダ:" + bin, "ここだけ", std::nullopt},
      {".:" + bin, "ブラウザ", bin_ / "ブラウザ"},
      // Not executable, a folder, a path, nothing.
      {bin, "読むだけ", std::nullopt},
      {folder_.path().string(), "ツール", std::nullopt},
      {bin, "ツール/ブラウザ", std::nullopt},
      {bin, "", std::nullopt},
      {bin, "..", std::nullopt},
  };
  for (const auto& c : cases) {
    ::setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(FindProgramOnPath(c.name), c.found) << c.path << " " << c.name;
  }
}

TEST_F(SearchPath, WithoutPathTheSystemFoldersAreSearched) {
  ::unsetenv("PATH");
  const auto found = FindProgramOnPath("sh");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->is_absolute());
  EXPECT_FALSE(FindProgramOnPath("ここだけ"));
}

}  // namespace program_search_test
