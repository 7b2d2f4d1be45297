/*
 * Keeps one copier per channel ID from Add until its Run returns. Find hands out a shared pointer
 * under the lock, and the long work then goes on without the lock, so other channels can be added,
 * run or stopped meanwhile. CloseAll first stops the copies, then waits for them and empties the
 * list.
 */
#include "recorder/recording/WMVCopyList.h"

#include <algorithm>

#include "recorder/channels/ChannelId.h"

namespace qvl::recording {

namespace {

// The second text must already be lower case, as only the first is folded.
bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  std::wstring lower = a;
  for (auto& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower == b;
}

}  // namespace

CWMVCopyList::CWMVCopyList(RecordingHost* host, const RecordingSettings& settings)
    : host_(host), settings_(settings) {}

std::shared_ptr<CWMVCopy> CWMVCopyList::Find(const std::wstring& id) const {
  std::lock_guard guard(lock_);
  for (const auto& item : items_) {
    if (SameChannelId(item->channelId, id)) return item->copier;
  }
  return nullptr;
}

int CWMVCopyList::Add(const std::wstring& id, const std::wstring& tip, const std::wstring& host,
                      const std::wstring& type) {
  // One lock spans the search and the insertion; otherwise two threads could both add the same ID.
  std::lock_guard guard(lock_);
  for (const auto& item : items_) {
    if (SameChannelId(item->channelId, id)) return 0;
  }
  auto copier = std::make_shared<CWMVCopy>(host_, settings_);
  copier->channelId = id;
  copier->channelTip = tip;
  copier->peercastHost = host;
  copier->type = EqualsNoCase(type, L"wma") ? CWMVCopy::kWma : EqualsNoCase(type, L"flv") ? CWMVCopy::kFlv
                                                                                         : CWMVCopy::kWmv;
  items_.push_back(std::make_shared<CItem>(CItem{std::move(copier), id}));
  return 1;
}

int CWMVCopyList::Run(const std::wstring& id, const std::wstring& url, const std::wstring& path) {
  std::shared_ptr<CWMVCopy> copier = Find(id);
  if (!copier) return kNoItem;
  // The item is left in place here, as the call that is running the copy removes it.
  if (copier->IsBusy()) return kEnded;
  copier->Copy(url, path);
  // The order matters: a split without samples also has the split flag set, so testing the plain
  // flag first would hide it.
  const int result = copier->SplitBeforeAnySample() ? kSplitEmpty
                     : copier->SplitFlag() != 0    ? kSplit
                     : copier->EndedAtBrokenTag()  ? kEndedAtBrokenTag
                                                   : kEnded;
  std::lock_guard guard(lock_);
  // Compares the copier as well as the ID: if the list was emptied and the ID added again during
  // the copy, the new item stays.
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [&](const auto& item) { return SameChannelId(item->channelId, id) && item->copier == copier; }),
               items_.end());
  return result;
}

asf::HResult CWMVCopyList::Stop(const std::wstring& id) {
  auto copier = Find(id);
  return copier ? copier->Stop() : asf::kOutOfMemory;
}

bool CWMVCopyList::IsRunning(const std::wstring& id) const {
  auto copier = Find(id);
  return copier && copier->IsBusy();
}

int CWMVCopyList::GetCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(items_.size());
}

void CWMVCopyList::CloseAll() {
  std::vector<std::shared_ptr<CItem>> items;
  {
    std::lock_guard guard(lock_);
    // Works on a snapshot so that the waits below do not hold the lock.
    items = items_;
  }
  // Every stop goes out before the first wait, so the copies wind down side by side rather than
  // one after another.
  for (const auto& item : items) item->copier->Stop();
  // Never release a copier under a running copy.
  for (const auto& item : items) item->copier->WaitUntilIdle();
  std::lock_guard guard(lock_);
  for (const auto& item : items_) item->copier->Cleanup();
  items_.clear();
}

}  // namespace qvl::recording
