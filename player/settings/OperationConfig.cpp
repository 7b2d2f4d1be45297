/*
 * Loads and saves the shortcut bindings, mouse actions, step sizes and window values. The bindings
 * are handled by hand, because they are repeated items and loading one can take keys from another;
 * the rest goes through BindRest, one table for both directions. On load the items are applied in
 * file order to the bindings the target already has.
 */
#include "player/settings/OperationConfig.h"

#include <string>

#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

using Gesture = utl::ShortcutManager::Gesture;

// Splits at commas: `3,1` gives {3, 1}. A part that doesn't parse becomes 0 and keeps its place,
// so `3,x,1` gives {3, 0, 1}.
Gesture ParseGesture(const std::wstring& text) {
  Gesture gesture;
  // Without this, empty text would count as one part and give a gesture of length one instead of
  // none.
  if (text.empty()) return gesture;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(L',', start);
    std::int32_t direction = 0;
    if (!XmlParser::ParseInt(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start),
                             direction))
      direction = 0;
    gesture.push_back(direction);
    if (at == std::wstring::npos) return gesture;
    start = at + 1;
  }
}

// The inverse of ParseGesture: {3, 1} gives `3,1`, and an empty gesture gives empty text.
std::wstring GestureText(const Gesture& gesture) {
  std::wstring text;
  for (std::size_t i = 0; i < gesture.size(); ++i) {
    if (i) text += L',';
    text += std::to_wstring(gesture[i]);
  }
  return text;
}

// A later item takes its key and gesture away from every other binding, so no two bindings
// ever share a key or a gesture.
void ApplyBinding(utl::ShortcutManager& manager, const XmlParser& item) {
  std::uint32_t id = 0, key = 0, mod = 0;
  std::wstring text;
  if (!item.GetAttributeUInt(L"id", id)) id = 0;
  if (!item.GetAttributeUInt(L"key", key)) key = 0;
  if (!item.GetAttributeUInt(L"mod", mod)) mod = 0;
  item.GetAttribute(L"gesture", text);
  const Gesture gesture = ParseGesture(text);
  // Checked before anything is cleared, so an item with an unknown id can't take a key or gesture
  // from a real binding.
  if (!manager.Find(id)) return;
  if (key != 0 || mod != 0) {
    for (auto& s : manager.shortcuts) {
      if (!gesture.empty() && s.gesture == gesture) s.gesture.clear();
      // Key and modifier count as a pair; the same key with another modifier is no clash.
      if (s.key == key && s.mod == mod) s.key = s.mod = 0;
    }
  } else {
    manager.ClearGesture(gesture);
  }
  auto* binding = manager.Find(id);
  // Set after the clearing, since the loop visits this binding too and would wipe a key it already
  // held.
  binding->key = key;
  binding->mod = mod;
  binding->gesture = gesture;
}

template <class B, class M>
void BindScreen(B& b, const wchar_t* path, M& m) {
  b.Element(path);
  b.Flag(L"invert", m.invert);
  b.Int(L"wheel", m.wheel);
  b.Int(L"mclick", m.mclick);
  b.Int(L"ldblclick", m.ldblclick);
}

template <class B, class M>
void BindArea(B& b, const wchar_t* path, M& m) {
  b.Element(path);
  b.Flag(L"transfer", m.transfer);
  b.Flag(L"invert", m.invert);
  b.Int(L"wheel", m.wheel);
  b.Int(L"mclick", m.mclick);
}

template <class B, class S>
void BindSteps(B& b, const wchar_t* path, S& s) {
  b.Element(path);
  b.Int(L"normal", s.normal);
  b.Int(L"low", s.low);
  b.Int(L"high", s.high);
}

// Everything after the bindings, in file order, for both directions.
template <class B, class C>
void BindRest(B& b, C& c) {
  BindScreen(b, L"operation.mouse.online", c.online);
  BindScreen(b, L"operation.mouse.offline", c.offline);
  BindArea(b, L"operation.mouse.status", c.status);
  BindArea(b, L"operation.mouse.seek", c.seek);
  BindArea(b, L"operation.mouse.bbs", c.bbs);
  BindSteps(b, L"operation.variation.volume", c.volume);
  // The field is `seekStep` because `seek` is already the seek bar's mouse settings; in the file
  // both are called `seek`, under different parents.
  BindSteps(b, L"operation.variation.seek", c.seekStep);
  BindSteps(b, L"operation.variation.scroll", c.scroll);
  b.Element(L"operation.window");
  b.Int(L"frame", c.frame);
  b.Element(L"operation.window.snap");
  b.Int(L"screen", c.snapScreen);
  b.Int(L"window", c.snapWindow);
}

}  // namespace

void OperationConfig::Load(const XmlParser& root, OperationConfig& target) {
  const XmlParser shortcut = root.GetChild(L"operation.shortcut");
  shortcut.GetAttributeInt(L"movement", target.shortcuts.movement);
  // Bindings that no item names keep what they had, unless an item claims their key or gesture.
  shortcut.ForEach(L"item", [&](const XmlParser& item) { ApplyBinding(target.shortcuts, item); });
  XmlLoader loader(root);
  BindRest(loader, target);
}

void OperationConfig::Save(const XmlParser& root, const OperationConfig& source) {
  root.PutChild(L"operation");
  const XmlParser shortcut = root.PutChild(L"operation.shortcut");
  shortcut.PutAttributeInt(L"movement", source.shortcuts.movement);
  // Cleared bindings are written too: an item with key 0 and no gesture is what empties that
  // binding at the next load.
  for (const auto& s : source.shortcuts.shortcuts) {
    const XmlParser item = shortcut.AddChild(L"item");
    item.PutAttributeUInt(L"id", s.id);
    item.PutAttributeUInt(L"key", s.key);
    item.PutAttributeUInt(L"mod", s.mod);
    item.PutAttribute(L"gesture", GestureText(s.gesture));
  }
  XmlSaver saver(root);
  BindRest(saver, source);
}

}  // namespace sl
