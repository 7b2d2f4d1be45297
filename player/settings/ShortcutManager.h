#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace utl {

// The bindings of keys and mouse gestures to the player's commands: one entry per bindable
// command, always the same commands in the same order; only keys and gestures change.
class ShortcutManager {
public:
  enum Modifier : std::uint32_t { kShift = 1, kCtrl = 2, kAlt = 4 };

  // Directions of a gesture: 1 left, 2 right, 3 up, 4 down.
  using Gesture = std::vector<int>;

  struct Shortcut {
    std::uint32_t id = 0;   // command identifier
    std::uint32_t key = 0;  // virtual-key code, 0 for none
    std::uint32_t mod = 0;  // Shift 1 | Ctrl 2 | Alt 4
    Gesture gesture;        // empty for none

    friend bool operator==(const Shortcut&, const Shortcut&) = default;
  };

  static constexpr int kDefaultMovement = 24;

  ShortcutManager();
  virtual ~ShortcutManager() = default;
  ShortcutManager(const ShortcutManager&) = default;
  ShortcutManager& operator=(const ShortcutManager&) = default;

  int movement = kDefaultMovement;  // gesture threshold in pixels
  std::vector<Shortcut> shortcuts;

  // The first binding with this gesture; end() when none (or the gesture is empty).
  std::vector<Shortcut>::const_iterator FindByGesture(const Gesture& gesture) const;
  // Empties the gesture of every binding that has it; nothing for an empty gesture.
  void ClearGesture(const Gesture& gesture);
  // The binding of a command; nullptr when the command is not bindable.
  Shortcut* Find(std::uint32_t id);

  static std::vector<Shortcut> DefaultShortcuts();

  // "なし" for 0, digits and capitals as themselves, the named keys of a Japanese keyboard,
  // anything else as "(0xNN)".
  static std::wstring KeyName(std::uint32_t key);
  // "Shift", "Ctrl" and "Alt" of the set bits joined by " + "; "" for 0, "Unknown" from 8.
  static std::wstring ModifierName(std::uint32_t mod);
  // The display name of a bindable command; "Unknown" for any other id.
  static std::wstring CommandName(std::uint32_t id);
  // "Ctrl + R", "Space" or "" for no key.
  static std::wstring BindingKeyText(const Shortcut& binding);
};

}  // namespace utl
