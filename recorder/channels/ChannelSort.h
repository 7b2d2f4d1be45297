#pragma once

#include <array>
#include <utility>
#include <vector>

class CChannelList;

// Column kinds of the channel sorts: 0-18 a channel text (6, 7, 8 as numbers, 15 the uptime in
// minutes), 19 YP name, 20 YP URL, 21 filter order, 22 genre and detail, 23 artist, title and
// album. Texts compare ignoring case in the Japanese collation order.
constexpr int kSortKindYellowPageName = 19;
constexpr int kSortKindYellowPageUrl = 20;
constexpr int kSortKindFilter = 21;
constexpr int kSortKindGenreDetail = 22;
constexpr int kSortKindTrack = 23;

// One sort key: kinds below 19 (negative ones too) by field, 19-23 by their own sorts, anything
// above 23 does nothing, nor does a list of fewer than two channels. Every sort is stable.
void SortChannels(CChannelList& list, int kind, bool descending);

// Three keys applied in order, skipping kinds below 0: the third is the primary order.
void ApplySortKeys(CChannelList& list, const std::array<int, 3>& kinds,
                   const std::array<int, 3>& descending);

// Keys applied in the order given (kind, descending), each as SortChannels applies it, in as
// few passes as give the same order: the keys are worked out once each and compared together,
// the last one applied first.
void SortChannelsByKeys(CChannelList& list, const std::vector<std::pair<int, bool>>& keys);
