// The YP index side of CChannelList: the line parser, the entity decoder and the per-YP merge.

#include <climits>
#include <new>
#include <unordered_map>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSettings.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr int kMaxSeparators = CChannelList::kTextCount;
constexpr int kKeepForever = 999;
constexpr wchar_t kZeroId[] = L"00000000000000000000000000000000";

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Channels are matched by name and ID together.
std::size_t HashNameId(const std::wstring& name, const std::wstring& id) {
  std::hash<std::wstring> h;
  return h(name) * 31 + h(id);
}

// Replaces every occurrence of entity by c. Searching on from the replaced character gives the
// same text as searching again from the start: only "&amp;" yields a character ("&") that can
// begin a new occurrence, and only right where it stands.
void ReplaceAll(std::wstring& text, std::wstring_view entity, wchar_t c) {
  std::size_t p = text.find(entity);
  while (p != std::wstring::npos) {
    text.replace(p, entity.size(), 1, c);
    p = text.find(entity, c == L'&' ? p : p + 1);
  }
}

}  // namespace

int CChannelList::ParseIndexLine(Texts* texts, std::wstring_view body, std::size_t* pos) const {
  if (!texts || !pos) return 0;
  Guard g(mutex_);
  const std::size_t len = body.size();
  if (*pos >= len) return 0;
  int separators = 0;
  int slot = 0;
  std::size_t start = *pos;
  // Only the first twenty fields have a slot; later text of the line is dropped.
  auto store = [&](std::size_t end) {
    if (slot < kTextCount) (*texts)[static_cast<std::size_t>(slot)].assign(body.substr(start, end - start));
    ++slot;
  };
  bool afterLt = false;
  for (std::size_t p = *pos; p < len; ++p) {
    wchar_t c = body[p];
    if (c == L'<') {
      afterLt = true;
    } else if (c == L'>' && afterLt) {
      afterLt = false;
      if (separators < kMaxSeparators) {
        store(p - 1);
        ++separators;
        start = p + 1;
      }
    } else if (IsLineEnd(c)) {
      store(p);
      while (p < len && IsLineEnd(body[p])) ++p;
      *pos = p;
      return separators;
    } else {
      afterLt = false;
    }
  }
  store(len);
  *pos = len;
  return separators;
}

bool CChannelList::DecodeEntities(std::wstring* text) const {
  if (!text) return false;
  Guard g(mutex_);
  try {
    ReplaceAll(*text, L"&amp;", L'&');
    ReplaceAll(*text, L"&lt;", L'<');
    ReplaceAll(*text, L"&gt;", L'>');
    ReplaceAll(*text, L"&quot;", L'"');
    ReplaceAll(*text, L"&#039;", L'\'');
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CChannelList::UpdateFromIndexText(const wchar_t* ypName, const wchar_t* ypUrl, bool ypNoAll,
                                       qvl::COLORREF ypTextColor, qvl::COLORREF ypBgColor,
                                       const wchar_t* body, int keepCount,
                                       const ChannelSettings* settings) {
  Guard g(mutex_);
  if (!ypName || !ypUrl || !body) return false;
  std::shared_ptr<const ChannelSettings> current;
  if (!settings) {
    current = ChannelSettings::Current();
    settings = current.get();
  }
  const int endedThreshold = settings->RefreshDropDrop();

  const std::wstring_view url(ypUrl);
  for (ItemPtr& p : items_) p->missing = p->ypUrl == url;

  bool merged = false;
  try {
    // Items by hash of name and ID: the same first match as a search from the start, without
    // comparing every line against every channel.
    std::unordered_multimap<std::size_t, std::size_t> byKey;
    byKey.reserve(items_.size() + 1024);
    for (std::size_t j = 0; j < items_.size(); ++j) {
      byKey.emplace(HashNameId(items_[j]->texts[kTextName], items_[j]->texts[kTextId]), j);
    }
    auto findFirst = [&](std::size_t hash, const CItem& item) -> CItem* {
      std::size_t best = items_.size();
      auto [from, to] = byKey.equal_range(hash);
      for (auto it = from; it != to; ++it) {
        const CItem& other = *items_[it->second];
        if (it->second < best && other.texts[kTextName] == item.texts[kTextName] &&
            other.texts[kTextId] == item.texts[kTextId]) {
          best = it->second;
        }
      }
      return best < items_.size() ? items_[best].get() : nullptr;
    };

    const std::wstring_view text(body);
    std::size_t pos = 0;
    while (pos < text.size()) {
      Texts texts;
      if (ParseIndexLine(&texts, text, &pos) != 18) continue;
      for (int k : {kTextName, kTextGenre, kTextDetail, kTextArtist, kTextTitle, kTextAlbum, kTextComment}) {
        DecodeEntities(&texts[static_cast<std::size_t>(k)]);
      }
      merged = true;
      CItem item(ypName, ypUrl, ypNoAll, ypTextColor, ypBgColor, std::move(texts));
      const std::size_t hash = HashNameId(item.texts[kTextName], item.texts[kTextId]);
      if (CItem* old = findFirst(hash, item)) {
        item.isNew = old->missingCount > endedThreshold;
        item.playing = old->playing;
        item.hasListeners = old->hasListeners;
        item.hasRelays = old->hasRelays;
        *old = std::move(item);
        old->missing = false;
      } else {
        items_.push_back(std::make_shared<CItem>(std::move(item)));
        byKey.emplace(hash, items_.size() - 1);
      }
    }
  } catch (const std::bad_alloc&) {
    // Keep what was merged; the ageing below still runs.
  }

  std::erase_if(items_, [&](const ItemPtr& p) {
    CItem& it = *p;
    if (!it.missing) return false;
    if (it.missingCount < INT_MAX) ++it.missingCount;
    const std::wstring& id = it.texts[kTextId];
    if (id.empty() || id == kZeroId) return true;
    if (keepCount >= kKeepForever ||
        static_cast<long long>(it.missingCount) < static_cast<long long>(keepCount) + endedThreshold) {
      it.isNew = false;
      it.missing = false;
      return false;
    }
    return true;
  });
  return merged;
}
