/*
 * Reads and writes the status bar's look through one shared field list, so Load and Save use the
 * same attribute names.
 */
#include "player/settings/StatusConfig.h"

#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

// B is XmlLoader or XmlSaver; C is deduced as const when saving.
template <class B, class C>
void BindStatus(B& b, C& c) {
  b.Self();
  b.Int(L"marginX", c.marginX);
  b.Int(L"marginY", c.marginY);
  b.Array(L"text", c.text);
  b.Array(L"color", c.color);
  b.Font(L"font", c.font);
}

}  // namespace

StatusConfig::StatusConfig() : font(MakeLogFont(L"MS UI Gothic", 9)) {}

void StatusConfig::Load(const XmlParser& look, StatusConfig& target) {
  XmlLoader b(look);
  BindStatus(b, target);
}

void StatusConfig::Save(const XmlParser& look, const StatusConfig& source) {
  XmlSaver b(look);
  BindStatus(b, source);
}

}  // namespace sl
