/*
 * Loads and saves the post overlay's look below the `look` cursor. Load and Save wrap that cursor
 * in a loader or a saver and pass it to BindRes, the single list of keys, so a key added there is
 * both read and written.
 */
#include "player/settings/ResConfig.h"

#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

template <class B, class C>
void BindRes(B& b, C& c) {
  b.Element(L"format");
  b.Int(L"type", c.formatType);
  b.Int(L"space", c.formatSpace);
  b.Int(L"width", c.formatWidth);
  b.Int(L"punct", c.formatPunct);
  b.Flag(L"second", c.formatSecond);
  b.Font(L"format.font", c.formatFont);
  b.Element(L"id");
  b.Flag(L"enable", c.idEnable);
  b.Int(L"threshold", c.idThreshold);
  b.Element(L"color");
  // Arrays are stored by index, so the element order given in the header is also the order in the
  // file.
  b.Array(L"text", c.text);
  b.Array(L"link", c.link);
  b.Array(L"sage", c.sage);
  b.Array(L"bold", c.bold);
  b.Element(L"box");
  b.Int(L"marginX", c.boxMarginX);
  b.Int(L"marginY", c.boxMarginY);
  b.Int(L"space", c.boxSpace);
  b.Flag(L"punct", c.boxPunct);
  b.Int(L"separate", c.boxSeparate);
  b.Array(L"color", c.boxColor);
  b.Array(L"latest", c.boxLatest);
  b.Element(L"back");
  b.Int(L"marginX", c.backMarginX);
  b.Int(L"marginY", c.backMarginY);
  b.Element(L"back.opaque");
  b.Flag(L"enable", c.backOpaqueEnable);
  b.Int(L"text", c.backOpaqueText);
  b.Int(L"back", c.backOpaqueBack);
  // The background colours sit on `back` itself, not on its `opaque` child.
  b.Element(L"back");
  b.Array(L"color", c.backColor);
}

}  // namespace

// The font depends on the screen resolution when the object is constructed: 9 points at 96 dots
// per inch give a height of -12.
ResConfig::ResConfig() : formatFont(MakeLogFont(L"MS UI Gothic", 9)) {}

void ResConfig::Load(const XmlParser& look, ResConfig& target) {
  XmlLoader b(look);
  BindRes(b, target);
}

void ResConfig::Save(const XmlParser& look, const ResConfig& source) {
  XmlSaver b(look);
  BindRes(b, source);
}

}  // namespace sl
