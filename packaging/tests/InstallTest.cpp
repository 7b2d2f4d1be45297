// The suite as `cmake --install` lays it down: what the tree holds, what the desktop's checkers
// say of its entries and records, and each program started from its command as a user's menu
// starts it, keeping its files in the user's folder and none under the prefix.
#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file/PathText.h"
#include "platform/file/ProgramFolder.h"
#include "platform/process/Spawn.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/ProgramLaunch.h"
#include "testing/desktop/CommandOutput.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/PrivateCompositor.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "utl/ProgramUtility.h"

namespace install_test {

namespace fs = std::filesystem;
using qvl::testing::WaitFor;

struct Program {
  const char* command;   // in PREFIX/bin
  const char* name;      // the window's class, its title and the user's folder
  const char* folder;    // below lib/quorvel, empty for the lister
  const char* id;        // the desktop entry, the AppStream record and the icon
  const char* settings;  // the file its first start writes
  bool threadViewAtStart;  // its window holds a thread view, so it loads the web view module
};

const Program kPrograms[] = {
    {"quorvel", "Quorvel", "", "io.github.quorvel.Quorvel", "Quorvel.xml", false},
    {"qvlplayer", "QVLPlayer", "QVLPlayer", "io.github.quorvel.QVLPlayer", "QVLPlayer.xml", false},
    {"qvlbrowser", "QVLBrowser", "QVLBrowser", "io.github.quorvel.QVLBrowser", "QVLBrowser.xml", true},
};
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of a key of a desktop entry's main group; nothing when the entry lacks it.
std::optional<std::string> EntryValue(const fs::path& entry, const std::string& key) {
  std::istringstream lines(ReadText(entry));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return std::nullopt;
}

// Every file and link of a tree (relative paths) with what tells a change: size and time.
std::map<std::string, std::string> TreeState(const fs::path& root) {
  std::map<std::string, std::string> state;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    state[it->path().lexically_relative(root).string()] =
        std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
        std::to_string(st.st_mtim.tv_nsec);
  }
  return state;
}

// The paths that came, went or changed between two states of a tree.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, state] : after)
    if (!before.count(path) || before.at(path) != state) changed.push_back(path);
  for (const auto& [path, state] : before)
    if (!after.count(path)) changed.push_back(path);
  return changed;
}

// Installed once for the whole test program, into a prefix with a Japanese name.
class Installed : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!prefix_.empty()) return;  // each suite deriving from this one asks again
    prefix_ = qvl::testing::ProcessCacheFolder("qvl-install") / "インストール先";
    const char* build = std::getenv("QVL_BINARY_DIR");
    int status = -1;
    log_ = qvl::testing::RunProgram({QVL_CMAKE, "--install", build ? build : ".", "--prefix", prefix_.string()},
                                    &status, true);
    installed_ = status == 0;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed:\n" << log_; }

  static fs::path Tree() { return prefix_ / "lib" / "quorvel"; }
  static fs::path Entry(const Program& p) { return prefix_ / "share" / "applications" / (std::string(p.id) + ".desktop"); }
  static fs::path Record(const Program& p) { return prefix_ / "share" / "metainfo" / (std::string(p.id) + ".metainfo.xml"); }
  static fs::path Icon(const Program& p, int size) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return prefix_ / "share" / "icons" / "hicolor" / folder / "apps" / (std::string(p.id) + ".png");
  }
  static fs::path ProgramFolderOf(const Program& p) { return *p.folder ? Tree() / p.folder : Tree(); }

  static inline fs::path prefix_;
  static inline bool installed_ = false;
  static inline std::string log_;
};

TEST_F(Installed, TheTreeHoldsTheProgramsWhatTheyReadAndTheirDesktopFilesAndNothingElse) {
  std::set<std::string> expected;
  const fs::path skins = fs::path(std::getenv("QVL_SOURCE_DIR")) / "board" / "skin";
  for (const Program& p : kPrograms) {
    const std::string tree = *p.folder ? std::string("lib/quorvel/") + p.folder + "/" : "lib/quorvel/";
    expected.insert(std::string("bin/") + p.command);
    expected.insert(tree + p.name);
    expected.insert(tree + qvl::file::ProgramFolder::kInstalledMarker);
    if (*p.folder) {
      // The thread views' web module and skins, beside each program that shows threads.
      expected.insert(tree + "libqvl_views_web.so");
      for (const auto& file : fs::recursive_directory_iterator(skins))
        if (file.is_regular_file()) expected.insert(tree + "skin/" + fs::relative(file.path(), skins).string());
    }
    expected.insert("share/applications/" + std::string(p.id) + ".desktop");
    expected.insert("share/metainfo/" + std::string(p.id) + ".metainfo.xml");
    expected.insert("share/icons/hicolor/scalable/apps/" + std::string(p.id) + ".svg");
    for (int size : kIconSizes) expected.insert(Icon(p, size).lexically_relative(prefix_).string());
    // Its manual page in English and in Japanese.
    expected.insert("share/man/man1/" + std::string(p.command) + ".1.gz");
    expected.insert("share/man/ja/man1/" + std::string(p.command) + ".1.gz");
  }
  // The suite's copyright and changelog.
  expected.insert("share/doc/quorvel/copyright");
  expected.insert("share/doc/quorvel/changelog.gz");
  // No test program, benchmark or test build, and no file of a run from the build tree.
  std::set<std::string> files;
  for (const auto& file : fs::recursive_directory_iterator(prefix_))
    if (!file.is_directory() || file.is_symlink()) files.insert(file.path().lexically_relative(prefix_).string());
  std::vector<std::string> extra, missing;
  for (const auto& f : files)
    if (!expected.count(f)) extra.push_back(f);
  for (const auto& f : expected)
    if (!files.count(f)) missing.push_back(f);
  EXPECT_TRUE(extra.empty()) << "installed beyond the suite: " << testing::PrintToString(extra);
  EXPECT_TRUE(missing.empty()) << "not installed: " << testing::PrintToString(missing);

  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    // The command is a relative link to the program, so the tree works wherever it lies.
    const fs::path command = prefix_ / "bin" / p.command;
    ASSERT_TRUE(fs::is_symlink(command));
    EXPECT_TRUE(fs::read_symlink(command).is_relative()) << fs::read_symlink(command);
    EXPECT_TRUE(fs::equivalent(command, ProgramFolderOf(p) / p.name));
    EXPECT_EQ(::access(command.c_str(), X_OK), 0);
    for (int size : kIconSizes) {
      const QImage icon(QString::fromStdString(Icon(p, size).string()));
      EXPECT_EQ(icon.size(), QSize(size, size)) << Icon(p, size);
    }
  }
}

// The lister's own player entry and board-browser path, and the player's board browser, name
// the installed programs as they name them beside each other in the build.
TEST_F(Installed, TheListerFindsTheInstalledPlayerAndBrowserAndThePlayerTheBrowser) {
  // The player the lister chooses for an FLV or Windows Media channel.
  CPlayerList players;
  qvl::settings::RecorderSettings::AddDefaultPlayers(players);
  for (const wchar_t* type : {L"FLV", L"WMV"}) {
    const auto chosen = players.ChoosePlayerItem(type, true);
    ASSERT_TRUE(chosen);
    const fs::path player = AbsoluteProgramPath(chosen->wsPath, Tree());
    EXPECT_TRUE(fs::exists(player) && fs::equivalent(player, Tree() / "QVLPlayer" / "QVLPlayer")) << player;
  }
  const qvl::settings::RecorderSettings defaults;
  const fs::path browser = AbsoluteProgramPath(defaults.browserOtherPath, Tree());
  EXPECT_TRUE(fs::exists(browser) && fs::equivalent(browser, Tree() / "QVLBrowser" / "QVLBrowser")) << browser;
  const fs::path fromPlayer = qvl::file::ToPath(utl::BoardBrowserProgram(L"QVLBrowser.exe", qvl::file::FromPath(Tree() / "QVLPlayer")));
  EXPECT_TRUE(fs::exists(fromPlayer) && fs::equivalent(fromPlayer, Tree() / "QVLBrowser" / "QVLBrowser")) << fromPlayer;
}

TEST_F(Installed, EntriesAndRecordsPassTheDesktopsCheckers) {
  for (const char* tool : {"desktop-file-validate", "appstreamcli"})
    if (qvl::testing::CommandOutput(std::string("command -v ") + tool).empty())
      GTEST_SKIP() << tool << " is missing (scripts/install-deps installs it)";
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    int status = -1;
    std::string out = qvl::testing::RunProgram({"desktop-file-validate", Entry(p).string()}, &status, true);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");  // not even a hint
    out = qvl::testing::RunProgram({"appstreamcli", "validate", "--no-net", Record(p).string()}, &status, true);
    EXPECT_EQ(status, 0) << out;
    // What the checkers cannot know: the entry names the installed command and icon, and the
    // record the entry.
    const auto exec = EntryValue(Entry(p), "Exec");
    ASSERT_TRUE(exec);
    EXPECT_TRUE(fs::exists(prefix_ / "bin" / exec->substr(0, exec->find(' '))));
    EXPECT_EQ(EntryValue(Entry(p), "Icon"), p.id);
    EXPECT_NE(ReadText(Record(p)).find("<launchable type=\"desktop-id\">" + std::string(p.id) + ".desktop</launchable>"),
              std::string::npos);
  }
}

// An X server with openbox of the test's own, a home in a Japanese-named folder, and an
// installed program started from its command there.
class OnScreen : public Installed {
protected:
  void SetUp() override {
    Installed::SetUp();
    if (HasFatalFailure()) return;
    if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
    desktop_.emplace(1024, 768, dir_.path());
    if (desktop_->Display().empty()) GTEST_SKIP() << "no Xvfb to start";
    ASSERT_EQ(desktop_->Failure(), "");
    home_ = dir_.path() / "利用者" / "ホーム";
    config_ = home_ / "設定";
    fs::create_directories(home_ / "作業");
    // The lister's single-instance places of its own: a Quorvel the user runs never takes its
    // start over. Short, as a socket's address must be; its runtime folder is as logind makes one,
    // the user's alone.
    char places[] = "/tmp/qvl-places-XXXXXX";
    ASSERT_NE(::mkdtemp(places), nullptr);
    places_ = places;
    fs::create_directories(RuntimeFolder());
    fs::permissions(RuntimeFolder(), fs::perms::owner_all);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      qvl::process::WaitForExit(pid_);
    }
    std::error_code ignored;
    if (!places_.empty()) fs::remove_all(places_, ignored);
  }
  // session: the variables of the desktop session beyond the display's; by default the X11
  // platform as the user could choose it.
  void Start(const Program& p, std::vector<std::string> arguments = {},
             std::vector<std::string> session = {"QT_QPA_PLATFORM=xcb"}) {
    std::vector<std::string> line = {"-u", "QT_QPA_PLATFORM", "DISPLAY=" + desktop_->Display(), "HOME=" + home_.string(),
                                     "XDG_CONFIG_HOME=" + config_.string(), "XDG_DATA_HOME=" + (home_ / "データ").string(),
                                     "XDG_CACHE_HOME=" + (home_ / "キャッシュ").string(),
                                     "QUORVEL_INSTANCE_PLACES=" + places_.string()};
    line.insert(line.end(), session.begin(), session.end());
    line.push_back((prefix_ / "bin" / p.command).string());
    line.insert(line.end(), arguments.begin(), arguments.end());
    auto started = qvl::process::Spawn({"env", line, home_ / "作業"});
    ASSERT_TRUE(started) << started.error;
    pid_ = started.pid;
  }
  // The program's shown window of its own class (WM_CLASS, the entry's StartupWMClass) whose
  // title begins with the text; empty when none shows.
  std::string Window(const Program& p, const std::string& title) {
    const std::string klass = EntryValue(Entry(p), "StartupWMClass").value_or("no StartupWMClass");
    std::string found;
    WaitFor([&] {
      std::istringstream ids(desktop_->User().Run("search --all --onlyvisible --pid " + std::to_string(pid_) + " --class '^" + klass + "$'"));
      for (std::string id; std::getline(ids, id);)
        if (desktop_->User().Run("getwindowname " + id).rfind(title, 0) == 0) found = id;
      return !found.empty();
    }, qvl::testing::kProgramStartDeadline);
    return found;
  }
  // Ended as a session's end ends it: the exit code.
  int End() {
    ::kill(pid_, SIGTERM);
    const auto code = qvl::process::WaitForExit(pid_);
    pid_ = -1;
    return code.value_or(-1);
  }
  // The icon the window shows (its _NET_WM_ICON) at a size, as ARGB rows; empty without one.
  std::vector<std::uint32_t> WindowIcon(const std::string& window, int size) {
    qvl::testing::XcbWindows& x = desktop_->X();
    if (!x.Ok()) return {};
    xcb_connection_t* c = x.Connection();
    const auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(std::stoul(window)), x.Atom("_NET_WM_ICON"),
                                         XCB_ATOM_CARDINAL, 0, 1 << 22);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const std::size_t count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
    std::vector<std::uint32_t> pixels;
    for (std::size_t at = 0; at + 2 <= count;) {
      const std::size_t w = data[at], h = data[at + 1], n = w * h;
      if (at + 2 + n > count) break;
      if (w == static_cast<std::size_t>(size) && h == static_cast<std::size_t>(size)) {
        pixels.assign(data + at + 2, data + at + 2 + n);
        break;
      }
      at += 2 + n;
    }
    free(reply);
    return pixels;
  }
  // An icon file as a window shows it: Qt keeps its pixmaps premultiplied, which rounds the
  // colour of the edge's faint pixels.
  static std::vector<std::uint32_t> FileIcon(const fs::path& png) {
    const QImage image = QImage(QString::fromStdString(png.string()))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
  }
  // The path of a file of that name the program has mapped (the web view module once it loads
  // it, Qt's translation once it reads it); empty before.
  std::string Mapped(const std::string& name) const {
    std::istringstream maps(ReadText("/proc/" + std::to_string(pid_) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
      const auto at = line.find('/');
      if (at != std::string::npos && line.ends_with("/" + name)) return line.substr(at);
    }
    return {};
  }
  // The stand-in of /run/user/<uid> under the lister's own places.
  fs::path RuntimeFolder() const { return places_ / "run-user" / std::to_string(::getuid()); }

  qvl::testing::TempDir dir_;
  std::optional<qvl::testing::ManagedDesktop> desktop_;
  fs::path home_, config_, places_;
  pid_t pid_ = -1;
};

class Started : public OnScreen, public ::testing::WithParamInterface<Program> {};

TEST_P(Started, FromItsCommandShowsItsWindowWithItsIconAndKeepsItsFilesInTheUsersFolder) {
  const Program& p = GetParam();
  const auto before = TreeState(prefix_);
  Start(p);
  const std::string window = Window(p, p.name);
  ASSERT_FALSE(window.empty()) << "its main window never showed";
  // The lister listens in its own places, whatever instance of it the user runs.
  if (std::string(p.name) == "Quorvel") {
    EXPECT_TRUE(fs::exists(RuntimeFolder() / "Quorvel.instance"));
  }
  // Its own icon, drawn for it, as the installed files have it.
  EXPECT_EQ(WindowIcon(window, 32), FileIcon(Icon(p, 32)));
  // Qt's own texts in Japanese in a user's C locale: it read Qt's translation (which stays mapped).
  EXPECT_FALSE(Mapped("qtbase_ja.qm").empty()) << "it never loaded Qt's Japanese translation";
  if (p.threadViewAtStart) {
    // The web view module beside it, not the one of the build it came from.
    std::string module;
    EXPECT_TRUE(WaitFor([&] { return !(module = Mapped("libqvl_views_web.so")).empty(); }, qvl::testing::kProgramStartDeadline))
        << "it never loaded the web view module";
    EXPECT_EQ(module, (ProgramFolderOf(p) / "libqvl_views_web.so").string());
  }
  EXPECT_EQ(End(), 0);
  EXPECT_TRUE(fs::is_regular_file(config_ / p.name / p.settings)) << config_ / p.name / p.settings;
  EXPECT_EQ(Changed(before, TreeState(prefix_)), std::vector<std::string>{}) << "it wrote under the prefix";
}

// On a Wayland session with Qt's Wayland platform installed (Qt would choose it there) each
// program still takes X11 through XWayland, where its window's place is kept and snapping works,
// unless the user chose a platform: its window is an X11 window of the session's display, beside
// a running compositor it could have taken.
TEST_P(Started, OnAWaylandSessionItsWindowIsAnX11WindowOfTheDisplay) {
  const Program& p = GetParam();
  if (qvl::testing::CommandOutput("command -v weston").empty())
    GTEST_SKIP() << "weston is missing (scripts/install-deps installs it)";
  const qvl::testing::PrivateCompositor compositor;
  ASSERT_FALSE(compositor.Socket().empty()) << "weston never listened";
  Start(p, {}, {"XDG_SESSION_TYPE=wayland", "XDG_RUNTIME_DIR=" + compositor.RuntimeFolder().string(),
                "WAYLAND_DISPLAY=" + compositor.Socket()});
  EXPECT_FALSE(Window(p, p.name).empty()) << "no X11 window of the display showed";
  EXPECT_EQ(End(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, Started, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// Installed, the lister records into the user's videos folder and the player saves snapshots
// into the pictures folder, as the desktop names them (user-dirs.dirs), or ~/Videos and
// ~/Pictures without it; not under ~/.config.
TEST_F(OnScreen, RecordingsAndSnapshotsGoToTheUsersVideosAndPicturesFolders) {
  struct Case {
    const char* name;
    const char* dirs;  // user-dirs.dirs, none when empty
    fs::path videos, pictures;
  };
  const Case cases[] = {
      {"a Japanese desktop", "XDG_VIDEOS_DIR=\"$HOME/ビデオ\"\nXDG_PICTURES_DIR=\"$HOME/画像\"\n", home_ / "ビデオ", home_ / "画像"},
      {"no user-dirs.dirs", "", home_ / "Videos", home_ / "Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(config_);
    fs::create_directories(config_);
    if (*c.dirs) std::ofstream(config_ / "user-dirs.dirs") << c.dirs;
    for (const Program& p : {kPrograms[0], kPrograms[1]}) {
      Start(p);
      ASSERT_FALSE(Window(p, p.name).empty()) << p.name << ": its main window never showed";
      EXPECT_EQ(End(), 0);
    }
    const std::string lister = ReadText(config_ / "Quorvel" / "Quorvel.xml");
    EXPECT_NE(lister.find("path=\"" + (c.videos / "Quorvel").string() + "/\""), std::string::npos) << lister;
    const std::string player = ReadText(config_ / "QVLPlayer" / "QVLPlayer.xml");
    EXPECT_NE(player.find("folder=\"" + (c.pictures / "QVLPlayer").string() + "\""), std::string::npos) << player;
  }
}

// Settings saved by a player that kept snapshots under ~/.config by default ("snapshot", beside
// its settings) move to the pictures folder; a folder the user chose, relative or not, stays.
TEST_F(OnScreen, ThePlayersOldDefaultSnapshotFolderMovesAndAChosenOneStays) {
  const Program& p = kPrograms[1];
  struct Case {
    const char* saved;
    std::string expected;
  };
  const Case cases[] = {
      {"snapshot", (home_ / "Pictures" / "QVLPlayer").string()},
      {"/srv/スナップ", "/srv/スナップ"},
      {"撮影", "撮影"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    fs::remove_all(config_);
    fs::create_directories(config_ / p.name);
    std::ofstream(config_ / p.name / p.settings) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
                                                 << "<detail><snapshot folder=\"" << c.saved << "\"/></detail></root>\n";
    Start(p);
    ASSERT_FALSE(Window(p, p.name).empty()) << "its main window never showed";
    EXPECT_EQ(End(), 0);
    const std::string saved = ReadText(config_ / p.name / p.settings);
    EXPECT_NE(saved.find("folder=\"" + c.expected + "\""), std::string::npos) << saved;
  }
}

// A file manager opens recordings by their addresses (Exec=qvlplayer %U), Japanese names with a
// space as GIO escapes them: the player plays the first, and a player of its own each further one.
TEST_F(OnScreen, ThePlayerPlaysTheRecordingsAFileManagerHandsOverByTheirAddresses) {
  const Program& p = kPrograms[1];
  const fs::path made = qvl::testing::MakeFlv();
  ASSERT_FALSE(made.empty()) << "ffmpeg made no clip";
  std::vector<fs::path> clips;
  std::vector<std::string> addresses;
  for (const char* name : {"録画 1.flv", "録画 2.flv"}) {
    clips.push_back(dir_.path() / "動画" / name);
    fs::create_directories(clips.back().parent_path());
    fs::copy_file(made, clips.back());
    addresses.push_back(QUrl::fromLocalFile(QString::fromStdString(clips.back().string())).toEncoded().toStdString());
    ASSERT_NE(addresses.back().find("%20"), std::string::npos) << addresses.back();
  }
  // The window's title tells the source's size once a file plays.
  fs::create_directories(config_ / p.name);
  std::ofstream(config_ / p.name / p.settings)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\"><window><title source=\"true\"/></window></root>\n";
  const auto before = TreeState(prefix_);

  Start(p, {addresses[0]});
  EXPECT_FALSE(Window(p, "録画 1.flv (160x120)").empty()) << "it never played the file";
  EXPECT_EQ(End(), 0);
  EXPECT_NE(ReadText(config_ / p.name / p.settings).find(clips[0].string()), std::string::npos)
      << "its recent entry is not the file's path";

  Start(p, addresses);
  EXPECT_FALSE(Window(p, "録画 1.flv (160x120)").empty()) << "it never played the first file";
  std::string other;
  EXPECT_TRUE(WaitFor([&] { return !(other = desktop_->User().Run("search --onlyvisible --name '^録画 2\\.flv \\(160x120\\)$'")).empty(); },
                      qvl::testing::kProgramStartDeadline))
      << "no player played the second file";
  if (!other.empty()) {
    const std::string pid = desktop_->User().Run("getwindowpid " + other.substr(0, other.find('\n')));
    EXPECT_NE(pid, std::to_string(pid_)) << "the second file played in the first player";
    ::kill(std::stoi(pid), SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + pid); })) << "the second player never ended";
  }
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(Changed(before, TreeState(prefix_)), std::vector<std::string>{}) << "it wrote under the prefix";
}

}  // namespace install_test
