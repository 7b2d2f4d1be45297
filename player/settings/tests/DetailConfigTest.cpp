/*
 * Tests the `detail` settings: the default values, how a partly filled section is merged with
 * them, and a full save and load. Each XML tree is built in memory with a `root` element on which
 * Save and Load work. Whole configurations are compared through SectionText, which turns them into
 * XML text, so a difference in any saved value shows up without naming the field. A changed
 * default has to be changed here as well.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "player/settings/DetailConfig.h"
#include "common/xml/XmlFile.h"

namespace detail_config_test {

// Saves the configuration into a fresh document and returns the text of that document. Two
// configurations with equal text agree in what Save writes; a field that Save leaves out would not
// be noticed.
std::string SectionText(const sl::DetailConfig& d) {
  const XmlParser document;
  sl::DetailConfig::Save(document.PutChild(L"root"), d);
  return sl::XmlText(document.Document());
}

TEST(DetailConfig, Defaults) {
  const sl::DetailConfig d;
  const auto& n = d.network;
  // The actual value and the expected one are both widened to long long, so signed and unsigned
  // fields fit one table without a sign-mixing comparison. The name is printed on failure, as the
  // loop has one source position for all rows.
  const struct {
    const char* name;
    long long actual, expected;
  } values[] = {{"connectTimeout", n.connectTimeout, 10000}, {"connectCount", n.connectCount, 5},
                {"connectWait", n.connectWait, 5},           {"reconnect", n.reconnectInterval, 60000},
                {"rebuildWait", n.rebuildWait, 0},           {"readerTimeout", n.readerTimeout, 10000},
                {"wmvPacketTime", d.type.wmvPacketTime, 20000}, {"wmvFrameTime", d.type.wmvFrameTime, 20000},
                {"flv.buffer", d.type.flv.buffer, 0},        {"flv.limit", d.type.flv.limit, 10000},
                {"flv.interval", d.type.flv.interval, 10000}, {"snapshot.format", d.snapshot.format, 2},
                {"jpegQuality", d.snapshot.jpegQuality, 100}, {"board.timeout", d.board.timeout, 10000},
                {"board.interval", d.board.interval, 7},     {"board.res", d.board.res, 10},
                {"board.delay", d.board.delay, 50},          {"board.def", d.board.def, 50},
                {"board.partial", d.board.partial, 1010},    {"board.range", d.board.range, 5},
                {"history.board", d.board.boardHistory, 30}, {"history.thread", d.board.threadHistory, 30},
                {"popup.delay", d.popup.delay, 50},          {"popup.border", d.popup.border, 0},
                {"scroll.delta", d.scroll.delta, 1},         {"scroll.interval", d.scroll.interval, 10},
                {"splitter.split", d.splitter.split, 6},     {"splitter.face", d.splitter.face, 0xF0F0F0},
                {"splitter.border", d.splitter.border, 0xD0D0D0}, {"font.point", d.font.search.point, 9}};
  for (const auto& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
  // The flags have a table of their own with bool columns, which keeps a number from being passed
  // in unnoticed as a truth value: braces reject a narrowing conversion.
  const struct {
    const char* name;
    bool actual, expected;
  } flags[] = {{"network.stop", n.stop, false},        {"connectStop", n.connectStop, false},
               {"relay", n.relayAutomaticStop, false}, {"wmvPacket", d.type.wmvPacketEnable, true},
               {"flv.loop", d.type.flv.loop, true},    {"flv.optimize", d.type.flv.optimize, false},
               {"timestamp", d.type.timestamp, true},  {"dxva2", d.dxva2, true},
               {"browser.def", d.browser.def, true},   {"browser.close", d.browser.close, false},
               {"snapshot.fit", d.snapshot.fit, false}, {"start", d.startRecent, true},
               {"end.pos", d.end.pos, true},           {"end.aspect", d.end.aspect, false},
               {"end.balance", d.end.balance, false},  {"end.mute", d.end.mute, true},
               {"contact", d.board.contact, true},     {"retry", d.board.retry, false},
               {"align", d.board.align, true},         {"write", d.board.write, true},
               {"latest", d.board.latest, false},      {"newly", d.board.newly, true},
               {"movableManual", d.board.movableManual, false}, {"favBoard", d.board.movableFavoriteBoard, true},
               {"histThread", d.board.movableHistoryThread, false}, {"proxy.get", d.board.proxy.readEnabled, false},
               {"popup.edge", d.popup.edge, true},     {"anchor.head", d.popup.anchor.head, false},
               {"scroll.latest", d.scroll.latest, true}, {"position.init", d.scroll.positionInit, true},
               {"position.latest", d.scroll.positionLatest, false}};
  for (const auto& f : flags) EXPECT_EQ(f.actual, f.expected) << f.name;
  EXPECT_EQ(n.readerUserAgent, L"QVLPlayer/1.00");
  EXPECT_EQ(d.browser.bbs, L"QVLBrowser.exe");
  EXPECT_EQ(d.snapshot.folder, L"snapshot");
  EXPECT_EQ(d.board.userAgent, L"Monazilla/1.00 (QVLPlayer/1.00)");
  EXPECT_EQ(d.board.logPath, L"log.txt");
  EXPECT_EQ(d.board.proxy.readProxy, L"localhost:8080");
  EXPECT_EQ(d.board.proxy.enabledHosts, L".*");
  // The default rule lists are checked by length alone, so a reworded rule passes but an added or
  // removed one does not.
  EXPECT_EQ(d.board.urlRules.size(), 4u);
  EXPECT_EQ(d.board.messageRules.size(), 9u);
  EXPECT_EQ(d.popup.id, (sl::PopupTrigger{true, 10, true}));
  EXPECT_EQ(d.font.thread.name, L"MS UI Gothic");
  EXPECT_EQ(d.threadSkin.folder, L"chat");
  EXPECT_EQ(d.popupSkin.folder, L"default");
  // These lists start empty. They share one expectation, so a failure does not tell which of them
  // has an entry.
  EXPECT_TRUE(d.video.empty() && d.audio.empty() && d.board.links.empty());
}

// Loading must change just what the file mentions. The section sets one attribute and one empty
// element, and the rest has to stay as constructed.
TEST(DetailConfig, OneBoardValueKeepsEveryOtherDefault) {
  const XmlParser document;
  const XmlParser root = document.PutChild(L"root");
  root.PutChild(L"detail.board").PutAttribute(L"interval", L"12");
  // For a rule list, an element without items means an empty list, while a missing element means
  // the defaults. The message rules therefore go from nine to none, and the URL rules, whose
  // element is absent, stay at four.
  root.PutChild(L"detail.board.message");  // present and empty
  sl::DetailConfig d;
  sl::DetailConfig::Load(root, d);
  EXPECT_EQ(d.board.interval, 12);
  EXPECT_TRUE(d.board.messageRules.empty());
  EXPECT_EQ(d.board.urlRules.size(), 4u) << "absent keeps the four default rules";
  // The expected object repeats the two changes by hand; comparing whole sections then catches any
  // other saved value that the load disturbed.
  sl::DetailConfig expected;
  expected.board.interval = 12;
  expected.board.messageRules.clear();
  EXPECT_EQ(SectionText(d), SectionText(expected));
}

TEST(DetailConfig, SavedDefaultsHoldEveryElementAndReadBackUnchanged) {
  const sl::DetailConfig defaults;
  const XmlParser document;
  const XmlParser root = document.PutChild(L"root");
  sl::DetailConfig::Save(root, defaults);
  // Elements must be written even when their lists are empty, such as `detail.video` and
  // `detail.board.links`, because on loading a missing element can mean something other than an
  // empty one.
  for (const wchar_t* path :
       {L"detail.network", L"detail.network.connect", L"detail.network.reconnect", L"detail.network.relay.manual",
        L"detail.network.relay.automatic", L"detail.network.rebuild", L"detail.network.reader",
        L"detail.type.wmv.packet", L"detail.type.wmv.frame", L"detail.type.flv", L"detail.decoder", L"detail.video",
        L"detail.audio", L"detail.browser", L"detail.snapshot", L"detail.start", L"detail.end", L"detail.board",
        L"detail.board.history", L"detail.board.movable", L"detail.board.movable.favorite",
        L"detail.board.movable.history", L"detail.board.links", L"detail.board.threads", L"detail.font.thread",
        L"detail.font.search", L"detail.font.extract", L"detail.board.proxy", L"detail.board.proxy.get",
        L"detail.board.proxy.post", L"detail.board.url", L"detail.board.message", L"detail.popup",
        L"detail.popup.ref", L"detail.popup.anchor", L"detail.popup.id", L"detail.scroll",
        L"detail.scroll.position", L"detail.splitter", L"detail.skin.thread", L"detail.skin.popup",
        L"detail.skin.thread.color.scroll", L"detail.skin.popup.id.color"})
    EXPECT_TRUE(root.GetChild(path).HasNode()) << std::string(path, path + wcslen(path));
  int attributes = 0;
  // In Boost's property tree, the attributes of an element are the children of a node named
  // `<xmlattr>`, so walking that node counts them. The loop variable itself is not needed.
  for (const auto& a : root.GetChild(L"detail.board").Node()->get_child(L"<xmlattr>")) {
    (void)a;
    ++attributes;
  }
  // Adding an attribute to `detail.board` or removing one must be matched here.
  EXPECT_EQ(attributes, 30);
  sl::DetailConfig read;
  // The default is 7, so 99 would remain in the text if Load skipped the attribute.
  read.board.interval = 99;  // proves the value is read back, not left
  sl::DetailConfig::Load(root, read);
  // Also shows that loaded lists replace the ones already there: appending would turn the four
  // default URL rules into eight.
  EXPECT_EQ(SectionText(read), SectionText(defaults));
}

}  // namespace
