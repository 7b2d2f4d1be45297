/*
 * Checks the settings file from outside: XML text goes in through a real file in a temporary
 * folder, and the loaded record or the saved bytes are compared. LoadText wraps a fragment in a
 * root element for the short cases, while the layout and damage tests handle the file themselves.
 * Default placement depends on process-wide screen metrics, which the fixture sets before each
 * test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "browser/settings/BoardBrowserConfig.h"
#include "common/xml/ScreenMetrics.h"
#include "testing/main/TempDir.h"

namespace {

using sl::BoardBrowserConfig;

// Binary mode keeps line ends as they are on disk, which the search for a carriage return relies
// on.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be read at once.
  std::ofstream(path, std::ios::binary) << text;
}

BoardBrowserConfig LoadText(const std::string& body) {
  qvl::testing::TempDir dir;
  WriteFile(dir / "QVLBrowser.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>" + body + "</root>\n");
  BoardBrowserConfig config;
  // The state is ignored on purpose of brevity: the callers look only at the values, and the
  // record is returned by value after the folder has served.
  BoardBrowserConfig::Load(dir.path(), config);
  return config;
}

class BoardBrowserConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    sl::ScreenMetrics metrics;
    // Set anew for each test, so the small screen that one test installs does not reach the
    // others.
    metrics.desktop = {0, 0, 1280, 800};
    sl::SetScreenMetrics(metrics);
  }
};

TEST_F(BoardBrowserConfigTest, NoFileGivesDefaultsAndTheTallWindowCentred) {
  qvl::testing::TempDir dir;
  BoardBrowserConfig config;
  EXPECT_EQ(BoardBrowserConfig::Load(dir.path(), config), sl::XmlFileState::kMissing);
  // Centred: (1280 - 480) / 2 = 400 and (800 - 640) / 2 = 80, then the width and height are added
  // for the right and bottom.
  EXPECT_EQ(config.placement, (qvl::RECT{400, 80, 880, 720}));
  EXPECT_TRUE(config.show.address);
  EXPECT_FALSE(config.show.post);
  EXPECT_EQ(config.detail.board.userAgent, L"Monazilla/1.00 (QVLBrowser/1.00)");
  EXPECT_FALSE(config.detail.board.block);
  EXPECT_TRUE(config.detail.board.plainTitle);
  EXPECT_EQ(config.detail.board.def, 1010);
  EXPECT_TRUE(config.detail.board.close);
  EXPECT_EQ(config.skins.thread.folder, L"default");
  EXPECT_EQ(config.skins.thread.color.back.color, 0xF0F0F0u);
  EXPECT_EQ(config.skins.popup.color.back.color, 0xE0FFFFu);
  EXPECT_EQ(config.snapDistance.screen, 10);

  sl::ScreenMetrics small;
  // Smaller than the window both ways. Centring would give -40 and -20; the corner is held at 0, 0
  // and the size stays 480 x 640.
  small.desktop = {0, 0, 400, 600};
  sl::SetScreenMetrics(small);
  BoardBrowserConfig tiny;
  BoardBrowserConfig::Load(dir.path(), tiny);
  EXPECT_EQ(tiny.placement, (qvl::RECT{0, 0, 480, 640}));
}

TEST_F(BoardBrowserConfigTest, ValueFormsAsStored) {
  struct Case {
    const char* body;
    std::array<int, 6> columns;
  };
  // A short list replaces only the leading widths. An empty piece or one that is no number counts
  // as 0, a seventh piece is dropped, and a leading blank already spoils a number: " 5" gives 0.
  const Case cases[] = {
      {"<dialog><thread column=\"10,20\"/></dialog>", {10, 20, 300, 50, 60, 110}},
      {"<dialog><thread column=\"1,,3,x,5,6,7\"/></dialog>", {1, 0, 3, 0, 5, 6}},
      {"<dialog><thread column=\" 5,1\"/></dialog>", {0, 1, 300, 50, 60, 110}},
      {"", {0, 40, 300, 50, 60, 110}},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadText(c.body).threadDialog.column, c.columns) << c.body;
  // Every piece counts, so an empty list is one empty piece: the first width becomes 0.
  EXPECT_EQ(LoadText("<dialog><log column=\"\"/></dialog>").logDialog.column, (std::array<int, 3>{0, 60, 100}));
  EXPECT_EQ(LoadText("<dialog><log column=\"7\"/></dialog>").logDialog.column, (std::array<int, 3>{7, 60, 100}));

  // bottom is missing, so the three sides given are ignored too: the rectangle is taken whole or
  // not at all.
  const auto partial = LoadText("<placement left=\"1\" top=\"2\" right=\"300\"/>");
  EXPECT_EQ(partial.placement, (qvl::RECT{400, 80, 880, 720}));
  const auto flags = LoadText("<window><show topmost=\"1\" address=\"yes\" counter=\" true \"/></window>");
  EXPECT_TRUE(flags.show.topmost);
  EXPECT_TRUE(flags.show.address);  // "yes" does not convert: the default stays
  EXPECT_TRUE(flags.show.counter);
  const auto odd = LoadText("<detail><board interval=\"1\" shortcut=\"7\"/></detail>");
  EXPECT_EQ(odd.detail.board.interval, 1);  // taken as stored; the operator keeps its own floor
  EXPECT_EQ(odd.detail.board.shortcut, 7);
}

TEST_F(BoardBrowserConfigTest, ListsAreReplacedOnlyWhenTheirElementIsThere) {
  // An empty url element clears its list, while the message element is absent and its default
  // rules stay.
  const auto empty = LoadText("<detail><board><url/></board></detail><dialog><thread><links/></thread></dialog>");
  EXPECT_TRUE(empty.detail.board.urlRules.empty());
  EXPECT_FALSE(empty.detail.board.messageRules.empty());
  // One item replaces the whole default list. Attributes it lacks take the rule's own defaults:
  // enabled, no description, case respected.
  const auto rule = LoadText("<detail><board><message><item regex=\"a\" format=\"b\"/></message></board></detail>");
  ASSERT_EQ(rule.detail.board.messageRules.size(), 1u);
  EXPECT_TRUE(rule.detail.board.messageRules[0].enable);
  EXPECT_TRUE(rule.detail.board.messageRules[0].desc.empty());
  EXPECT_FALSE(rule.detail.board.messageRules[0].icase);
  const auto history = LoadText(
      "<detail><board><threads><item title=\"a\" url=\"u1\"/><item title=\"b\" url=\"u2\"/>"
      "<item title=\"c\" url=\"u3\"/></threads></board></detail>");
  ASSERT_EQ(history.detail.board.threads.size(), 3u);
  EXPECT_EQ(history.detail.board.threads[2].url, L"u3");
}

TEST_F(BoardBrowserConfigTest, SavedFileHasTheLayoutAndReadsBackTheSame) {
  qvl::testing::TempDir dir;
  BoardBrowserConfig config;
  BoardBrowserConfig::Load(dir.path(), config);
  config.placement = {10, 20, 490, 660};
  config.show.post = true;
  // The title holds &, < and > as well as Japanese text, so the round trip covers XML escaping and
  // the encoding.
  config.threadDialog.links.push_back({L"板 & <タイトル>", L"http://example.invalid/b/"});
  config.detail.board.logPath = L"logs/post.txt";
  config.detail.fonts.post = {L"IPAGothic", 11};
  config.skins.popup.folder = L"chat";
  config.snapDistance.window = 4;
  config.optionState.select = 10;
  ASSERT_TRUE(BoardBrowserConfig::Save(dir.path(), config));

  const std::string text = ReadFile(dir / "QVLBrowser.xml");
  // rfind with position 0 can match only at the start, so this tests the opening of the file:
  // declaration, line feeds, tab indent and placement as first element.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n\t<placement left=\"10\"", 0), 0u) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("column=\"0,40,300,50,60,110\""), std::string::npos);
  // Top-level order: placement, window, dialog, option, detail, operation, skin.
  const char* order[] = {"<placement", "<window>", "<dialog>", "<option>", "<detail>", "<operation>", "<skin>"};
  // Each tag's first occurrence must lie beyond the previous one's. Starting from 0 works for the
  // first tag because the XML declaration stands before it.
  std::size_t at = 0;
  for (const char* tag : order) {
    const std::size_t next = text.find(tag);
    ASSERT_NE(next, std::string::npos) << tag;
    EXPECT_GT(next, at) << tag;
    at = next;
  }

  // Read into a fresh record, so the changed values can only have come from the file.
  BoardBrowserConfig back;
  BoardBrowserConfig::Load(dir.path(), back);
  EXPECT_EQ(back.placement, config.placement);
  EXPECT_TRUE(back.show.post);
  ASSERT_EQ(back.threadDialog.links.size(), 1u);
  EXPECT_EQ(back.threadDialog.links[0].title, L"板 & <タイトル>");
  EXPECT_EQ(back.detail.board.logPath, L"logs/post.txt");
  EXPECT_EQ(back.detail.fonts.post, (sl::FontConfig{L"IPAGothic", 11}));
  EXPECT_EQ(back.skins.popup.folder, L"chat");
  EXPECT_EQ(back.snapDistance.window, 4);
  EXPECT_EQ(back.optionState.select, 10);
  EXPECT_EQ(back.detail.board.urlRules.size(), config.detail.board.urlRules.size());
}

TEST_F(BoardBrowserConfigTest, DamagedFileIsKeptAsideAndDefaultsServe) {
  qvl::testing::TempDir dir;
  // Cut off inside the first element. The left value that can be made out must not be used: the
  // placement below is the centred default.
  WriteFile(dir / "QVLBrowser.xml", "<root><placement left=\"1\"");
  BoardBrowserConfig config;
  EXPECT_EQ(BoardBrowserConfig::Load(dir.path(), config), sl::XmlFileState::kDamaged);
  EXPECT_TRUE(std::filesystem::exists(dir / "QVLBrowser.xml.bad"));
  EXPECT_EQ(config.placement, (qvl::RECT{400, 80, 880, 720}));
}

}  // namespace
