#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/file/ProgramFolder.h"
#include "testing/main/ScopedEnv.h"
#include "testing/main/TempDir.h"

namespace fs = std::filesystem;
using qvl::file::ProgramFolder;

using qvl::testing::ScopedEnv;

TEST(ProgramFolderTest, WritableExecutableFolderIsTheProgramFolder) {
  qvl::testing::TempDir dir;
  ProgramFolder folder = ProgramFolder::ForExecutableFolder(dir.path(), "Quorvel");
  EXPECT_EQ(folder.folder, dir.path());
  EXPECT_EQ(folder.resources, dir.path());
}

TEST(ProgramFolderTest, UnusableExecutableFolderFallsBackToTheConfigFolder) {
  qvl::testing::TempDir dir;
  fs::path missing = dir / "not-there";
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").string());
    ProgramFolder folder = ProgramFolder::ForExecutableFolder(missing, "Quorvel");
    EXPECT_EQ(folder.folder, dir / "xdg" / "Quorvel");
    EXPECT_TRUE(fs::is_directory(folder.folder));
    EXPECT_EQ(folder.resources, missing);
  }
  {
    // A relative XDG_CONFIG_HOME is ignored: XDG base directories must be absolute.
    ScopedEnv xdg("XDG_CONFIG_HOME", std::string("relative"));
    ScopedEnv home("HOME", (dir / "home").string());
    ProgramFolder folder = ProgramFolder::ForExecutableFolder(missing, "QVLPlayer");
    EXPECT_EQ(folder.folder, dir / "home" / ".config" / "QVLPlayer");
  }
  if (::geteuid() != 0) {
    fs::create_directory(dir / "ro");
    ::chmod((dir / "ro").c_str(), 0555);
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").string());
    EXPECT_EQ(ProgramFolder::ForExecutableFolder(dir / "ro", "Quorvel").folder, dir / "xdg" / "Quorvel");
    ::chmod((dir / "ro").c_str(), 0755);
  }
}

TEST(ProgramFolderTest, ExecutableFolderHoldsTheTestBinary) {
  fs::path folder = ProgramFolder::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::exists(folder / "platform_file_tests"));
}

// An installed tree keeps every user's files in the user's own folder, also where the tree is
// writable (an install into ~/.local, or a system install run by root); a copy without the
// marker keeps them beside itself.
TEST(ProgramFolderTest, AnInstalledTreeKeepsTheUsersFilesInTheirConfigFolderWritableOrNot) {
  struct Case {
    const char* name;
    bool marker;
    bool writable;
    bool config;  // the program folder is the config folder
  };
  const Case cases[] = {
      {"unpacked copy", false, true, false},
      {"installed into a writable prefix", true, true, true},
      {"installed into a read-only prefix", true, false, true},
  };
  qvl::testing::TempDir dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "設定").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.writable && ::geteuid() == 0) continue;  // root writes everywhere: the writable rows cover it
    const fs::path exe = dir / "プレフィックス" / c.name / "lib" / "quorvel";
    fs::create_directories(exe);
    if (c.marker) std::ofstream(exe / ProgramFolder::kInstalledMarker) << "installed\n";
    EXPECT_EQ(ProgramFolder::IsInstalledTree(exe), c.marker);
    if (!c.writable) ::chmod(exe.c_str(), 0555);
    const ProgramFolder folder = ProgramFolder::ForExecutableFolder(exe, "Quorvel");
    EXPECT_EQ(folder.folder, c.config ? dir / "設定" / "Quorvel" : exe);
    EXPECT_EQ(folder.resources, exe);
    if (c.config) {
      EXPECT_TRUE(fs::is_directory(folder.folder));
    }
    ::chmod(exe.c_str(), 0755);
  }
}
