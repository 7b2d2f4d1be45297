#pragma once

#include <string>
#include <vector>

#include "recorder/settings/OptionValues.h"

// The values a page copies, each as a pair of page member and option value, so that the copy
// in before a run and the copy back after OK are one list and cannot drift apart.
template <class Page>
class SettingLinks {
public:
  using Values = qvl::settings::OptionValues;
  struct Number {
    int Page::*page;
    int Values::*value;
  };
  struct Text {
    std::wstring Page::*page;
    std::wstring Values::*value;
  };

  SettingLinks(std::vector<Number> numbers, std::vector<Text> texts)
      : numbers_(std::move(numbers)), texts_(std::move(texts)) {}

  void CopyFrom(Page& page, const Values& v) const {
    for (const Number& n : numbers_) page.*n.page = v.*n.value;
    for (const Text& t : texts_) page.*t.page = v.*t.value;
  }
  void CopyTo(const Page& page, Values& v) const {
    for (const Number& n : numbers_) v.*n.value = page.*n.page;
    for (const Text& t : texts_) v.*t.value = page.*t.page;
  }

private:
  std::vector<Number> numbers_;
  std::vector<Text> texts_;
};
