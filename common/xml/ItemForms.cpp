/*
 * Maps small records to the attributes of one XML element, and lists of them to `item` children.
 * Each reader is paired with a writer using the same attribute names, so a renamed key has to
 * change in both. Single-element readers overwrite field by field, which lets the caller's current
 * values serve as defaults. List readers build each record afresh, and the rectangle reader
 * accepts only a complete set.
 */
#include "common/xml/ItemForms.h"

namespace sl {

// The getters' results are ignored on purpose: a bad `enable` does not stop `color` from being
// read.
void ReadEnableColor(const XmlParser& element, ColorItem& item) {
  element.GetAttributeBool(L"enable", item.enable);
  element.GetAttributeUInt(L"color", item.color);
}

void WriteEnableColor(const XmlParser& element, const ColorItem& item) {
  element.PutAttributeBool(L"enable", item.enable);
  element.PutAttributeUInt(L"color", item.color);
}

void ReadTitleUrl(const XmlParser& element, bbs::Link& link) {
  element.GetAttribute(L"title", link.title);
  element.GetAttribute(L"url", link.url);
}

void WriteTitleUrl(const XmlParser& element, const bbs::Link& link) {
  element.PutAttribute(L"title", link.title);
  element.PutAttribute(L"url", link.url);
}

void ReadNamePoint(const XmlParser& element, FontConfig& font) {
  element.GetAttribute(L"name", font.name);
  element.GetAttributeInt(L"point", font.point);
}

void WriteNamePoint(const XmlParser& element, const FontConfig& font) {
  element.PutAttribute(L"name", font.name);
  element.PutAttributeInt(L"point", font.point);
}

void ReadEnableLimitHead(const XmlParser& element, PopupTrigger& trigger) {
  element.GetAttributeBool(L"enable", trigger.enable);
  element.GetAttributeInt(L"limit", trigger.limit);
  element.GetAttributeBool(L"head", trigger.head);
}

void WriteEnableLimitHead(const XmlParser& element, const PopupTrigger& trigger) {
  element.PutAttributeBool(L"enable", trigger.enable);
  element.PutAttributeInt(L"limit", trigger.limit);
  element.PutAttributeBool(L"head", trigger.head);
}

void ReadTextLinkSage(const XmlParser& element, MailColors& colors) {
  element.GetAttributeUInt(L"text", colors.text);
  element.GetAttributeUInt(L"link", colors.link);
  element.GetAttributeUInt(L"sage", colors.sage);
}

void WriteTextLinkSage(const XmlParser& element, const MailColors& colors) {
  element.PutAttributeUInt(L"text", colors.text);
  element.PutAttributeUInt(L"link", colors.link);
  element.PutAttributeUInt(L"sage", colors.sage);
}

void ReadFirstSecondThird(const XmlParser& element, RankColors& colors) {
  element.GetAttributeUInt(L"first", colors.first);
  element.GetAttributeUInt(L"second", colors.second);
  element.GetAttributeUInt(L"third", colors.third);
}

void WriteFirstSecondThird(const XmlParser& element, const RankColors& colors) {
  element.PutAttributeUInt(L"first", colors.first);
  element.PutAttributeUInt(L"second", colors.second);
  element.PutAttributeUInt(L"third", colors.third);
}

void ReadFilterList(const XmlParser& list, std::vector<FilterEntry>& entries) {
  // This separates an absent list from a present one without items, which empties the vector.
  if (!list.HasNode()) return;
  entries.clear();
  list.ForEach(L"item", [&](const XmlParser& item) {
    // A fresh entry for each item, so a missing attribute gets the default and not the previous
    // item's value.
    FilterEntry entry;
    std::wstring id;
    item.GetAttributeBool(L"enable", entry.enable);
    item.GetAttribute(L"name", entry.name);
    item.GetAttribute(L"id", id);
    // A malformed or missing id does not reject the entry: it is kept with its name and an
    // all-zero id.
    ClassId::FromString(id, entry.id);
    entries.push_back(std::move(entry));
  });
}

void WriteFilterList(const XmlParser& list, const std::vector<FilterEntry>& entries) {
  // Nothing here removes items already under the list, so the caller should pass an element
  // without any.
  for (const auto& entry : entries) {
    const XmlParser item = list.AddChild(L"item");
    item.PutAttributeBool(L"enable", entry.enable);
    item.PutAttribute(L"name", entry.name);
    // ToString gives the braced form that FromString accepts, so the id survives a save and a
    // load, all zero included.
    item.PutAttribute(L"id", entry.id.ToString());
  }
}

void ReadLinkList(const XmlParser& list, std::vector<bbs::Link>& links) {
  if (!list.HasNode()) return;
  links.clear();
  list.ForEach(L"item", [&](const XmlParser& item) {
    bbs::Link link;
    ReadTitleUrl(item, link);
    links.push_back(std::move(link));
  });
}

void WriteLinkList(const XmlParser& list, const std::vector<bbs::Link>& links) {
  for (const auto& link : links) WriteTitleUrl(list.AddChild(L"item"), link);
}

bool ReadRect(const XmlParser& e, qvl::RECT& rect) {
  // The values go into a local first: if `left` and `top` convert but `right` is missing, the
  // caller's rectangle must not end up with two new edges and two old ones.
  qvl::RECT read;
  if (!(e.GetAttributeInt(L"left", read.left) && e.GetAttributeInt(L"top", read.top) &&
        e.GetAttributeInt(L"right", read.right) && e.GetAttributeInt(L"bottom", read.bottom)))
    return false;
  rect = read;
  return true;
}

// List order decides: with entries off, on, on, the second is returned, as a copy. The id is not
// checked, so an enabled entry with an all-zero id also counts.
FilterEntry FirstEnabled(const std::vector<FilterEntry>& entries) {
  for (const auto& entry : entries)
    if (entry.enable) return entry;
  return FilterEntry{};
}

}  // namespace sl
