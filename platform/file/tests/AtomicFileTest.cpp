#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// What the child of FailedWriteKeepsTheOldFile saw: nothing when all held, else what went
// wrong; kSkipped first when it could not have a file system of its own.
constexpr char kSkipped[] = "skipped: ";

// In a mount namespace of its own (a user namespace too, when not root) the folder becomes a
// small tmpfs holding the old file, then full or read-only.
std::string WriteOnAFileSystemOfOurOwn(const fs::path& folder, bool full) {
  const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return kSkipped + failed("no mount namespace");
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kSkipped + failed("no private mounts");
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return kSkipped + failed("no tmpfs");
  const fs::path file = folder / "Quorvel.xml";
  if (!WriteFileAtomically(file, "kept")) return "the first write failed";
  if (full) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (errno != ENOSPC) return failed("the filler stopped short");
    ::close(fd);
  } else if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0) {
    return kSkipped + failed("no read-only remount");
  }
  std::string error;
  if (WriteFileAtomically(file, std::string(8192, 'y'), &error)) return "the write succeeded";
  std::string out;
  if (error.empty()) out += "no reason given; ";
  if (ReadWholeFile(file) != std::optional<std::string>("kept")) out += "the old file changed; ";
  // The temporary file went with the failure.
  const auto left = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  if (left != (full ? 2 : 1)) out += std::to_string(left) + " files left; ";
  return out;
}

// A write that fails keeps the old file and leaves no temporary one: in a folder a user may not
// write to (root may), and on a full file system and a read-only one, which root meets too.
TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFile) {
  if (::geteuid() != 0) {
    fs::path file = dir_ / "Filter.xml";
    ASSERT_TRUE(WriteFileAtomically(file, "kept"));
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(file, "lost", &error));
    EXPECT_FALSE(error.empty());
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(file).value(), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "read-only");
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      const std::string seen = WriteOnAFileSystemOfOurOwn(dir_, full);
      const bool written = ::write(report[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size());
      ::_exit(written ? 0 : 1);
    }
    ::close(report[1]);
    std::string seen;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<size_t>(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (seen.rfind(kSkipped, 0) == 0) {
      // Without one a user's folder permissions held it above; root has nothing else.
      if (::geteuid() == 0) GTEST_SKIP() << "root, and no file system of the test's own: " << seen.substr(sizeof kSkipped - 1);
      return;
    }
    EXPECT_EQ(seen, "");
    // The namespace went with the child: the folder here is as it was.
    EXPECT_FALSE(fs::exists(dir_ / "Quorvel.xml"));
    EXPECT_FALSE(fs::exists(dir_ / "filler"));
  }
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
