/*
 * Maps the channel window's look to and from XML, with one binding function serving both
 * directions.
 */
#include "player/settings/ChannelConfig.h"

#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

template <class B, class C>
void BindChannel(B& b, C& c) {
  b.Self();
  b.Int(L"marginX", c.marginX);
  b.Int(L"marginY", c.marginY);
  b.Element(L"opaque");
  b.Flag(L"enable", c.opaqueEnable);
  b.Int(L"text", c.opaqueText);
  b.Int(L"back", c.opaqueBack);
  // Returns from "opaque" before the colours are bound. Both levels have a "text", an integer
  // inside "opaque" and a colour array here, so dropping this call would mix them up.
  b.Self();
  b.Array(L"text", c.text);
  b.Array(L"color", c.color);
  b.Font(L"font", c.font);
}

}  // namespace

ChannelConfig::ChannelConfig() : font(MakeLogFont(L"MS UI Gothic", 9, 700)) {}

void ChannelConfig::Load(const XmlParser& look, ChannelConfig& target) {
  XmlLoader b(look);
  BindChannel(b, target);
}

void ChannelConfig::Save(const XmlParser& look, const ChannelConfig& source) {
  XmlSaver b(look);
  BindChannel(b, source);
}

}  // namespace sl
