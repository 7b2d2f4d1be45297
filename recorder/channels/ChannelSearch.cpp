#include "recorder/channels/ChannelSearch.h"

#include <string>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSettings.h"
#include "recorder/channels/SearchField.h"
#include "recorder/channels/SearchOptions.h"
#include "recorder/channels/TextUtilities.h"

ChannelSearch::ChannelSearch(const ChannelSearch& other) {
  std::lock_guard guard(other.lock_);
  results_ = other.results_;
  list_ = other.list_;
  settings_ = other.settings_;
}

ChannelSearch& ChannelSearch::operator=(const ChannelSearch& other) {
  if (this == &other) return *this;
  std::scoped_lock guard(lock_, other.lock_);
  results_ = other.results_;
  list_ = other.list_;
  settings_ = other.settings_;
  return *this;
}

void ChannelSearch::SetSettings(const ChannelSettings* settings) {
  std::lock_guard guard(lock_);
  settings_ = settings;
}

bool ChannelSearch::Attach(CChannelList* list) {
  if (!list) return false;
  std::lock_guard guard(lock_);
  list_ = list;
  return true;
}

bool ChannelSearch::IsAttached() const {
  std::lock_guard guard(lock_);
  return list_ != nullptr;
}

void ChannelSearch::ClearResults() {
  std::lock_guard guard(lock_);
  results_.clear();
}

int ChannelSearch::GetResultCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(results_.size());
}

int ChannelSearch::GetResult(int position) const {
  std::lock_guard guard(lock_);
  if (position < 0 || position >= static_cast<int>(results_.size())) return -1;
  return results_[position];
}

int ChannelSearch::DropLimit() const {
  if (settings_) return settings_->RefreshDropDrop();
  const auto current = ChannelSettings::Current();
  return current ? current->RefreshDropDrop() : 0;
}

bool ChannelSearch::Search(const wchar_t* ypUrl, const wchar_t* query,
                           const SearchOptions* options) {
  std::lock_guard guard(lock_);
  if (!list_ || !query || !options) return false;
  std::lock_guard listGuard(list_->GetMutex());
  const auto pattern = CompileRegexWithOptions(query, options->icase, options->width);
  if (!pattern) return false;
  const int drop = DropLimit();
  std::wstring text;
  for (int i = 0, count = list_->GetCount(); i < count; ++i) {
    if (!options->ignore && list_->GetIgnored(i)) continue;
    if (!options->end && list_->GetMissingCount(i) > drop) continue;
    if (ypUrl) {
      list_->GetYellowPageUrl(i, &text);
      if (text != ypUrl) continue;
    }
    for (int n = 0; n < kSearchFieldCount; ++n) {
      if (!options->Field(n)) continue;
      text.clear();
      GetSearchFieldText(*list_, i, n, &text);
      if (options->width) ToHalfWidth(text);
      if (RegexSearch(*pattern, text)) {
        results_.push_back(i);
        break;
      }
    }
  }
  return true;
}

template <class Condition>
bool ChannelSearch::Collect(Condition&& condition) {
  std::lock_guard guard(lock_);
  if (!list_) return false;
  std::lock_guard listGuard(list_->GetMutex());
  const int drop = DropLimit();
  for (int i = 0, count = list_->GetCount(); i < count; ++i)
    if (condition(*list_, i, list_->GetMissingCount(i) <= drop)) results_.push_back(i);
  return true;
}

bool ChannelSearch::CollectNew() {
  return Collect([](const CChannelList& l, int i, bool live) {
    return live && !l.GetIgnored(i) && l.GetNew(i);
  });
}

bool ChannelSearch::CollectChannels() {
  return Collect([](const CChannelList& l, int i, bool live) {
    return live && !l.GetIgnored(i) && !l.GetYellowPageNoAll(i);
  });
}

bool ChannelSearch::CollectFavorites() {
  return Collect([](const CChannelList& l, int i, bool live) {
    return live && l.GetFavorite(i) && !l.GetFavoriteNoAll(i);
  });
}

bool ChannelSearch::CollectPlaying() {
  return Collect([](const CChannelList& l, int i, bool live) {
    return live && !l.GetIgnored(i) && l.GetPlaying(i);
  });
}

bool ChannelSearch::CollectEnded() {
  return Collect([](const CChannelList& l, int i, bool live) { return !live && !l.GetIgnored(i); });
}

bool ChannelSearch::CollectIgnored() {
  return Collect([](const CChannelList& l, int i, bool live) {
    return live && l.GetIgnored(i) && !l.GetIgnoreHidden(i);
  });
}

bool ChannelSearch::CollectByYellowPageUrl(const wchar_t* ypUrl) {
  if (!ypUrl) return false;
  const std::wstring url = ypUrl;
  std::wstring text;
  return Collect([&](const CChannelList& l, int i, bool live) {
    if (!live || l.GetIgnored(i)) return false;
    l.GetYellowPageUrl(i, &text);
    return text == url;
  });
}

bool ChannelSearch::CollectByFilter(int filterIndex) {
  return Collect([&](const CChannelList& l, int i, bool live) {
    if (!live || !l.GetFavorite(i)) return false;
    if (l.HasExclusiveFilter(i, filterIndex)) return l.GetFilterIndex(i) == filterIndex;
    return l.HasMatchedFilter(i, filterIndex);
  });
}
