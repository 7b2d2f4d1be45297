/*
 * Maps a Qt key press to a Windows virtual-key code by trying its sources in a fixed order:
 * keypad, then letters, digits and function keys by arithmetic, then the native scan code, then a
 * table of Qt keys. The first match wins. Modifiers affect the code only through the keypad flag;
 * ModifierMaskOf packs Shift, Ctrl and Alt separately.
 */
#include "platform/ui/VirtualKey.h"

#include <QKeyEvent>

namespace qvl::ui {

namespace {

struct Pair {
  // A native scan code in kPhysical, a Qt::Key value in kKeys.
  int from;
  unsigned to;
};

// X11 key codes (evdev + 8) of the punctuation keys of a JP106 keyboard.
constexpr Pair kPhysical[] = {
    {20, 0xBD}, {21, 0xDE}, {132, 0xDC}, {34, 0xC0}, {35, 0xDB}, {47, 0xBB},
    {48, 0xBA}, {51, 0xDD}, {59, 0xBC},  {60, 0xBE}, {61, 0xBF}, {97, 0xE2},
};

// Several Qt keys may share one code, since Shift changes the key Qt reports: Key_Comma and
// Key_Less both give 0xBC.
constexpr Pair kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},   {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_Pause, 0x13},    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},   {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Print, 0x2A},    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Meta, 0x5B},      {Qt::Key_NumLock, 0x90},  {Qt::Key_ScrollLock, 0x91},
    // Punctuation as a JP106 keyboard types it, when the physical key is not known.
    {Qt::Key_Colon, 0xBA},     {Qt::Key_Semicolon, 0xBB}, {Qt::Key_Plus, 0xBB},     {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},      {Qt::Key_Minus, 0xBD},    {Qt::Key_Equal, 0xBD},     {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},   {Qt::Key_Slash, 0xBF},    {Qt::Key_Question, 0xBF},  {Qt::Key_At, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_yen, 0xDC},   {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD}, {Qt::Key_AsciiCircum, 0xDE},
    {Qt::Key_AsciiTilde, 0xDE}, {Qt::Key_Backslash, 0xE2}, {Qt::Key_Underscore, 0xE2},
};

// Key_5 gives 0x65. A result of 0, as for an arrow key, sends VirtualKeyOf on to its ordinary
// lookups.
unsigned Keypad(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + static_cast<unsigned>(key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Enter: return 0x6C;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Period: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    default: return 0;
  }
}

}  // namespace

unsigned VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers, unsigned nativeScanCode) {
  if (modifiers & Qt::KeypadModifier) {
    if (unsigned code = Keypad(key)) return code;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<unsigned>(key);  // same as 'A'..'Z'
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<unsigned>(key);
  // F5 gives 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + static_cast<unsigned>(key - Qt::Key_F1);
  // Runs before kKeys so that position beats symbol: scan code 47 gives 0xBB whatever punctuation
  // the layout reports. A scan code of 0 counts as unknown and matches nothing.
  for (const Pair& p : kPhysical) {
    if (nativeScanCode != 0 && static_cast<unsigned>(p.from) == nativeScanCode) return p.to;
  }
  for (const Pair& p : kKeys) {
    if (p.from == key) return p.to;
  }
  return 0;
}

unsigned VirtualKeyOf(const QKeyEvent& event) {
  return VirtualKeyOf(event.key(), event.modifiers(), event.nativeScanCode());
}

// Each modifier has its own bit, so Shift with Alt gives 5; others, such as Meta, are dropped.
unsigned ModifierMaskOf(Qt::KeyboardModifiers modifiers) {
  unsigned mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= 1;
  if (modifiers & Qt::ControlModifier) mask |= 2;
  if (modifiers & Qt::AltModifier) mask |= 4;
  return mask;
}

}  // namespace qvl::ui
