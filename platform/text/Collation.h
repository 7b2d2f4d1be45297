#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qvl::text {

// Locale-aware ordering that ignores letter case (ICU, secondary strength): the comparison the
// recorder's sorts use. Sort keys are byte strings that order like the texts, so a sort computes
// one key per item instead of comparing texts again and again.
class Collator {
 public:
  explicit Collator(const char* locale = "ja");
  ~Collator();
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  std::string SortKey(std::wstring_view text) const;
  // The same key appended to out, for keys of many texts kept in one buffer.
  void AppendSortKey(std::wstring_view text, std::string& out) const;
  // Negative, zero or positive like strcmp.
  int Compare(std::wstring_view a, std::wstring_view b) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Equal under full Unicode case folding ("Ａ" and "ａ", "Straße" and "STRASSE").
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace qvl::text
