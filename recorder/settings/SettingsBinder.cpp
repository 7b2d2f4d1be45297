/*
 * Carries a three-number attribute to or from the tree, depending on the binder's direction, and
 * widens ASCII keys.
 */
#include "recorder/settings/SettingsBinder.h"

#include "recorder/settings/ColumnElements.h"

namespace qvl::settings {

void SettingsBinder::Triple(SettingsTree* node, const wchar_t* key, std::array<int, 3>& value,
                            const std::array<int, 3>& fallback) const {
  if (writing_) PutAttribute(node, key, JoinInt3(value[0], value[1], value[2]));
  else value = ReadIntTriple(node, key, fallback);
}

// Copies byte by byte without decoding, so non-ASCII text would come out wrong.
std::wstring WidenAscii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace qvl::settings
