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

// The reading half of a section's one table of keys: XmlSaver takes the same calls in the same
// order, so a section's reader and writer cannot drift apart. Element() re-seats the cursor on a
// path below the base; absent or malformed values keep what the record holds.
class XmlLoader {
public:
  static constexpr bool kSaving = false;

  explicit XmlLoader(XmlParser base) : base_(std::move(base)), element_(base_) {}

  XmlLoader At(const std::wstring& path) const { return XmlLoader(base_.GetChild(path)); }
  const XmlParser& Base() const { return base_; }
  void Element(const std::wstring& path) { element_ = base_.GetChild(path); }
  // The attributes of the base element itself.
  void Self() { element_ = base_; }

  void Flag(const wchar_t* key, bool& value) { element_.GetAttributeBool(key, value); }
  void Int(const wchar_t* key, int& value) { element_.GetAttributeInt(key, value); }
  void UInt(const wchar_t* key, std::uint32_t& value) { element_.GetAttributeUInt(key, value); }
  void Text(const wchar_t* key, std::wstring& value) { element_.GetAttribute(key, value); }
  template <class T, std::size_t N>
  void Array(const wchar_t* key, std::array<T, N>& values) {
    element_.GetAttributeArray(key, std::span<T>(values));
  }
  template <std::size_t N>
  void IntList(const wchar_t* key, std::array<int, N>& values) {
    element_.GetAttributeIntList(key, std::span<int>(values));
  }

  void Font(const std::wstring& path, qvl::LOGFONTW& font) { ReadLogFont(base_.GetChild(path), font); }
  void Rules(const std::wstring& path, std::vector<utl::ReplaceElement>& rules) {
    ReadReplaceRules(base_.GetChild(path), rules);
  }
  void Links(const std::wstring& path, std::vector<bbs::Link>& links) { ReadLinkList(base_.GetChild(path), links); }
  void Filters(const std::wstring& path, std::vector<FilterEntry>& entries) {
    ReadFilterList(base_.GetChild(path), entries);
  }
  void Skin(const std::wstring& path, SkinConfig& skin) { LoadSkinConfig(base_.GetChild(path), skin); }
  void NamePoint(const std::wstring& path, FontConfig& font) { ReadNamePoint(base_.GetChild(path), font); }
  void Trigger(const std::wstring& path, PopupTrigger& trigger) {
    ReadEnableLimitHead(base_.GetChild(path), trigger);
  }

private:
  XmlParser base_;
  XmlParser element_;
};

}  // namespace sl
