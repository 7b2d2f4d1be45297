#pragma once

#include <string>
#include <vector>

#include "recorder/settings/RecorderSettings.h"

// The settings a page copies, each as a pair of page member and settings member, so that the
// copy in before a run and the copy back after OK are one list and cannot drift apart.
template <class Page>
class SettingLinks {
public:
  using Settings = qvl::settings::RecorderSettings;
  struct Number {
    int Page::*page;
    int Settings::*setting;
  };
  struct Text {
    std::wstring Page::*page;
    std::wstring Settings::*setting;
  };

  SettingLinks(std::vector<Number> numbers, std::vector<Text> texts)
      : numbers_(std::move(numbers)), texts_(std::move(texts)) {}

  void CopyFrom(Page& page, const Settings& s) const {
    for (const Number& n : numbers_) page.*n.page = s.*n.setting;
    for (const Text& t : texts_) page.*t.page = s.*t.setting;
  }
  void CopyTo(const Page& page, Settings& s) const {
    for (const Number& n : numbers_) s.*n.setting = page.*n.page;
    for (const Text& t : texts_) s.SetText(t.setting, page.*t.page);
  }

private:
  std::vector<Number> numbers_;
  std::vector<Text> texts_;
};
