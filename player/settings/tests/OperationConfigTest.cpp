/*
 * Checks the key, gesture and mouse settings: their defaults, how loading applies shortcut items,
 * and what survives a save and load. Loading starts from the built-in command list and applies the
 * items in document order, each one taking its key or gesture away from whichever command held it.
 * The list itself neither grows nor shrinks, so commands are looked up by id throughout.
 */
#include <gtest/gtest.h>

#include <set>

#include "player/settings/OperationConfig.h"
#include "common/xml/XmlFile.h"

namespace operation_config_test {

using Shortcut = utl::ShortcutManager::Shortcut;

// A null field means the attribute is left out of the item, which is a different case from writing
// "0" or an empty text.
struct Item {
  const wchar_t* id;
  const wchar_t* key;
  const wchar_t* mod;
  const wchar_t* gesture;
};

// Builds the tree in memory under the same path the loader reads, then loads it into a fresh
// config, so whatever differs from the defaults comes from the items.
sl::OperationConfig LoadItems(std::initializer_list<Item> items) {
  const XmlParser root;
  const XmlParser shortcut = root.PutChild(L"operation.shortcut");
  for (const auto& i : items) {
    const XmlParser e = shortcut.AddChild(L"item");
    if (i.id) e.PutAttribute(L"id", i.id);
    if (i.key) e.PutAttribute(L"key", i.key);
    if (i.mod) e.PutAttribute(L"mod", i.mod);
    if (i.gesture) e.PutAttribute(L"gesture", i.gesture);
  }
  sl::OperationConfig config;
  sl::OperationConfig::Load(root, config);
  return config;
}

// The cast is needed because Find is not const. The result is dereferenced unchecked, so the id
// must be one of the built-in commands.
const Shortcut& Of(const sl::OperationConfig& c, std::uint32_t id) {
  return *const_cast<utl::ShortcutManager&>(c.shortcuts).Find(id);
}

TEST(ShortcutManager, DefaultListHas141DistinctCommandsAndKeys) {
  const utl::ShortcutManager m;
  ASSERT_EQ(m.shortcuts.size(), 141u);
  EXPECT_EQ(m.movement, 24);
  std::set<std::uint32_t> ids;
  std::set<std::pair<std::uint32_t, std::uint32_t>> keys;
  for (const auto& s : m.shortcuts) {
    EXPECT_TRUE(ids.insert(s.id).second) << s.id;
    // Commands with neither key nor modifier are unbound and may repeat, so they stay out of the
    // uniqueness check.
    if (s.key || s.mod) {
      EXPECT_TRUE(keys.insert({s.key, s.mod}).second) << s.id;
    }
    EXPECT_TRUE(s.gesture.empty());
  }
  const struct {
    std::uint32_t id, key, mod;
  } samples[] = {{50000, '1', 2}, {50009, '0', 2}, {50109, '0', 1}, {50204, '7', 4}, {32812, 0x20, 0},
                 {32786, 0x26, 1}, {33245, 0x6B, 2}, {32775, 'B', 4}, {33166, 0x65, 0}, {32829, 0, 0}};
  for (const auto& s : samples) {
    // Find returns a pointer into the list, so a missing id must stop the test before the pointer
    // is used.
    const auto* b = const_cast<utl::ShortcutManager&>(m).Find(s.id);
    ASSERT_NE(b, nullptr) << s.id;
    EXPECT_EQ(b->key, s.key) << s.id;
    EXPECT_EQ(b->mod, s.mod) << s.id;
  }
  EXPECT_EQ(m.shortcuts.front().id, 50000u);
  EXPECT_EQ(m.shortcuts.back().id, 32829u);
}

TEST(OperationConfig, ItemsTakeKeysAndGesturesFromOtherBindings) {
  // No items: the defaults stay.
  EXPECT_EQ(LoadItems({}).shortcuts.shortcuts, utl::ShortcutManager().shortcuts);

  // Two items giving one key: the later one keeps it.
  auto c = LoadItems({{L"32829", L"81", L"2", nullptr}, {L"32935", L"81", L"2", nullptr}});
  EXPECT_EQ(Of(c, 32829).key, 0u);
  EXPECT_EQ(Of(c, 32829).mod, 0u);
  EXPECT_EQ(Of(c, 32935).key, 81u);

  // A default key taken by another command: M goes from mute to pause.
  c = LoadItems({{L"32812", L"77", L"0", nullptr}});
  EXPECT_EQ(Of(c, 32812).key, 77u);
  EXPECT_EQ(Of(c, 32799).key, 0u);

  // A gesture alone clears that gesture elsewhere and touches no key.
  c = LoadItems({{L"32829", nullptr, nullptr, L"1,2"}, {L"32935", L"0", L"0", L"1,2"}});
  EXPECT_TRUE(Of(c, 32829).gesture.empty());
  EXPECT_EQ(Of(c, 32935).gesture, (std::vector<int>{1, 2}));
  EXPECT_EQ(Of(c, 32799).key, static_cast<std::uint32_t>('M'));

  // A key and a gesture: the other command's gesture goes only when it is the same.
  c = LoadItems({{L"32829", nullptr, nullptr, L"3"}, {L"32935", nullptr, nullptr, L"4"},
                 {L"32812", L"77", L"0", L"3"}});
  EXPECT_TRUE(Of(c, 32829).gesture.empty());
  EXPECT_EQ(Of(c, 32935).gesture, (std::vector<int>{4}));
  EXPECT_EQ(Of(c, 32799).key, 0u);

  // Unknown ids change nothing; malformed pieces of a gesture become 0.
  c = LoadItems({{L"12345", L"77", L"0", nullptr}, {L"32829", nullptr, nullptr, L"1,,3"},
                 {L"32935", nullptr, nullptr, L"x,2"}});
  EXPECT_EQ(Of(c, 32799).key, static_cast<std::uint32_t>('M'));
  EXPECT_EQ(Of(c, 32829).gesture, (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(Of(c, 32935).gesture, (std::vector<int>{0, 2}));
  EXPECT_EQ(c.shortcuts.shortcuts.size(), 141u);
}

TEST(OperationConfig, RoundTripWritesEveryBindingAndForgetsTheMemoryOnlyValues) {
  sl::OperationConfig c;
  c.shortcuts.movement = 40;
  c.shortcuts.Find(32829)->gesture = {3, 4, 1};
  c.shortcuts.Find(32829)->key = 'Q';
  // Negative and zero settings such as this -1 and the snapWindow of 0 below are real values and
  // must not fall back to their defaults on load.
  c.online.wheel = -1;
  c.offline.ldblclick = 4;
  c.bbs.transfer = true;
  c.seekStep = {1, 2, 3};
  c.frame = 12;
  c.snapWindow = 0;
  // Zoom and the online rightWheel are the two memory-only values: they are changed here so that
  // the defaults {10, 5, 20} and 3 seen after loading prove they were not stored.
  c.zoom = {1, 1, 1};
  c.online.rightWheel = 0;
  const XmlParser root;
  // Save and Load both work relative to the node they are given, so the same child node is passed
  // to each.
  const XmlParser r = root.PutChild(L"root");
  sl::OperationConfig::Save(r, c);
  int items = 0;
  r.GetChild(L"operation.shortcut").ForEach(L"item", [&](const XmlParser&) { ++items; });
  EXPECT_EQ(items, 141);
  std::wstring gesture;
  root.GetChild(L"root.operation.shortcut.item").GetAttribute(L"gesture", gesture);
  EXPECT_EQ(gesture, L"");

  sl::OperationConfig read;
  sl::OperationConfig::Load(r, read);
  // Loading clears duplicate bindings as it goes, so an equal list also shows that no two saved
  // items compete for a key or gesture.
  EXPECT_EQ(read.shortcuts.shortcuts, c.shortcuts.shortcuts);
  EXPECT_EQ(read.shortcuts.movement, 40);
  EXPECT_EQ(read.online.wheel, -1);
  EXPECT_EQ(read.offline, c.offline);
  EXPECT_EQ(read.bbs, c.bbs);
  EXPECT_EQ(read.seekStep, c.seekStep);
  EXPECT_EQ(read.frame, 12);
  EXPECT_EQ(read.snapWindow, 0);
  EXPECT_EQ(read.zoom, (sl::OperationConfig::Steps{10, 5, 20}));
  EXPECT_EQ(read.online.rightWheel, 3);
}

TEST(OperationConfig, Defaults) {
  const sl::OperationConfig c;
  EXPECT_EQ(c.online, (sl::OperationConfig::ScreenMouse{false, 0, false, 3, 0, 0}));
  EXPECT_EQ(c.offline, (sl::OperationConfig::ScreenMouse{false, 1, false, 3, 2, 0}));
  EXPECT_EQ(c.status, (sl::OperationConfig::AreaMouse{false, false, 0, 0}));
  EXPECT_EQ(c.seek, (sl::OperationConfig::AreaMouse{false, false, 1, 2}));
  EXPECT_EQ(c.bbs, (sl::OperationConfig::AreaMouse{false, false, 2, 4}));
  EXPECT_EQ(c.volume, (sl::OperationConfig::Steps{5, 1, 10}));
  EXPECT_EQ(c.seekStep, (sl::OperationConfig::Steps{5000, 1000, 20000}));
  EXPECT_EQ(c.scroll, (sl::OperationConfig::Steps{10, 1, 100}));
  EXPECT_EQ(c.zoom, (sl::OperationConfig::Steps{10, 5, 20}));
  EXPECT_EQ(c.frame, 30);
  EXPECT_EQ(c.snapScreen, 10);
  EXPECT_EQ(c.snapWindow, 10);
}

}  // namespace
