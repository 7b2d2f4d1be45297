#include "board/engine/SkinConfig.h"

#include <cstdint>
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


namespace {

using Tree = boost::property_tree::wptree;

std::wstring Trimmed(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

const Tree* Find(const Tree& element, const wchar_t* path) {
  const auto child = element.get_child_optional(path);
  return child ? &*child : nullptr;
}

// Reuses the element when it is there, so paths with a common prefix share it.
Tree& Put(Tree& element, const wchar_t* path) {
  if (auto child = element.get_child_optional(path)) return *child;
  return element.put_child(path, Tree());
}

bool Attribute(const Tree* element, const wchar_t* key, std::wstring& out) {
  if (!element) return false;
  const auto value = element->get_optional<std::wstring>(std::wstring(L"<xmlattr>.") + key);
  if (!value) return false;
  out = *value;
  return true;
}

// Decimal within [low, high], blanks around allowed.
bool Number(const Tree* element, const wchar_t* key, long long low, long long high, long long& out) {
  std::wstring text;
  if (!Attribute(element, key, text)) return false;
  text = Trimmed(text);
  if (text.empty()) return false;
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used, 10);
  } catch (...) {
    return false;
  }
  if (used != text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

void Read(const Tree* element, const wchar_t* key, int& out) {
  long long value = 0;
  if (Number(element, key, INT32_MIN, INT32_MAX, value)) out = static_cast<int>(value);
}

void ReadColor(const Tree* element, const wchar_t* key, COLORREF& out) {
  long long value = 0;
  if (Number(element, key, 0, UINT32_MAX, value)) out = static_cast<COLORREF>(value);
}

void Read(const Tree* element, const wchar_t* key, bool& out) {
  std::wstring text;
  if (!Attribute(element, key, text)) return;
  text = Trimmed(text);
  if (text == L"true" || text == L"1") out = true;
  if (text == L"false" || text == L"0") out = false;
}

void Read(const Tree* element, const wchar_t* key, std::wstring& out) { Attribute(element, key, out); }

void Write(Tree& element, const wchar_t* key, const std::wstring& value) {
  element.put(std::wstring(L"<xmlattr>.") + key, value);
}
void Write(Tree& element, const wchar_t* key, int value) { Write(element, key, std::to_wstring(value)); }
void WriteColor(Tree& element, const wchar_t* key, COLORREF value) { Write(element, key, std::to_wstring(value)); }
void Write(Tree& element, const wchar_t* key, bool value) { Write(element, key, std::wstring(value ? L"true" : L"false")); }

struct ColorKey {
  const wchar_t* path;
  EnableColor SkinConfig::Colors::*field;
};
constexpr ColorKey kColorKeys[] = {
    {L"color.text", &SkinConfig::Colors::text},     {L"color.message", &SkinConfig::Colors::message},
    {L"color.link", &SkinConfig::Colors::link},     {L"color.back", &SkinConfig::Colors::back},
    {L"color.newly", &SkinConfig::Colors::newly},   {L"color.border", &SkinConfig::Colors::border},
    {L"color.scroll", &SkinConfig::Colors::scroll},
};

void WriteMail(Tree& element, const MailColors& c) {
  WriteColor(element, L"text", c.text);
  WriteColor(element, L"link", c.link);
  WriteColor(element, L"sage", c.sage);
}
void ReadMail(const Tree* element, MailColors& c) {
  ReadColor(element, L"text", c.text);
  ReadColor(element, L"link", c.link);
  ReadColor(element, L"sage", c.sage);
}
void WriteRank(Tree& element, const RankColors& c) {
  WriteColor(element, L"first", c.first);
  WriteColor(element, L"second", c.second);
  WriteColor(element, L"third", c.third);
}
void ReadRank(const Tree* element, RankColors& c) {
  ReadColor(element, L"first", c.first);
  ReadColor(element, L"second", c.second);
  ReadColor(element, L"third", c.third);
}

}  // namespace

void SkinConfig::Save(Tree& element, const SkinConfig& skin) {
  Write(element, L"skin", skin.folder);
  Tree& font = Put(element, L"font");
  Write(font, L"name", skin.font.name);
  Write(font, L"point", skin.font.point);
  Write(font, L"pixel", skin.font.pixel);
  for (const auto& key : kColorKeys) {
    Tree& c = Put(element, key.path);
    Write(c, L"enable", (skin.color.*key.field).enable);
    WriteColor(c, L"color", (skin.color.*key.field).color);
  }
  Tree& name = Put(element, L"name");
  Write(name, L"format", skin.name.format);
  Write(name, L"bold", skin.name.bold);
  WriteMail(Put(element, L"name.color"), skin.name.color);
  WriteMail(Put(element, L"mail.color"), skin.mail.color);
  WriteMail(Put(element, L"time.color"), skin.time.color);
  Write(Put(element, L"number"), L"threshold", skin.number.threshold);
  WriteRank(Put(element, L"number.color"), skin.number.color);
  Tree& id = Put(element, L"id");
  Write(id, L"enable", skin.id.enable);
  Write(id, L"threshold", skin.id.threshold);
  WriteRank(Put(element, L"id.color"), skin.id.color);
}

void SkinConfig::Load(const Tree& element, SkinConfig& skin) {
  Read(&element, L"skin", skin.folder);
  const Tree* font = Find(element, L"font");
  Read(font, L"name", skin.font.name);
  Read(font, L"point", skin.font.point);
  Read(font, L"pixel", skin.font.pixel);
  for (const auto& key : kColorKeys) {
    const Tree* c = Find(element, key.path);
    Read(c, L"enable", (skin.color.*key.field).enable);
    ReadColor(c, L"color", (skin.color.*key.field).color);
  }
  const Tree* name = Find(element, L"name");
  Read(name, L"format", skin.name.format);
  Read(name, L"bold", skin.name.bold);
  ReadMail(Find(element, L"name.color"), skin.name.color);
  ReadMail(Find(element, L"mail.color"), skin.mail.color);
  ReadMail(Find(element, L"time.color"), skin.time.color);
  Read(Find(element, L"number"), L"threshold", skin.number.threshold);
  ReadRank(Find(element, L"number.color"), skin.number.color);
  const Tree* id = Find(element, L"id");
  Read(id, L"enable", skin.id.enable);
  Read(id, L"threshold", skin.id.threshold);
  ReadRank(Find(element, L"id.color"), skin.id.color);
}

}  // namespace sl
