#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/file/AtomicFile.h"
#include "testing/main/TempDir.h"

namespace fs = std::filesystem;
using namespace qvl::file;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  qvl::testing::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};


TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryFile) {
  fs::path file = dir_ / "Quorvel.xml";
  ASSERT_TRUE(WriteFileAtomically(file, "old"));
  ASSERT_TRUE(WriteFileAtomically(file, "new content"));
  EXPECT_EQ(ReadWholeFile(file).value(), "new content");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  fs::path file = dir_ / "Filter.xml";
  ASSERT_TRUE(WriteFileAtomically(file, "kept"));
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(file, "lost", &error));
  EXPECT_FALSE(error.empty());
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(ReadWholeFile(file).value(), "kept");
}

TEST_F(AtomicFileTest, FailedRenameKeepsTheOldFileAndRemovesTheTemporary) {
  // A folder in the way of the rename makes the last step fail, as root too.
  fs::path target = dir_ / "Visual.xml";
  fs::create_directories(target / "inside");
  EXPECT_FALSE(WriteFileAtomically(target, "data"));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, KeepsPermissionsOfTheReplacedFile) {
  fs::path file = dir_ / "Search.txt";
  ASSERT_TRUE(WriteFileAtomically(file, "a"));
  ::chmod(file.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomically(file, "b"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, DamagedFileIsKeptBesideAsBad) {
  fs::path file = dir_ / "Quorvel.xml";
  ASSERT_TRUE(WriteFileAtomically(file, "<root"));
  ASSERT_TRUE(WriteFileAtomically(dir_ / "Quorvel.xml.bad", "older"));
  EXPECT_TRUE(KeepDamagedFile(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadWholeFile(dir_ / "Quorvel.xml.bad").value(), "<root");
}

TEST_F(AtomicFileTest, ReadWholeFileRefusesMissingAndOversizedFiles) {
  EXPECT_FALSE(ReadWholeFile(dir_ / "none").has_value());
  fs::path file = dir_ / "big";
  ASSERT_TRUE(WriteFileAtomically(file, std::string(100, 'x')));
  EXPECT_FALSE(ReadWholeFile(file, 99).has_value());
  EXPECT_EQ(ReadWholeFile(file, 100).value().size(), 100u);
}

}  // namespace
