/*
 * Supplies the two skins' defaults and their XML form; the constructor sets the defaults before
 * Load runs over them.
 */
#include "browser/settings/BrowserSkins.h"

#include "common/xml/SkinConfigForm.h"

namespace sl {

SkinConfig BrowserSkins::ThreadDefaults() { return SkinConfig(L"default", qvl::RGB(240, 240, 240), 0, true); }
// Light yellow; the red byte is lowest, so the stored number is 0xE0FFFF, not 0xFFFFE0.
SkinConfig BrowserSkins::PopupDefaults() { return SkinConfig(L"default", qvl::RGB(255, 255, 224), 0, true); }

BrowserSkins::BrowserSkins() : thread(ThreadDefaults()), popup(PopupDefaults()) {}

void BrowserSkins::Load(const XmlParser& root, BrowserSkins& target) {
  LoadSkinConfig(root.GetChild(L"skin.thread"), target.thread);
  LoadSkinConfig(root.GetChild(L"skin.popup"), target.popup);
}

void BrowserSkins::Save(const XmlParser& root, const BrowserSkins& source) {
  root.PutChild(L"skin");
  SaveSkinConfig(root.PutChild(L"skin.thread"), source.thread);
  SaveSkinConfig(root.PutChild(L"skin.popup"), source.popup);
}

}  // namespace sl
