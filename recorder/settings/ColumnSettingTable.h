#pragma once

#include <span>
#include <string>
#include <vector>

// One column of the download list or the filter list.
struct ColumnSetting {
  int enable = 1;  // shown
  std::wstring name;
  int kind = 0;
  int align = 0;  // 0 left, 1 right, 2 centre
  int width = 0;
  friend bool operator==(const ColumnSetting&, const ColumnSetting&) = default;
};

// The columns of the download list or of the filter list, in kind order. Used on the
// user-interface thread only.
class ColumnSettingTable {
 public:
  // A kind's stored key ("download." or "filter." + key) and its defaults.
  struct Default {
    const char* key;
    const wchar_t* caption;
    bool shown;
    int align;
    int width;
  };
  static std::span<const Default> DownloadDefaults();  // kinds 0 to 19
  static std::span<const Default> FilterDefaults();    // kinds 0 to 16

  void Add(bool shown, const std::wstring& caption, int kind, int align, int width);
  void Add(bool shown, const wchar_t* caption, int kind, int align, int width) {
    Add(shown, std::wstring(caption ? caption : L""), kind, align, width);
  }
  void Clear() { entries_.clear(); }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  const std::vector<ColumnSetting>& Entries() const { return entries_; }
  std::vector<ColumnSetting>& Entries() { return entries_; }

 private:
  std::vector<ColumnSetting> entries_;
};
