/*
 * Writes a section's values into an XmlParser tree through calls named like XmlLoader's, so one
 * routine can be run with either class. Single values and arrays become attributes of the current
 * element, which Element() and Self() choose. Fonts, lists and skins are handed to their form
 * writers on an element of their own below the base, and the current element does not move.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/engine/Link.h"
#include "board/engine/ReplaceElement.h"
#include "board/engine/SkinConfig.h"
#include "platform/types/WinTypes.h"
#include "common/xml/FilterEntry.h"
#include "common/xml/ItemForms.h"
#include "common/xml/LogFontForm.h"
#include "common/xml/ReplaceRuleForm.h"
#include "common/xml/SkinConfigForm.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The writing half of a section's table of keys (see XmlLoader): elements are created in the
// order of their first use, attributes in the order written.
class XmlSaver {
public:
  // A compile-time constant, so shared section code can branch on the direction.
  static constexpr bool kSaving = true;

  // Until Element() is called, attributes land on the base element itself.
  explicit XmlSaver(XmlParser base) : base_(std::move(base)), element_(base_) {}

  // The new saver has its own base and current element but writes to the same document. The
  // element is created even if nothing is written to it afterwards.
  XmlSaver At(const std::wstring& path) const { return XmlSaver(base_.PutChild(path)); }
  const XmlParser& Base() const { return base_; }
  // The path starts at the base, not at the current element: Element(L"a") followed by
  // Element(L"b") makes siblings, not a.b.
  void Element(const std::wstring& path) { element_ = base_.PutChild(path); }
  void Self() { element_ = base_; }

  void Flag(const wchar_t* key, const bool& value) { element_.PutAttributeBool(key, value); }
  void Int(const wchar_t* key, const int& value) { element_.PutAttributeInt(key, value); }
  void UInt(const wchar_t* key, const std::uint32_t& value) { element_.PutAttributeUInt(key, value); }
  void Text(const wchar_t* key, const std::wstring& value) { element_.PutAttribute(key, value); }
  template <class T, std::size_t N>
  void Array(const wchar_t* key, const std::array<T, N>& values) {
    element_.PutAttributeArray(key, std::span<const T>(values));
  }
  // Needs no form of its own: the reading side differs just for an empty text, which an array with
  // entries does not produce.
  template <std::size_t N>
  void IntList(const wchar_t* key, const std::array<int, N>& values) {
    Array(key, values);
  }

  void Font(const std::wstring& path, const qvl::LOGFONTW& font) { WriteLogFont(base_.PutChild(path), font); }
  // The element is created for an empty vector too. That matters on reading, where a missing
  // element keeps the old list and one without items empties it.
  void Rules(const std::wstring& path, const std::vector<utl::ReplaceElement>& rules) {
    WriteReplaceRules(base_.PutChild(path), rules);
  }
  void Links(const std::wstring& path, const std::vector<bbs::Link>& links) {
    WriteLinkList(base_.PutChild(path), links);
  }
  void Filters(const std::wstring& path, const std::vector<FilterEntry>& entries) {
    WriteFilterList(base_.PutChild(path), entries);
  }
  void Skin(const std::wstring& path, const SkinConfig& skin) { SaveSkinConfig(base_.PutChild(path), skin); }
  void NamePoint(const std::wstring& path, const FontConfig& font) { WriteNamePoint(base_.PutChild(path), font); }
  void Trigger(const std::wstring& path, const PopupTrigger& trigger) {
    WriteEnableLimitHead(base_.PutChild(path), trigger);
  }

private:
  // Must stay declared before element_, whose initialiser copies it.
  XmlParser base_;
  XmlParser element_;
};

}  // namespace sl
