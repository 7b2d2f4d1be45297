#include "player/settings/ShortcutManager.h"

#include <algorithm>

namespace utl {
namespace {

// Virtual-key codes of the default bindings.
constexpr std::uint32_t kTab = 0x09, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22, kLeft = 0x25, kUp = 0x26,
                        kRight = 0x27, kDown = 0x28, kNum2 = 0x62, kNum4 = 0x64, kNum5 = 0x65, kNum6 = 0x66,
                        kNum8 = 0x68, kNumPlus = 0x6B, kNumMinus = 0x6D;

constexpr std::uint32_t Key(char c) { return static_cast<std::uint32_t>(c); }

}  // namespace

ShortcutManager::ShortcutManager() : shortcuts(DefaultShortcuts()) {}

std::vector<ShortcutManager::Shortcut> ShortcutManager::DefaultShortcuts() {
  std::vector<Shortcut> list;
  auto add = [&](std::uint32_t id, std::uint32_t key = 0, std::uint32_t mod = 0) {
    list.push_back({id, key, mod, {}});
  };
  // Zoom, size and aspect slots: Ctrl/Shift + 1..9, 0 and Alt + 1..7.
  for (std::uint32_t base : {50000u, 50100u}) {
    const std::uint32_t mod = base == 50000u ? kCtrl : kShift;
    for (std::uint32_t i = 0; i < 10; ++i) add(base + i, i < 9 ? Key('1') + i : Key('0'), mod);
  }
  add(32850, Key('1'), kAlt);
  add(32853, Key('2'), kAlt);
  for (std::uint32_t i = 0; i < 5; ++i) add(50200 + i, Key('3') + i, kAlt);

  add(32907, Key('T'));
  add(32902, Key('Z'));
  add(32903, Key('X'));
  add(32905, Key('B'));
  add(32904, Key('V'));
  add(32991, Key('C'));
  add(33041, kTab);
  add(33166, kNum5);
  for (std::uint32_t id : {33185u, 33181u, 33183u, 33182u}) add(id);
  add(33253, kNum8);
  add(33255, kNum2);
  add(33257, kNum4);
  add(33259, kNum6);

  for (std::uint32_t id : {33251u, 32960u, 32961u, 32963u, 32962u, 33150u, 33148u, 32964u, 33145u, 33062u, 33060u,
                           32833u, 33069u, 32975u, 33071u, 32967u, 32944u, 32966u, 33066u, 33067u, 33068u, 32957u,
                           32965u})
    add(id);

  add(32783, kUp);
  add(32785, kDown);
  add(32786, kUp, kShift);
  add(32788, kDown, kShift);
  add(32787, kUp, kCtrl);
  add(32789, kDown, kCtrl);
  add(32791, kRight);
  add(32793, kLeft);
  add(32794, kRight, kShift);
  add(32796, kLeft, kShift);
  add(32795, kRight, kCtrl);
  add(32797, kLeft, kCtrl);
  for (std::uint32_t id : {33121u, 33124u, 33122u, 33127u, 33123u, 33126u}) add(id);
  add(33239, kNumPlus);
  add(33241, kNumMinus);
  add(33243, kNumPlus, kShift);
  add(33247, kNumMinus, kShift);
  add(33245, kNumPlus, kCtrl);
  add(33249, kNumMinus, kCtrl);

  add(32799, Key('M'));
  add(32817);
  add(32812, kSpace);
  for (std::uint32_t id : {32818u, 33129u, 33130u, 33300u, 33045u, 32842u, 32844u, 32859u, 32861u, 32862u, 33003u,
                           33004u, 33005u, 33006u, 33007u, 33008u, 33009u, 32923u, 32920u, 32933u})
    add(id);
  add(32775, Key('B'), kAlt);
  add(32779, Key('Z'), kAlt);
  add(32778, Key('R'), kCtrl);
  add(32917, Key('S'), kCtrl);
  add(32926);
  add(32929, Key('V'), kCtrl);
  add(32931, Key('C'), kCtrl);
  add(32870, kPageUp);
  add(32871, kPageDown);
  add(32885, kPageUp, kCtrl);
  add(32886, kPageDown, kCtrl);
  for (std::uint32_t id : {32874u, 32877u, 32879u, 32881u}) add(id);
  add(32809, Key('P'));
  add(32811, Key('O'));
  for (std::uint32_t id : {32889u, 32891u, 32893u, 32895u, 32897u, 32899u}) add(id);
  add(32938, Key('L'));
  add(32935);
  add(33023);
  add(32942, Key('X'), kAlt);
  add(32829);
  return list;
}

std::vector<ShortcutManager::Shortcut>::const_iterator ShortcutManager::FindByGesture(const Gesture& gesture) const {
  if (gesture.empty()) return shortcuts.end();
  return std::find_if(shortcuts.begin(), shortcuts.end(), [&](const Shortcut& s) { return s.gesture == gesture; });
}

void ShortcutManager::ClearGesture(const Gesture& gesture) {
  if (gesture.empty()) return;
  for (auto& s : shortcuts)
    if (s.gesture == gesture) s.gesture.clear();
}

ShortcutManager::Shortcut* ShortcutManager::Find(std::uint32_t id) {
  auto it = std::find_if(shortcuts.begin(), shortcuts.end(), [&](const Shortcut& s) { return s.id == id; });
  return it == shortcuts.end() ? nullptr : &*it;
}

}  // namespace utl
