/*
 * Feeds a table of command lines to DesktopLaunch::Read together with one fixed start folder and
 * compares both lists it returns. The first, arguments, is the command line with its file turned
 * into a whole path; the second, others, takes the further files. A row's name goes into the
 * failure trace, so a broken row can be told from its neighbours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/window/DesktopLaunch.h"

TEST(DesktopLaunch, FileAddressesAndRelativeNamesBecomeWholePathsAndEveryOtherCommandLineStays) {
  using Args = std::vector<std::string>;
  struct Case {
    const char* name;
    Args given;
    Args arguments;
    Args others;
  };
  const Case cases[] = {
      {"one file", {"qvlplayer", "file:///home/u/%E5%8B%95%E7%94%BB/a.flv"}, {"qvlplayer", "/home/u/動画/a.flv"}, {}},
      {"three files", {"qvlplayer", "file:///a.flv", "file:///b%20c.wmv", "file://localhost/d.asf"},
       {"qvlplayer", "/a.flv"}, {"/b c.wmv", "/d.asf"}},
      {"a file with a name and a contact", {"qvlplayer", "file:///a.flv", "名前", "http://b.example/c/"},
       {"qvlplayer", "/a.flv", "名前", "http://b.example/c/"}, {}},
      // The recorder's start: a channel's name could be anything, also a file: address.
      {"the recorder's start", {"qvlplayer", "http://127.0.0.1:7144/pls/0123?tip=x", "file:///etc/passwd", ""},
       {"qvlplayer", "http://127.0.0.1:7144/pls/0123?tip=x", "file:///etc/passwd", ""}, {}},
      {"a path", {"qvlplayer", "/home/u/a.flv"}, {"qvlplayer", "/home/u/a.flv"}, {}},
      {"another host's file", {"qvlplayer", "file://server/a.flv"}, {"qvlplayer", "file://server/a.flv"}, {}},
      {"no argument", {"qvlplayer"}, {"qvlplayer"}, {}},
      // Started from a terminal in the folder ~/ビデオ.
      {"a name in the start's folder", {"qvlplayer", "録画 テスト.flv"}, {"qvlplayer", "/home/u/ビデオ/録画 テスト.flv"}, {}},
      {"a name with its folders", {"qvlplayer", "./録画/../録画/a.flv", "名前"},
       {"qvlplayer", "/home/u/ビデオ/録画/a.flv", "名前"}, {}},
      {"a name one folder up", {"qvlplayer", "../a.flv"}, {"qvlplayer", "/home/u/a.flv"}, {}},
      {"a stream address", {"qvlplayer", "mms://b.example/live"}, {"qvlplayer", "mms://b.example/live"}, {}},
      {"an empty address", {"qvlplayer", ""}, {"qvlplayer", ""}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesktopLaunch launch = DesktopLaunch::Read(c.given, "/home/u/ビデオ");
    EXPECT_EQ(launch.arguments, c.arguments);
    EXPECT_EQ(launch.others, c.others);
  }
}
