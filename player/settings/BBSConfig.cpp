/*
 * Maps the board bar's look to and from XML through one shared binding function, so that loading
 * and saving cannot disagree on names.
 */
#include "player/settings/BBSConfig.h"

#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

// C is deduced as const when saving. The calls depend on order: "text" is bound twice, before and
// after Element moves to "title".
template <class B, class C>
void BindBBS(B& b, C& c) {
  b.Self();
  b.Int(L"marginX", c.marginX);
  b.Int(L"marginY", c.marginY);
  b.Array(L"text", c.text);
  b.Array(L"color", c.color);
  b.Font(L"font", c.font);
  b.Element(L"title");
  b.Flag(L"bold", c.titleBold);
  b.Array(L"text", c.titleText);
  b.Font(L"edit.font", c.editFont);
}

}  // namespace

BBSConfig::BBSConfig() : font(MakeLogFont(L"MS UI Gothic", 9)), editFont(MakeLogFont(L"MS UI Gothic", 9)) {}

void BBSConfig::Load(const XmlParser& look, BBSConfig& target) {
  XmlLoader b(look);
  BindBBS(b, target);
}

void BBSConfig::Save(const XmlParser& look, const BBSConfig& source) {
  XmlSaver b(look);
  BindBBS(b, source);
}

}  // namespace sl
