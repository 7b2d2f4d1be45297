/*
 * Checks how the folder for videos, pictures or music is found from user-dirs.dirs. One test feeds
 * single lines to the parser with a fixed home folder; the other sets HOME and XDG_CONFIG_HOME to
 * temporary folders and looks up whole files. The steps of the second test build on each other:
 * the file is missing at first, then written, then copied to ~/.config.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/file/XdgUserDir.h"
#include "testing/main/ScopedEnv.h"
#include "testing/main/TempDir.h"

namespace fs = std::filesystem;
using qvl::file::XdgUserDir;

using Env = qvl::testing::ScopedEnv;

TEST(XdgUserDirTest, ReadsTheLinesAsXdgUserDirDoes) {
  const fs::path home = "/home/利用者";
  struct Case {
    const char* line;
    const char* expected;  // empty: the line says nothing of VIDEOS
  };
  // $HOME counts only when a slash or the closing quote follows, so "$HOMEVideos" is refused.
  // Other values must be absolute, and \" stands for a quote inside the name.
  const Case cases[] = {
      {"XDG_VIDEOS_DIR=\"$HOME/ビデオ\"", "/home/利用者/ビデオ"},
      {"  XDG_VIDEOS_DIR=\"$HOME/My Videos\"", "/home/利用者/My Videos"},
      {"XDG_VIDEOS_DIR=\"/srv/動画\"", "/srv/動画"},
      {"XDG_VIDEOS_DIR=\"$HOME/a\\\"b\"", "/home/利用者/a\"b"},
      {"XDG_VIDEOS_DIR=\"$HOME\"", "/home/利用者"},
      {"XDG_VIDEOS_DIR=\"relative/Videos\"", ""},
      {"XDG_VIDEOS_DIR=\"$HOMEVideos\"", ""},
      {"XDG_VIDEOS_DIR=\"$HOME/unclosed", ""},
      {"XDG_PICTURES_DIR=\"$HOME/画像\"", ""},
      {"# XDG_VIDEOS_DIR=\"$HOME/comment\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(XdgUserDir::ParseLine(c.line, "VIDEOS", home), fs::path(c.expected));
  }
}

TEST(XdgUserDirTest, FindsTheFoldersTheDesktopNamesOrTheEnglishOnes) {
  qvl::testing::TempDir dir;
  const fs::path home = dir / "ホーム";
  const fs::path config = dir / "設定";
  fs::create_directories(config);
  Env homeVariable("HOME", home.string());
  Env configVariable("XDG_CONFIG_HOME", config.string());
  // No file: the English names.
  EXPECT_EQ(XdgUserDir::Find("VIDEOS", "Videos"), home / "Videos");
  // The temporary stream is destroyed at the end of this statement, which flushes the file before
  // Find reads it.
  std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                              "XDG_PICTURES_DIR=\"$HOME/画像\"\n"
                                              "XDG_VIDEOS_DIR=\"$HOME/ビデオ\"\n";
  EXPECT_EQ(XdgUserDir::Find("VIDEOS", "Videos"), home / "ビデオ");
  EXPECT_EQ(XdgUserDir::Find("PICTURES", "Pictures"), home / "画像");
  // The file exists but has no line for MUSIC, so the English name under the home folder is used.
  EXPECT_EQ(XdgUserDir::Find("MUSIC", "Music"), home / "Music");
  {
    // Without XDG_CONFIG_HOME the file is under ~/.config.
    Env unset("XDG_CONFIG_HOME", std::nullopt);
    // ~/.config does not exist yet, which shows that the file in the former config folder is no
    // longer read.
    EXPECT_EQ(XdgUserDir::Find("VIDEOS", "Videos"), home / "Videos");
    fs::create_directories(home / ".config");
    fs::copy_file(config / "user-dirs.dirs", home / ".config" / "user-dirs.dirs");
    EXPECT_EQ(XdgUserDir::Find("VIDEOS", "Videos"), home / "ビデオ");
  }
  Env noHome("HOME", std::nullopt);
  // With no home folder there is nothing to put the English name under, and the result is an empty
  // path.
  EXPECT_EQ(XdgUserDir::Find("MUSIC", "Music"), fs::path());
}
