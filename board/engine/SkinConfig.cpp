/*
 * Holds the two built-in looks: the constructor fills in what they share, and the factories at the
 * end pass what differs, namely folder, background, name format and whether IDs are coloured by
 * count.
 */
#include "board/engine/SkinConfig.h"

#include <utility>

namespace sl {

using qvl::RGB;

SkinConfig::SkinConfig(std::wstring folder_, COLORREF back, int nameFormat, bool idCount) : folder(std::move(folder_)) {
  font.name = L"ＭＳ Ｐゴシック";
  color.text = {true, RGB(96, 96, 96)};
  color.message = {true, RGB(0, 0, 0)};
  color.link = {true, RGB(0, 0, 255)};
  color.back = {true, back};
  color.newly = {true, RGB(224, 224, 255)};
  color.border = {true, RGB(208, 208, 208)};
  // Unlike the other colours this one starts switched off, though its value is set.
  color.scroll = {false, RGB(240, 240, 240)};
  name.format = nameFormat;
  const MailColors byMail{RGB(0, 128, 0), RGB(0, 0, 255), RGB(128, 0, 128)};
  name.color = byMail;
  mail.color = byMail;
  time.color = byMail;
  number.color = {RGB(0, 0, 255), RGB(128, 0, 128), RGB(255, 0, 0)};
  id.enable = idCount;
  id.color = {RGB(0, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)};
}

SkinConfig SkinConfig::ThreadDefaults() { return SkinConfig(L"chat", RGB(240, 240, 240), 1, false); }
SkinConfig SkinConfig::PopupDefaults() { return SkinConfig(L"default", RGB(255, 255, 224), 0, true); }

}  // namespace sl
