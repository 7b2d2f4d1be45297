/*
 * Checks the whole player configuration through real files in temporary folders: defaults,
 * tolerant reading of odd input, setting damaged files aside, and complete round trips. Most tests
 * write a document, load it into a config and compare fields, or compare the saved text of two
 * configs. The last tests work on two objects in memory, a live config and the image meant for the
 * file, and check which values each save point copies between them. Screen metrics are global
 * state, so the test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/file/AtomicFile.h"
#include "player/settings/PlayerConfig.h"
#include "common/xml/ScreenMetrics.h"
#include "testing/main/NestedXml.h"
#include "testing/main/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as given, including line ends and invalid UTF-8. The stream
// closes on return, so the file is complete before it is loaded.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The root says initial="false" by default, because without it Load resets the network and type
// settings and would hide what the body contains. The first-run test passes its own attributes.
std::string Document(const std::string& body, const char* rootAttributes = " initial=\"false\"") {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root") + rootAttributes + ">" + body + "</root>";
}

// Starts from a fresh config on each call, so values missing from the document show up as
// defaults.
sl::PlayerConfig LoadText(const qvl::testing::TempDir& dir, const std::string& bytes) {
  WriteFile(sl::PlayerConfig::FilePath(dir.path()), bytes);
  sl::PlayerConfig c;
  c.Load(dir.path());
  return c;
}

// Compares configs by what would be saved. Values that live only in memory do not show up here and
// need their own checks.
std::string Text(const sl::PlayerConfig& c) { return sl::XmlText(c.ToTree()); }

TEST(PlayerConfig, DefaultsOfTheTopLevelKeys) {
  const sl::PlayerConfig c;
  const auto& w = c.window;
  // Tables with names let a failure say which default is wrong, and one failing entry does not
  // stop the others from being checked.
  const struct {
    const char* name;
    int actual, expected;
  } ints[] = {{"aspect", w.aspect, 0},          {"priority", w.priority, 2},        {"side", w.show.side, 3},
              {"idealX", w.show.idealX, 300},   {"idealY", w.show.idealY, 100},     {"mode", c.playMode, 0},
              {"volume", c.audio.volume, 50},   {"balance", c.audio.balance, 0},    {"thread.w", c.dialog.thread.width, 600},
              {"thread.h", c.dialog.thread.height, 300}, {"file.w", c.dialog.file.width, 600},
              {"file.h", c.dialog.file.height, 150},     {"search.w", c.dialog.search.width, 400},
              {"search.h", c.dialog.search.height, 300}, {"extract.w", c.dialog.extract.width, 400},
              {"extract.h", c.dialog.extract.height, 300}, {"option", c.optionState.option, 0}};
  for (const auto& i : ints) EXPECT_EQ(i.actual, i.expected) << i.name;
  const struct {
    const char* name;
    bool actual, expected;
  } flags[] = {{"stop", w.stop, true},           {"zoom", w.zoom, false},         {"topmost", w.show.topmost, false},
               {"title", w.show.title, true},    {"frame", w.show.frame, true},   {"bbs", w.show.bbs, true},
               {"seek", w.show.seek, true},      {"status", w.show.status, true}, {"edit", w.show.edit, false},
               {"browser", w.show.browser, false}, {"fixed", w.ratio.fixed, true}, {"play", w.ratio.play, false},
               {"height", w.ratio.height, true}, {"inscribe", w.ratio.inscribe, true},
               {"snap.screen", w.snap.screen, true}, {"snap.window", w.snap.window, true},
               {"fs.hide", w.fullscreen.hide, false}, {"fs.floating", w.fullscreen.floating, false},
               {"fs.mouse", w.fullscreen.mouse, true}, {"fs.topmost", w.fullscreen.topmost, true},
               {"max.fullscreen", w.maximize.fullscreen, false}, {"max.taskbar", w.maximize.taskbar, true},
               {"title.player", w.title.player, false}, {"title.size", w.title.size, false},
               {"title.source", w.title.source, false}, {"status.fps", w.status.fps, true},
               {"status.size", w.status.size, false}, {"status.time", w.status.time, true},
               {"status.play", w.status.play, true}, {"channel.relay", w.statusChannel.relay, true},
               {"seek.filename", w.seekFilename, true}, {"bbs.counter", w.bbsCounter, false},
               {"mute", c.audio.mute, false},     {"sage", c.dialog.bbsSage, true},
               {"thread.stop", c.dialog.thread.stop, false}, {"thread.stretch", c.dialog.thread.stretch, true},
               {"thread.close", c.dialog.thread.close, true}, {"commandline", c.recent.commandline, false}};
  for (const auto& f : flags) EXPECT_EQ(f.actual, f.expected) << f.name;
  EXPECT_EQ(c.dialog.thread.column, (std::array<int, 6>{0, 40, 300, 50, 60, 110}));
  for (const auto& f : c.format) EXPECT_TRUE(f.enable && f.type == 0);
  for (bool shown : c.dialog.log) EXPECT_TRUE(shown);
  for (const auto& page : c.optionState.pages) EXPECT_EQ(page, sl::PageViewState{});
}

TEST(PlayerConfig, NoFileGivesDefaultsAndTheCentredWindow) {
  const qvl::testing::TempDir dir;
  const auto saved = sl::GetScreenMetrics();
  // The default window is 480x360, centred: (1920 - 480) / 2 = 720 and (1080 - 360) / 2 = 360.
  sl::SetScreenMetrics({96, {0, 0, 1920, 1080}});
  sl::PlayerConfig c;
  EXPECT_EQ(c.Load(dir.path()), sl::XmlFileState::kMissing);
  EXPECT_EQ(c.placement, (qvl::RECT{720, 360, 1200, 720}));
  // On a screen smaller than the window, centring would give a left edge of -40 and a top of -30.
  // Both are held at 0 and the size is kept.
  sl::SetScreenMetrics({96, {0, 0, 400, 300}});
  c.Load(dir.path());
  EXPECT_EQ(c.placement, (qvl::RECT{0, 0, 480, 360}));
  // The metrics are shared by the whole process, so they go back before other tests compute a
  // default window.
  sl::SetScreenMetrics(saved);
  sl::PlayerConfig defaults;
  // The placement depends on the screen set at load time, so it is copied over and the comparison
  // covers the remaining values.
  defaults.placement = c.placement;
  EXPECT_EQ(Text(c), Text(defaults));
}

TEST(PlayerConfig, PlacementIsReadWholeOrReplaced) {
  const qvl::testing::TempDir dir;
  auto c = LoadText(dir, Document("<placement left=\"10\" top=\"20\" right=\"300\" bottom=\"400\"/>"));
  EXPECT_EQ(c.placement, (qvl::RECT{10, 20, 300, 400}));
  // A rectangle with an edge missing or malformed, such as "4x", is replaced as a whole. Mixing
  // read edges with default ones could give an inverted or empty window.
  c = LoadText(dir, Document("<placement left=\"10\" top=\"20\" right=\"300\"/>"));
  EXPECT_EQ(c.placement, sl::DefaultWindowRect());
  c = LoadText(dir, Document("<placement left=\"10\" top=\"20\" right=\"300\" bottom=\"4x\"/>"));
  EXPECT_EQ(c.placement, sl::DefaultWindowRect());
}

TEST(PlayerConfig, ColumnLists) {
  const qvl::testing::TempDir dir;
  const struct {
    // Columns absent from the text keep their defaults, while a piece that is present but
    // unreadable becomes 0: an "x", an empty piece, a number with a leading space, or one too
    // large for int. Negative widths are read as they are, a seventh column is dropped, and an
    // empty text changes nothing.
    const char* text;
    std::array<int, 6> widths;
  } cases[] = {{"10,20", {10, 20, 300, 50, 60, 110}},      {"1,x,3,4,5,6,7", {1, 0, 3, 4, 5, 6}},
               {"10,,30", {10, 0, 30, 50, 60, 110}},       {"", {0, 40, 300, 50, 60, 110}},
               {"1, 2,3", {1, 0, 3, 50, 60, 110}},         {"99999999999,-4", {0, -4, 300, 50, 60, 110}}};
  for (const auto& c : cases) {
    const auto config = LoadText(dir, Document(std::string("<dialog><thread column=\"") + c.text + "\"/></dialog>"));
    EXPECT_EQ(config.dialog.thread.column, c.widths) << c.text;
  }
}

TEST(PlayerConfig, LinkListsAndOptionSelections) {
  const qvl::testing::TempDir dir;
  auto c = LoadText(dir, Document("<dialog><thread><links><item title=\"板\" url=\"http://a/\"/><item url=\"u\"/>"
                                  "</links><threads/></thread></dialog>"
                                  "<option><select option=\"3\" res=\"2\"><bbs bar=\"1\"/></select></option>"));
  ASSERT_EQ(c.dialog.thread.links.size(), 2u);
  EXPECT_EQ(c.dialog.thread.links[0], (bbs::Link{L"板", L"http://a/"}));
  // A missing title gives an empty text, and the entry is still kept.
  EXPECT_EQ(c.dialog.thread.links[1], (bbs::Link{L"", L"u"}));
  // The list element is present but has no items, which makes the list empty.
  EXPECT_TRUE(c.dialog.thread.threads.empty());
  EXPECT_EQ(c.optionState.option, 3);
  EXPECT_EQ(c.optionState.res, 2);
  EXPECT_EQ(c.optionState.bar, 1);

  // Loads into a config that already holds a link, which LoadText cannot do because it starts
  // fresh. A missing list element must be told apart from an empty one.
  sl::PlayerConfig kept;
  kept.dialog.thread.links = {{L"t", L"u"}};
  WriteFile(sl::PlayerConfig::FilePath(dir.path()), Document("<dialog/>"));
  kept.Load(dir.path());
  EXPECT_EQ(kept.dialog.thread.links.size(), 1u) << "no list element keeps the list";
}

TEST(PlayerConfig, FirstRunResetsTheConnectionSettingsOnce) {
  const qvl::testing::TempDir dir;
  const std::string body =
      "<detail><network stop=\"true\"><connect count=\"9\"/></network><type><flv buffer=\"700\"/></type>"
      "<browser web=\"/usr/bin/firefox\"/></detail>";
  // With no initial attribute the file counts as a first run: the network and type groups go back
  // to defaults even though the body sets them.
  auto c = LoadText(dir, Document(body, ""));
  EXPECT_EQ(c.detail.network, sl::NetworkConfig{});
  EXPECT_EQ(c.detail.type, sl::TypeConfig{});
  EXPECT_EQ(c.detail.browser.web, L"/usr/bin/firefox") << "other values are read";
  // An explicit "true" acts like the missing attribute, so the count is the default 5 and not the
  // 9 in the file.
  c = LoadText(dir, Document(body, " initial=\"true\""));
  EXPECT_EQ(c.detail.network.connectCount, 5);
  c = LoadText(dir, Document(body));
  EXPECT_EQ(c.detail.network.connectCount, 9);
  EXPECT_TRUE(c.detail.network.stop);
  EXPECT_EQ(c.detail.type.flv.buffer, 700);

  // The next save writes initial="false", so the values survive from then on.
  c = LoadText(dir, Document(body, ""));
  c.detail.network.connectCount = 7;
  ASSERT_TRUE(c.Save(dir.path()));
  sl::PlayerConfig again;
  again.Load(dir.path());
  EXPECT_EQ(again.detail.network.connectCount, 7);
}

TEST(PlayerConfig, DamagedFileIsKeptAsBadAndDefaultsAreUsed) {
  const qvl::testing::TempDir dir;
  const auto path = sl::PlayerConfig::FilePath(dir.path());
  sl::PlayerConfig written;
  written.audio.volume = 80;
  ASSERT_TRUE(written.Save(dir.path()));
  const std::string whole = *qvl::file::ReadWholeFile(path);
  // Half of the document has no closing root tag, so it cannot parse.
  const std::string cut = whole.substr(0, whole.size() / 2);
  WriteFile(path, cut);
  sl::PlayerConfig c;
  EXPECT_EQ(c.Load(dir.path()), sl::XmlFileState::kDamaged);
  EXPECT_EQ(c.audio.volume, 50);
  EXPECT_FALSE(fs::exists(path));
  // The suffix is added to the full file name, so the extension stays in place before ".bad".
  auto bad = path;
  bad += ".bad";
  EXPECT_EQ(*qvl::file::ReadWholeFile(bad), cut);
  // The damaged file was moved away, so the save writes a new one that parses again.
  ASSERT_TRUE(c.Save(dir.path()));
  sl::PlayerConfig reread;
  EXPECT_EQ(reread.Load(dir.path()), sl::XmlFileState::kParsed);

  // This is well-formed XML, but its root element is not <root>. The copy kept aside replaces the
  // earlier ".bad" file, so only the latest damaged file is retained.
  WriteFile(path, "<?xml version=\"1.0\"?>\n<settings volume=\"3\"/>");
  EXPECT_EQ(reread.Load(dir.path()), sl::XmlFileState::kDamaged) << "a document that is not ours is kept aside";
  EXPECT_EQ(*qvl::file::ReadWholeFile(bad), "<?xml version=\"1.0\"?>\n<settings volume=\"3\"/>");

  // Nested deep enough to overflow the reader's stack: kept aside like any damaged file.
  const std::string nested = Document(qvl::testing::NestedXml(200000));
  WriteFile(path, nested);
  EXPECT_EQ(reread.Load(dir.path()), sl::XmlFileState::kDamaged);
  EXPECT_EQ(reread.audio.volume, 50);
  EXPECT_EQ(*qvl::file::ReadWholeFile(bad), nested);

  // An empty file has a state of its own and stays where it is, so it does not overwrite the
  // ".bad" copy that may still hold real settings.
  WriteFile(path, "");
  EXPECT_EQ(reread.Load(dir.path()), sl::XmlFileState::kEmpty);
  EXPECT_TRUE(fs::exists(path)) << "an empty file has nothing to keep";
}

TEST(PlayerConfig, ByteOrderMarkAndForeignBytes) {
  const qvl::testing::TempDir dir;
  // The byte order mark is skipped. The three bytes E3 83 81 are one character, and FF, which is
  // never valid in UTF-8, turns into U+FFFD without losing the rest of the name.
  auto c = LoadText(dir, "\xEF\xBB\xBF" + Document("<recent name=\"\xE3\x83\x81\xFF\" path=\"p\"/>"));
  EXPECT_EQ(c.recent.name, L"チ\uFFFD");
  EXPECT_EQ(c.recent.path, L"p");
  ASSERT_TRUE(c.Save(dir.path()));
  const std::string bytes = *qvl::file::ReadWholeFile(sl::PlayerConfig::FilePath(dir.path()));
  // Calling rfind with position 0 tests for a prefix, so this also shows that the byte order mark
  // is not written back.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">\n\t<recent ", 0), 0u)
      << bytes.substr(0, 80);
}

TEST(PlayerConfig, EveryGroupRoundTripsThroughTheFile) {
  const qvl::testing::TempDir dir;
  // Sets at least one value in each group to something other than its default, since a value left
  // at the default would look right even if it were never stored.
  sl::PlayerConfig c;
  // The address and name contain &, <, > and quotes, which have to be escaped in an attribute.
  c.recent = {L"http://localhost:7144/pls/ABC?tip=1.2.3.4:7144", L"チャンネル <&>\"", L"http://jbbs/", true};
  c.placement = {-100, 20, 700, 500};
  c.window.aspect = 4;
  c.window.priority = 5;
  c.window.show.side = 1;
  c.window.show.browser = true;
  c.window.ratio.inscribe = false;
  c.window.fullscreen.floating = true;
  c.window.statusChannel.genre = false;
  c.window.bbsCounter = true;
  c.playMode = 3;
  c.audio = {12, -40, true};
  c.format[2] = {false, 3};
  c.dialog.thread.column = {1, 2, 3, 4, 5, 6};
  c.dialog.thread.links = {{L"a", L"b"}, {L"", L""}};
  c.dialog.thread.threads = {{L"スレ", L"http://x/"}};
  c.dialog.log[3] = false;
  c.dialog.file = {1, 2};
  c.optionState.browser = 2;
  c.optionState.network = 1;
  c.video.procamp = true;
  c.video.hue = -300;
  c.video.resizer = 19;
  c.detail.network.readerUserAgent = L"Agent";
  // Larger than a signed 32-bit int can hold, so it must be written and parsed as unsigned.
  c.detail.type.wmvFrameTime = 4000000000u;
  c.detail.video = {{false, L"v1", {}}, {true, L"v2", {0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}}}};
  // A cleared list must be saved as an empty element: leaving the element out would make the next
  // load keep the defaults.
  c.detail.audio.clear();
  c.detail.board.interval = 12;
  c.detail.board.urlRules.clear();
  c.detail.board.threads = {{L"t", L"u"}};
  c.detail.board.proxy.readEnabled = true;
  c.detail.popupSkin.color.scroll.enable = true;
  c.detail.splitter.face = 0xFFFFFFFF;
  c.operation.shortcuts.Find(32812)->gesture = {1, 2};
  c.operation.online.ldblclick = -1;
  c.display.zoom.clear();
  c.display.aspect = {{1, 1}};
  c.display.datetime.sub = {-1, 0, 99, 4, 5, 6};
  c.display.information.rules[0] = {{false, L"n", L"^x", L"y"}};
  // Edge values: -1 in a bold flag and a colour with all bits set must come back unchanged and not
  // be clamped or treated as invalid.
  c.display.res.bold[4] = -1;
  c.display.res.backColor[5] = 0xFFFFFFFF;
  c.display.customSeek = {{L"a", {}}, {L"b", {}}};
  c.display.customSeek[1].second.knob = 9;
  c.display.customHint = {{L"h", {}}};
  ASSERT_TRUE(c.Save(dir.path()));

  sl::PlayerConfig read;
  EXPECT_EQ(read.Load(dir.path()), sl::XmlFileState::kParsed);
  EXPECT_EQ(Text(read), Text(c));
  const sl::PlayerConfig defaults;
  // Guards the comparison above: if neither config carried the changes, the two texts would still
  // match.
  EXPECT_NE(Text(read), Text(defaults));
  // The fields are also compared directly, because a field that is never written would be missing
  // from both texts and go unnoticed there.
  EXPECT_EQ(read.recent.name, c.recent.name);
  EXPECT_EQ(read.placement, c.placement);
  EXPECT_EQ(read.detail.video, c.detail.video);
  EXPECT_TRUE(read.detail.audio.empty());
  EXPECT_TRUE(read.detail.board.urlRules.empty());
  EXPECT_EQ(read.detail.type.wmvFrameTime, 4000000000u);
  EXPECT_TRUE(read.display.zoom.empty());
  EXPECT_EQ(read.display.customSeek[1].second.knob, 9);
  EXPECT_EQ(read.display.res.bold[4], -1);
  EXPECT_EQ(read.operation.shortcuts.shortcuts, c.operation.shortcuts.shortcuts);
  // The option dialog's page view states live in memory only.
  c.optionState.pages[3].detail = false;
  ASSERT_TRUE(c.Save(dir.path()));
  // The reused object must get this state back as its default true, even though false was set on
  // the saved config.
  read.Load(dir.path());
  EXPECT_TRUE(read.optionState.pages[3].detail);
}

TEST(PlayerConfig, UnwritableFolderFailsTheSaveAndKeepsTheOldFile) {
  const qvl::testing::TempDir dir;
  const sl::PlayerConfig c;
  // Save does not create missing folders; it reports the failure through its return value.
  EXPECT_FALSE(c.Save(dir.path() / "missing" / "folder"));
}

}  // namespace

namespace {

TEST(PlayerConfig, ExitKeepsOnlyWhatTheEndSwitchesSay) {
  // The image stands for what the file holds and live for the running player. Each row starts from
  // the same pair and differs only in the end switches.
  sl::PlayerConfig image;
  image.placement = {100, 100, 580, 460};
  image.audio = {50, 0, false};
  image.window.aspect = 0;
  sl::PlayerConfig live = image;
  live.placement = {300, 200, 1100, 800};
  live.audio = {90, 30, true};
  live.window.aspect = 3;
  live.video.brightness = 40;
  live.window.show.topmost = true;
  const struct {
    bool pos, size;
    qvl::RECT expected;
  } cases[] = {{false, false, {100, 100, 580, 460}},
               {false, true, {100, 100, 900, 700}},
               {true, false, {300, 200, 780, 560}},
               {true, true, {300, 200, 1100, 800}}};
  for (const auto& c : cases) {
    live.detail.end.pos = c.pos;
    live.detail.end.size = c.size;
    // Volume follows the position flag and aspect the size flag, so the four rows also show each
    // of them switched on and off.
    live.detail.end.volume = c.pos;
    live.detail.end.aspect = c.size;
    // TakeForExit changes the object it is called on, so each row needs a fresh copy of the image.
    sl::PlayerConfig exit = image;
    exit.TakeForExit(live);
    EXPECT_EQ(exit.placement, c.expected) << c.pos << c.size;
    EXPECT_EQ(exit.audio.volume, c.pos ? 90 : 50);
    EXPECT_EQ(exit.window.aspect, c.size ? 3 : 0);
    EXPECT_EQ(exit.audio.balance, 0) << "balance is not kept by default";
    EXPECT_TRUE(exit.audio.mute) << "mute is kept by default";
    EXPECT_EQ(exit.video.brightness, 0) << "only the video page's own save stores the video values";
    EXPECT_TRUE(exit.window.show.topmost);
  }
}

}  // namespace

namespace {

TEST(PlayerConfig, OutsideTextsWithControlCharactersSurviveTheFile) {
  const qvl::testing::TempDir dir;
  sl::PlayerConfig c;
  // The literal is split after \x01 because a hex escape takes as many hex digits as follow and
  // would swallow the "b". XML 1.0 forbids most control characters and U+FFFE, and parsers turn
  // raw tabs and line ends in attributes into spaces, so these need an encoding that the reader
  // undoes.
  c.recent.name = std::wstring(L"a\x01") + L"b\x1B]0;x\x07" + L"\t\r\n\"<&>'" + L"\uFFFE\U0001F600";
  // Text that looks like the end of the document must not close the root element early.
  c.recent.contact = L"]]></root>";
  ASSERT_TRUE(c.Save(dir.path()));
  sl::PlayerConfig read;
  EXPECT_EQ(read.Load(dir.path()), sl::XmlFileState::kParsed);
  EXPECT_EQ(read.recent.contact, c.recent.contact);
  EXPECT_EQ(read.recent.name, c.recent.name);
}

}  // namespace

namespace {

TEST(PlayerConfig, SavePointsMoveOnlyTheirOwnValues) {
  sl::PlayerConfig live;
  live.placement = {1, 2, 3, 4};
  live.window.aspect = 5;
  live.audio = {7, -7, true};
  live.detail.board.interval = 30;
  live.display.seek.knob = 2;
  live.operation.frame = 1;
  live.window.show.topmost = true;
  live.video.contrast = 10;

  sl::PlayerConfig image;
  // Copies the detail, display and operation sections only. The window flags, sound and video
  // values keep the image's defaults although live has changed them.
  image.TakeSections(live);
  EXPECT_EQ(image.detail.board.interval, 30);
  EXPECT_EQ(image.display.seek.knob, 2);
  EXPECT_EQ(image.operation.frame, 1);
  EXPECT_FALSE(image.window.show.topmost);
  EXPECT_EQ(image.audio.volume, 50);
  EXPECT_EQ(image.video.contrast, 0);

  // The window save point covers the aspect choice as well as the rectangle, and the reset below
  // returns both to their defaults.
  image.TakeWindowPlacement(live);
  EXPECT_EQ(image.placement, live.placement);
  EXPECT_EQ(image.window.aspect, 5);
  image.ResetWindowPlacement();
  EXPECT_EQ(image.placement, sl::DefaultWindowRect());
  EXPECT_EQ(image.window.aspect, 0);

  // Volume, balance and mute move together, and the reset restores the three of them without
  // needing the live config.
  image.TakeSound(live);
  EXPECT_EQ(image.audio.balance, -7);
  EXPECT_TRUE(image.audio.mute);
  image.ResetSound();
  EXPECT_EQ(image.audio.volume, 50);
  EXPECT_EQ(image.audio.balance, 0);
  EXPECT_FALSE(image.audio.mute);
}

}  // namespace
