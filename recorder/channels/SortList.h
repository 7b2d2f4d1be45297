#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The channels one post-refresh pass (notifications, automatic plays) collects, ordered by their
// deciding filters.
class CSortList {
 public:
  struct CItem {
    int filterIndex = 0;
    int downloadFilterIndex = 0;
    int tag = 0;
    std::array<std::wstring, 5> texts;
  };

  std::recursive_mutex& GetMutex() const { return lock_; }

  // A null text among the five stores all five empty.
  void Add(int filterIndex, int downloadFilterIndex, int tag,
           const std::array<const wchar_t*, 5>& texts);
  int GetCount() const;
  int GetFilterIndex(int i) const;          // -1 out of range
  int GetDownloadFilterIndex(int i) const;  // -1 out of range
  int GetTag(int i) const;                  // -1 out of range
  // Text k (0-4) of entry i; false out of range or for a null output.
  bool GetText(int i, int k, std::wstring* out) const;
  // Stable, ascending.
  void SortByFilterIndex();
  void SortByDownloadFilterIndex();

 private:
  const CItem* At(int i) const;

  std::vector<std::shared_ptr<CItem>> items_;
  mutable std::recursive_mutex lock_;
};
