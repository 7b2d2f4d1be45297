/*
 * Loads and saves the seek bar's look through one key list, BindSeek, which runs over a loader or
 * a saver.
 */
#include "player/settings/SeekConfig.h"

#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

template <class B, class C>
void BindSeek(B& b, C& c) {
  // Puts the keys on the `look` cursor itself instead of a child element.
  b.Self();
  b.Int(L"marginX", c.marginX);
  b.Int(L"marginY", c.marginY);
  b.Int(L"knob", c.knob);
  b.Array(L"text", c.text);
  b.Array(L"color", c.color);
  b.Font(L"font", c.font);
}

}  // namespace

// The height follows the screen resolution known at construction.
SeekConfig::SeekConfig() : font(MakeLogFont(L"MS UI Gothic", 9)) {}

void SeekConfig::Load(const XmlParser& look, SeekConfig& target) {
  XmlLoader b(look);
  BindSeek(b, target);
}

void SeekConfig::Save(const XmlParser& look, const SeekConfig& source) {
  XmlSaver b(look);
  BindSeek(b, source);
}

}  // namespace sl
