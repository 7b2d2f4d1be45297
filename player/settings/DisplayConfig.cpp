/*
 * Carries the display settings to and from XML, key by key, with a Load and a Save that mirror
 * each other and must be changed together. Plain lists, named presets and field switches go
 * through small helpers, while each pane's look is left to the Load and Save of its own class. The
 * helpers for lists and presets replace what the target holds only when the file has the list's
 * node, so the built-in defaults survive a file without it. The default zooms, sizes and aspects
 * are built here as well.
 */
#include "player/settings/DisplayConfig.h"

#include <span>

#include "common/xml/ReplaceRuleForm.h"

namespace sl {
namespace {

constexpr wchar_t kCustomName[] = L"カスタム";

// The caller's `read` fills one item from its element; the missing-node and clearing rules are
// kept here for all three window lists.
template <class Item, class Read>
void ReadList(const XmlParser& list, std::vector<Item>& items, Read read) {
  // A missing node keeps the target's current list, while a node without items empties it. Save
  // puts the node even for an empty list, so a list the user has emptied stays empty.
  if (!list.HasNode()) return;
  items.clear();
  list.ForEach(L"item", [&](const XmlParser& e) {
    // A fresh item for each element, so no value carries over from the one before.
    Item item;
    read(e, item);
    items.push_back(item);
  });
}

// Look and Base are separate parameters because the hint presets hold HintConfig but are read by
// ChannelConfig::Load, which takes its base class; a single parameter would be deduced as two
// different types and fail to compile.
template <class Look, class Base>
void ReadCustom(const XmlParser& list, DisplayConfig::CustomList<Look>& looks, void (*read)(const XmlParser&, Base&)) {
  if (!list.HasNode()) return;
  looks.clear();
  list.ForEach(L"item", [&](const XmlParser& e) {
    // The name starts as the fallback, and the attribute is read over it.
    std::wstring name = kCustomName;
    e.GetAttribute(L"name", name);
    Look look;
    read(e, look);
    looks.emplace_back(std::move(name), std::move(look));
  });
}

// The mirror of ReadCustom, with the same split between Look and Base for the hint presets.
template <class Look, class Base>
void WriteCustom(const XmlParser& list, const DisplayConfig::CustomList<Look>& looks,
                 void (*write)(const XmlParser&, const Base&)) {
  for (const auto& [name, look] : looks) {
    // AddChild rather than PutChild, as the items share one name and each needs an element of its
    // own.
    const XmlParser item = list.AddChild(L"item");
    item.PutAttribute(L"name", name);
    write(item, look);
  }
}

// Field 2 gives `display.information.genre`. The index must lie in 0 to kFields - 1, as it isn't
// checked; no field name equals `status` or `panel`, so the rules never share a path with the
// switches.
std::wstring InformationPath(int field) {
  return std::wstring(L"display.information.") + InformationConfig::kFieldNames[field];
}

}  // namespace

// The file goes by field name and the array by index, and kFieldNames joins the two. Its order
// must therefore stay in step with the Field enum.
void ReadFieldSwitches(const XmlParser& e, std::array<bool, InformationConfig::kFields>& flags) {
  for (int i = 0; i < InformationConfig::kFields; ++i) e.GetAttributeBool(InformationConfig::kFieldNames[i], flags[i]);
}

void WriteFieldSwitches(const XmlParser& e, const std::array<bool, InformationConfig::kFields>& flags) {
  for (int i = 0; i < InformationConfig::kFields; ++i) e.PutAttributeBool(InformationConfig::kFieldNames[i], flags[i]);
}

std::vector<WindowZoom> DisplayConfig::DefaultZooms() {
  return {{true, 25}, {true, 50}, {true, 75}, {true, 100}, {true, 125}, {true, 150}, {true, 200}};
}

// Wide sizes come first, then the 4:3 ones from 320x240 on; eight of the 22 start enabled. 352x200
// is the one wide entry that isn't exactly 16:9, which would be 352x198.
std::vector<WindowSize> DisplayConfig::DefaultSizes() {
  return {{false, 320, 180},  {false, 352, 200},   {false, 480, 270},   {true, 640, 360},    {true, 800, 450},
          {true, 960, 540},   {false, 1024, 576},  {true, 1280, 720},   {false, 1440, 810},  {false, 1600, 900},
          {false, 1920, 1080}, {true, 320, 240},   {true, 480, 360},    {false, 512, 384},   {true, 640, 480},
          {true, 800, 600},   {false, 960, 720},   {false, 1024, 768},  {false, 1280, 960},  {false, 1440, 1080},
          {false, 1600, 1200}, {false, 1920, 1440}};
}

// Whole-number pairs, so 2.35:1 is held as 235 to 100. The position counts too:
// GlobalValues::GetAspectRatio takes entry `aspect - 2`, so with these defaults 2 means 16:9 and 6
// means 185:100.
std::vector<WindowAspect> DisplayConfig::DefaultAspects() { return {{16, 9}, {4, 3}, {5, 4}, {235, 100}, {185, 100}}; }

void DisplayConfig::Load(const XmlParser& root, DisplayConfig& target) {
  ReadList(root.GetChild(L"display.window.zoom"), target.zoom, [](const XmlParser& e, WindowZoom& z) {
    e.GetAttributeBool(L"enable", z.enabled);
    e.GetAttributeInt(L"zoom", z.percent);
  });
  ReadList(root.GetChild(L"display.window.size"), target.size, [](const XmlParser& e, WindowSize& s) {
    e.GetAttributeBool(L"enable", s.enabled);
    e.GetAttributeInt(L"width", s.width);
    e.GetAttributeInt(L"height", s.height);
  });
  ReadList(root.GetChild(L"display.window.aspect"), target.aspect, [](const XmlParser& e, WindowAspect& a) {
    e.GetAttributeInt(L"ax", a.x);
    e.GetAttributeInt(L"ay", a.y);
  });
  XmlParser e = root.GetChild(L"display.datetime");
  e.GetAttributeInt(L"type", target.datetime.type);
  e.GetAttribute(L"exp", target.datetime.exp);
  e.GetAttributeArray(L"sub", std::span<std::int32_t>(target.datetime.sub));
  // `date` and `time` sit on a child element of their own, so the cursor has to move before they
  // are read; Save makes the same move.
  e = root.GetChild(L"display.datetime.format");
  e.GetAttributeInt(L"date", target.datetime.date);
  e.GetAttributeInt(L"time", target.datetime.time);
  ReadFieldSwitches(root.GetChild(L"display.information.status"), target.information.status);
  ReadFieldSwitches(root.GetChild(L"display.information.panel"), target.information.panel);
  for (int i = 0; i < InformationConfig::kFields; ++i)
    ReadReplaceRules(root.GetChild(InformationPath(i)), target.information.rules[i]);
  StatusConfig::Load(root.GetChild(L"display.status"), target.status);
  SeekConfig::Load(root.GetChild(L"display.seek"), target.seek);
  // HintConfig adds no fields to ChannelConfig, so the channel's loader fills it completely.
  ChannelConfig::Load(root.GetChild(L"display.hint"), target.hint);
  ChannelConfig::Load(root.GetChild(L"display.channel"), target.channel);
  BBSConfig::Load(root.GetChild(L"display.bbs"), target.bbs);
  ResConfig::Load(root.GetChild(L"display.res"), target.res);
  // Presets use the same load functions as the live looks above, so a key added to a look's Load
  // reaches its presets too.
  ReadCustom(root.GetChild(L"display.custom.status"), target.customStatus, &StatusConfig::Load);
  ReadCustom(root.GetChild(L"display.custom.seek"), target.customSeek, &SeekConfig::Load);
  ReadCustom(root.GetChild(L"display.custom.hint"), target.customHint, &ChannelConfig::Load);
  ReadCustom(root.GetChild(L"display.custom.channel"), target.customChannel, &ChannelConfig::Load);
  ReadCustom(root.GetChild(L"display.custom.bbs"), target.customBBS, &BBSConfig::Load);
  ReadCustom(root.GetChild(L"display.custom.res"), target.customRes, &ResConfig::Load);
}

void DisplayConfig::Save(const XmlParser& root, const DisplayConfig& source) {
  // The section comes first, then its children, each put by its full path from the root.
  root.PutChild(L"display");
  XmlParser list = root.PutChild(L"display.window.zoom");
  for (const auto& z : source.zoom) {
    const XmlParser item = list.AddChild(L"item");
    item.PutAttributeBool(L"enable", z.enabled);
    item.PutAttributeInt(L"zoom", z.percent);
  }
  list = root.PutChild(L"display.window.size");
  for (const auto& s : source.size) {
    const XmlParser item = list.AddChild(L"item");
    item.PutAttributeBool(L"enable", s.enabled);
    item.PutAttributeInt(L"width", s.width);
    item.PutAttributeInt(L"height", s.height);
  }
  list = root.PutChild(L"display.window.aspect");
  for (const auto& a : source.aspect) {
    const XmlParser item = list.AddChild(L"item");
    item.PutAttributeInt(L"ax", a.x);
    item.PutAttributeInt(L"ay", a.y);
  }
  XmlParser e = root.PutChild(L"display.datetime");
  e.PutAttributeInt(L"type", source.datetime.type);
  e.PutAttribute(L"exp", source.datetime.exp);
  e.PutAttributeArray(L"sub", std::span<const std::int32_t>(source.datetime.sub));
  e = root.PutChild(L"display.datetime.format");
  e.PutAttributeInt(L"date", source.datetime.date);
  e.PutAttributeInt(L"time", source.datetime.time);
  WriteFieldSwitches(root.PutChild(L"display.information.status"), source.information.status);
  WriteFieldSwitches(root.PutChild(L"display.information.panel"), source.information.panel);
  for (int i = 0; i < InformationConfig::kFields; ++i)
    WriteReplaceRules(root.PutChild(InformationPath(i)), source.information.rules[i]);
  StatusConfig::Save(root.PutChild(L"display.status"), source.status);
  SeekConfig::Save(root.PutChild(L"display.seek"), source.seek);
  ChannelConfig::Save(root.PutChild(L"display.hint"), source.hint);
  ChannelConfig::Save(root.PutChild(L"display.channel"), source.channel);
  BBSConfig::Save(root.PutChild(L"display.bbs"), source.bbs);
  ResConfig::Save(root.PutChild(L"display.res"), source.res);
  // Each preset is written as a complete look, independent of the live one saved above.
  WriteCustom(root.PutChild(L"display.custom.status"), source.customStatus, &StatusConfig::Save);
  WriteCustom(root.PutChild(L"display.custom.seek"), source.customSeek, &SeekConfig::Save);
  WriteCustom(root.PutChild(L"display.custom.hint"), source.customHint, &ChannelConfig::Save);
  WriteCustom(root.PutChild(L"display.custom.channel"), source.customChannel, &ChannelConfig::Save);
  WriteCustom(root.PutChild(L"display.custom.bbs"), source.customBBS, &BBSConfig::Save);
  WriteCustom(root.PutChild(L"display.custom.res"), source.customRes, &ResConfig::Save);
}

}  // namespace sl
