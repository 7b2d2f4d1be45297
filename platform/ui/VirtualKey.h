#pragma once

#include <Qt>

class QKeyEvent;

namespace qvl::ui {

// The Windows virtual-key code stored shortcuts use for a key press: letters, digits, function,
// navigation and keypad keys by their meaning, punctuation by its physical key on a Japanese
// (JP106) keyboard. 0 for a key with no code.
unsigned VirtualKeyOf(const QKeyEvent& event);
unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nativeScanCode);
// Shift 1, Ctrl 2, Alt 4.
unsigned ModifierMaskOf(Qt::KeyboardModifiers modifiers);

}  // namespace qvl::ui
