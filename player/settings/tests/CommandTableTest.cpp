/*
 * Tests the command table and mouse gestures: names of commands, keys and modifiers, the rule that
 * a loaded file leaves no key or gesture on two commands, and the recognition of directions from
 * pointer moves. The shortcut tests work on the default bindings of a fresh ShortcutManager, or on
 * an OperationConfig loaded from an XML tree built in memory. The command ids used here must stay
 * bindable, as the lookups dereference their results.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "player/settings/Gesture.h"
#include "player/settings/OperationConfig.h"
#include "player/settings/ShortcutManager.h"
#include "common/xml/XmlFile.h"

namespace command_table_test {

using utl::ShortcutManager;

TEST(CommandTable, EveryBindingHasItsOwnName) {
  const ShortcutManager m;
  std::set<std::wstring> names;
  for (const auto& s : m.shortcuts) {
    const std::wstring name = ShortcutManager::CommandName(s.id);
    EXPECT_NE(name, L"Unknown") << s.id;
    names.insert(name);
  }
  // The set drops repeats, so two commands sharing a name make it smaller than the binding list.
  EXPECT_EQ(names.size(), m.shortcuts.size());
}

TEST(CommandTable, Names) {
  // The ids sit at the edges of the numbered ranges: 50009 is the tenth zoom and 50010 already
  // unknown, 50204 is the fifth aspect and 50205 unknown.
  const std::pair<std::uint32_t, const wchar_t*> cases[] = {
      {32812, L"一時停止"},
      {32778, L"再生/再構築"},
      {32850, L"アスペクト比:デフォルト"},
      {32889, L"実行優先度：リアルタイム"},
      {50000, L"ウィンドウ倍率1"},
      {50009, L"ウィンドウ倍率10"},
      {50109, L"ウィンドウサイズ10"},
      {50204, L"アスペクト比5"},
      {50010, L"Unknown"},
      {50205, L"Unknown"},
      {32940, L"Unknown"},
      {0, L"Unknown"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(ShortcutManager::CommandName(id), name) << id;
}

TEST(CommandTable, KeyAndModifierNames) {
  // 0xE2 and 0xDC are two key codes with the same name, so a key's name can't be turned back into
  // its code.
  const std::pair<std::uint32_t, const wchar_t*> keys[] = {
      {0, L"なし"},     {0x30, L"0"},        {'Z', L"Z"},          {0x6C, L"Num Enter"}, {0x6B, L"Num +"},
      {0x20, L"Space"}, {0x26, L"↑"},        {0xE2, L"\\"},        {0xDC, L"\\"},        {0x7F, L"F16"},
      {0xE5, L"(0xE5)"}, {0x0A, L"(0x0A)"},  {0x1B, L"Esc"},
  };
  for (const auto& [key, name] : keys) EXPECT_EQ(ShortcutManager::KeyName(key), name) << key;
  const std::pair<std::uint32_t, const wchar_t*> mods[] = {
      {0, L""}, {1, L"Shift"}, {3, L"Shift + Ctrl"}, {6, L"Ctrl + Alt"}, {7, L"Shift + Ctrl + Alt"}, {8, L"Unknown"},
  };
  for (const auto& [mod, name] : mods) EXPECT_EQ(ShortcutManager::ModifierName(mod), name) << mod;
  const ShortcutManager m;
  std::map<std::uint32_t, std::wstring> texts;
  // Keyed by id, so the checks below don't depend on the order of the bindings.
  for (const auto& s : m.shortcuts) texts[s.id] = ShortcutManager::BindingKeyText(s);
  EXPECT_EQ(texts[32812], L"Space");
  EXPECT_EQ(texts[33239], L"Num +");
  EXPECT_EQ(texts[33245], L"Ctrl + Num +");
  EXPECT_EQ(texts[32783], L"↑");
  EXPECT_EQ(texts[32829], L"");
}

// A file that gives one key to two commands leaves it with the later one only.
TEST(CommandTable, NoKeyBoundTwiceAfterLoadingAFileThatBindsOneTwice) {
  const XmlParser root;
  const XmlParser shortcut = root.PutChild(L"operation.shortcut");
  // The items share key 77 and gesture 1,4; 32829 comes last in the file, so it must end up with
  // the key.
  for (const wchar_t* id : {L"32812", L"32799", L"32829"}) {
    const XmlParser e = shortcut.AddChild(L"item");
    e.PutAttribute(L"id", id);
    e.PutAttribute(L"key", L"77");  // M
    e.PutAttribute(L"mod", L"0");
    e.PutAttribute(L"gesture", L"1,4");
  }
  sl::OperationConfig config;
  sl::OperationConfig::Load(root, config);
  std::set<std::pair<std::uint32_t, std::uint32_t>> keys;
  std::set<std::vector<int>> gestures;
  int holders = 0;
  for (const auto& s : config.shortcuts.shortcuts) {
    // Unbound commands share key 0 and modifier 0, so they are left out of the uniqueness check.
    if (s.key != 0 || s.mod != 0) {
      EXPECT_TRUE(keys.insert({s.key, s.mod}).second) << s.id;
    }
    if (!s.gesture.empty()) {
      EXPECT_TRUE(gestures.insert(s.gesture).second) << s.id;
    }
    if (s.key == 77 && s.mod == 0) {
      ++holders;
      EXPECT_EQ(s.id, 32829u);
    }
  }
  // Exactly one holder: the key must not vanish from the last command while the others lose it.
  EXPECT_EQ(holders, 1);
}

// One row of the direction table: the pointer positions after the press and the directions they
// must yield.
struct GestureCase {
  const char* what;
  std::vector<qvl::POINT> moves;  // from a press at 100,100
  std::vector<int> expected;
};

TEST(Gesture, DirectionsTable) {
  // With a threshold of 24, moves of 25 and 30 to the left give a single 1, since a repeated
  // direction is recorded once. A move of 30 both ways is a tie and counts as horizontal. The
  // points at 24 pixels from the press give nothing, because the distance must exceed the
  // threshold.
  const GestureCase cases[] = {
      {"25 then 30 left", {{75, 100}, {45, 100}}, {1}},
      {"left then 40 down", {{75, 100}, {45, 100}, {45, 140}}, {1, 4}},
      {"diagonal tie goes horizontal", {{130, 130}}, {2}},
      {"three 10 px moves add up", {{110, 100}, {120, 100}, {130, 100}}, {2}},
      {"exactly the threshold does not count", {{124, 100}, {100, 76}}, {}},
      {"up", {{100, 70}}, {3}},
      {"right left right", {{130, 100}, {100, 100}, {130, 100}}, {2, 1, 2}},
  };
  for (const auto& c : cases) {
    utl::Gesture g;
    g.Begin(24, {100, 100});
    for (const auto& p : c.moves) g.AddPoint(p);
    EXPECT_EQ(g.directions, c.expected) << c.what;
  }
  // Looks between the points: 10 and 20 pixels record nothing, and 30 passes 24 when measured from
  // the press, not from the last point.
  utl::Gesture g;
  g.Begin(24, {0, 0});
  g.AddPoint({10, 0});
  g.AddPoint({20, 0});
  EXPECT_TRUE(g.directions.empty());
  g.AddPoint({30, 0});
  EXPECT_EQ(g.directions, std::vector<int>{2});
}

TEST(Gesture, TextAndLookup) {
  // 9 is no direction and shows as "？" instead of being dropped.
  EXPECT_EQ(utl::Gesture::ToString({1, 4, 9}), L"←↓？");
  EXPECT_EQ(utl::Gesture::ToString({}), L"");
  ShortcutManager m;
  // Setting the field directly skips the duplicate handling of a load, so two bindings can share a
  // gesture here.
  m.Find(32812)->gesture = {1, 4};
  m.Find(32799)->gesture = {1, 4};
  EXPECT_EQ(m.FindByGesture({1, 4})->id, 32799u);  // first in list order
  // Clearing an empty gesture must leave the others alone, hence the check that 1,4 is still
  // found.
  m.ClearGesture({});
  EXPECT_NE(m.FindByGesture({1, 4}), m.shortcuts.end());
  m.ClearGesture({1, 4});
  EXPECT_EQ(m.FindByGesture({1, 4}), m.shortcuts.end());
}

}  // namespace
