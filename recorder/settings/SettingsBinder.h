#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/WinTypes.h"
#include "recorder/settings/SettingsXml.h"

namespace qvl::settings {

// One description of a file's values serves its reader and its writer: each call either reads
// the attribute into the member (with the default) or puts the member, in the order of the
// calls, so the file order and the defaults are written down once.
class SettingsBinder {
 public:
  SettingsBinder(SettingsTree* root, bool writing, std::mutex* textMutex = nullptr)
      : root_(root), writing_(writing), textMutex_(textMutex) {}

  bool Writing() const { return writing_; }
  SettingsTree* Root() const { return root_; }
  // Writing: the element at the path below `node` (created); reading: the element or null.
  SettingsTree* Node(SettingsTree* node, const std::wstring& path) const {
    return writing_ ? PutChildNode(node, path) : GetChildNode(node, path);
  }
  SettingsTree* Node(const std::wstring& path) const { return Node(root_, path); }

  void Int(SettingsTree* node, const wchar_t* key, int& value, int def) const {
    if (writing_) PutAttribute(node, key, static_cast<std::int32_t>(value));
    else GetAttribute(node, key, value, def);
  }
  void Flag(SettingsTree* node, const wchar_t* key, BOOL& value, bool def) const {
    if (writing_) PutAttribute(node, key, value != 0);
    else GetAttrFlag(node, key, value, def);
  }
  void Bool(SettingsTree* node, const wchar_t* key, bool& value, bool def) const {
    if (writing_) PutAttribute(node, key, value);
    else GetAttribute(node, key, value, def);
  }
  void Colour(SettingsTree* node, const wchar_t* key, COLORREF& value, COLORREF def) const {
    if (writing_) PutAttribute(node, key, static_cast<std::uint32_t>(value));
    else GetAttribute(node, key, value, def);
  }
  void Text(SettingsTree* node, const wchar_t* key, std::wstring& value, const std::wstring& def) const {
    if (writing_) {
      PutAttribute(node, key, value);
      return;
    }
    std::wstring read;
    GetAttribute(node, key, read, def);
    if (textMutex_) {
      std::lock_guard lock(*textMutex_);
      value = std::move(read);
    } else {
      value = std::move(read);
    }
  }
  void IntList(SettingsTree* node, const wchar_t* key, std::vector<int>& value,
               const std::vector<int>& def) const {
    if (writing_) PutAttribute(node, key, JoinInts(value));
    else GetAttrIntList(node, key, value, JoinInts(def).c_str());
  }
  // Three numbers; any other count reads as `fallback`.
  void Triple(SettingsTree* node, const wchar_t* key, std::array<int, 3>& value,
              const std::array<int, 3>& fallback) const;

 private:
  SettingsTree* root_;
  bool writing_;
  std::mutex* textMutex_;
};

// Keys of the shared tables are ASCII.
std::wstring WidenAscii(std::string_view text);

}  // namespace qvl::settings
