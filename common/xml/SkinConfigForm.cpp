/*
 * Moves a skin record between memory and its XML element. Loading and saving mirror each other
 * path by path, so a key added or renamed on one side has to change on the other, or its value is
 * lost at the next start. Loading changes only what it finds, so the record should hold its
 * defaults beforehand.
 */
#include "common/xml/SkinConfigForm.h"

#include "common/xml/ItemForms.h"

namespace sl {

void LoadSkinConfig(const XmlParser& element, SkinConfig& skin) {
  element.GetAttribute(L"skin", skin.folder);
  // `e` is one cursor pointed at `font`, then `name`, then `id`. The reads after each assignment
  // belong to that element, so they must stay below it.
  XmlParser e = element.GetChild(L"font");
  e.GetAttribute(L"name", skin.font.name);
  e.GetAttributeInt(L"point", skin.font.point);
  e.GetAttributeInt(L"pixel", skin.font.pixel);
  // The dot separates levels: this is the `text` element inside `color`.
  ReadEnableColor(element.GetChild(L"color.text"), skin.color.text);
  ReadEnableColor(element.GetChild(L"color.message"), skin.color.message);
  ReadEnableColor(element.GetChild(L"color.link"), skin.color.link);
  ReadEnableColor(element.GetChild(L"color.back"), skin.color.back);
  ReadEnableColor(element.GetChild(L"color.newly"), skin.color.newly);
  ReadEnableColor(element.GetChild(L"color.border"), skin.color.border);
  ReadEnableColor(element.GetChild(L"color.scroll"), skin.color.scroll);
  e = element.GetChild(L"name");
  e.GetAttributeInt(L"format", skin.name.format);
  e.GetAttributeBool(L"bold", skin.name.bold);
  // `name.color` is a child of `name`, which carries `format` and `bold` itself; the colours are
  // therefore read from their own cursor.
  ReadTextLinkSage(element.GetChild(L"name.color"), skin.name.color);
  ReadTextLinkSage(element.GetChild(L"mail.color"), skin.mail.color);
  ReadTextLinkSage(element.GetChild(L"time.color"), skin.time.color);
  element.GetChild(L"number").GetAttributeInt(L"threshold", skin.number.threshold);
  ReadFirstSecondThird(element.GetChild(L"number.color"), skin.number.color);
  e = element.GetChild(L"id");
  e.GetAttributeBool(L"enable", skin.id.enable);
  // `number` and `id` both use the key `threshold`; only the element tells them apart.
  e.GetAttributeInt(L"threshold", skin.id.threshold);
  ReadFirstSecondThird(element.GetChild(L"id.color"), skin.id.color);
}

void SaveSkinConfig(const XmlParser& element, const SkinConfig& skin) {
  element.PutAttribute(L"skin", skin.folder);
  XmlParser e = element.PutChild(L"font");
  e.PutAttribute(L"name", skin.font.name);
  e.PutAttributeInt(L"point", skin.font.point);
  e.PutAttributeInt(L"pixel", skin.font.pixel);
  // Both attributes are written even when the colour is switched off, so the chosen colour is
  // still there when it is switched on again.
  WriteEnableColor(element.PutChild(L"color.text"), skin.color.text);
  WriteEnableColor(element.PutChild(L"color.message"), skin.color.message);
  WriteEnableColor(element.PutChild(L"color.link"), skin.color.link);
  WriteEnableColor(element.PutChild(L"color.back"), skin.color.back);
  WriteEnableColor(element.PutChild(L"color.newly"), skin.color.newly);
  WriteEnableColor(element.PutChild(L"color.border"), skin.color.border);
  WriteEnableColor(element.PutChild(L"color.scroll"), skin.color.scroll);
  // `name` and the later `name.color` have to share one `name` element, since loading looks each
  // of them up by a single path.
  e = element.PutChild(L"name");
  e.PutAttributeInt(L"format", skin.name.format);
  e.PutAttributeBool(L"bold", skin.name.bold);
  WriteTextLinkSage(element.PutChild(L"name.color"), skin.name.color);
  WriteTextLinkSage(element.PutChild(L"mail.color"), skin.mail.color);
  WriteTextLinkSage(element.PutChild(L"time.color"), skin.time.color);
  element.PutChild(L"number").PutAttributeInt(L"threshold", skin.number.threshold);
  WriteFirstSecondThird(element.PutChild(L"number.color"), skin.number.color);
  e = element.PutChild(L"id");
  e.PutAttributeBool(L"enable", skin.id.enable);
  e.PutAttributeInt(L"threshold", skin.id.threshold);
  WriteFirstSecondThird(element.PutChild(L"id.color"), skin.id.color);
}

}  // namespace sl
