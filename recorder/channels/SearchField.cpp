/*
 * Maps a search field number to the place its text is kept: a slot in the item's texts, or the
 * separate YP name and URL members. Both functions use the same table, so they agree on the field
 * order.
 */
#include "recorder/channels/SearchField.h"

#include <array>

namespace {

// Text index of each field; the YP name and URL are not texts.
constexpr int kYpName = -1;
// Negative like kYpName, so neither marker can be mistaken for an index into texts.
constexpr int kYpUrl = -2;
constexpr std::array<int, kSearchFieldCount> kFieldTexts = {
    CChannelList::kTextName,       CChannelList::kTextGenre,   CChannelList::kTextDetail,
    CChannelList::kTextComment,    CChannelList::kTextArtist,  CChannelList::kTextTitle,
    CChannelList::kTextAlbum,      kYpName,                    kYpUrl,
    CChannelList::kTextContactUrl, CChannelList::kTextTrackContactUrl,
    CChannelList::kTextType,       CChannelList::kTextStatus,  CChannelList::kTextId,
    CChannelList::kTextTip};

}  // namespace

// The reference points into item, so it must not outlive it; a bad n gets the static empty text
// instead.
const std::wstring& SearchFieldText(const CChannelList::CItem& item, int n) {
  static const std::wstring kEmpty;
  if (n < 0 || n >= kSearchFieldCount) return kEmpty;
  const int k = kFieldTexts[n];
  if (k == kYpName) return item.ypName;
  if (k == kYpUrl) return item.ypUrl;
  return item.texts[k];
}

bool GetSearchFieldText(const CChannelList& list, int i, int n, std::wstring* out) {
  if (n < 0 || n >= kSearchFieldCount) return false;
  const int k = kFieldTexts[n];
  if (k == kYpName) return list.GetYellowPageName(i, out);
  if (k == kYpUrl) return list.GetYellowPageUrl(i, out);
  return list.GetText(i, k, out);
}
