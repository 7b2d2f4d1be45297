// The player's key and gesture table as QVLPlayer.xml stores it (the input is the content of
// its operation element): read onto the default bindings, named as the option page names
// them, and written back.
#include <string>

#include "common/xml/XmlParser.h"
#include "fuzz/FuzzInput.h"
#include "platform/text/Utf8.h"
#include "platform/text/XmlDepth.h"
#include "player/settings/OperationConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  XmlParser::Tree tree;
  try {
    qvl::text::ReadXmlText(L"<root><operation>" + qvl::text::FromUtf8(qvl::fuzz::Text(data, size)) +
                               L"</operation></root>",
                           tree);
  } catch (const std::exception&) {
    return 0;
  }
  const XmlParser root = XmlParser(std::move(tree)).GetChild(L"root");
  sl::OperationConfig config;
  sl::OperationConfig::Load(root, config);
  for (const auto& binding : config.shortcuts.shortcuts) {
    utl::ShortcutManager::KeyName(binding.key);
    utl::ShortcutManager::ModifierName(binding.mod);
    utl::ShortcutManager::CommandName(binding.id);
    utl::ShortcutManager::BindingKeyText(binding);
    config.shortcuts.FindByGesture(binding.gesture);
  }
  XmlParser::Tree written;
  sl::OperationConfig::Save(XmlParser(std::move(written)).PutChild(L"root"), config);
  return 0;
}
