/*
 * Ties each search option's stored path and key and its menu caption to its SearchOptions member
 * in one table, so code that stores or shows the options can loop over it. SearchOptionFields
 * hands out the whole table as a view of static data, which stays valid for the program's life.
 */
#include "recorder/channels/SearchOptions.h"

#include <array>

namespace {

using O = SearchOptions;
// Order matters: Field(n) reads row n, so Field(7) is ypName, and a row inserted among the first
// fifteen shifts the search fields after it.
constexpr std::array<SearchOptionField, 19> kFields = {{
    {"search.normal", "channelName", L"チャンネル名(&1)", &O::channelName},
    {"search.normal", "genre", L"ジャンル(&2)", &O::genre},
    {"search.normal", "detail", L"詳細(&3)", &O::detail},
    {"search.normal", "comment", L"コメント(&4)", &O::comment},
    {"search.normal", "artist", L"アーティスト(&5)", &O::artist},
    {"search.normal", "title", L"タイトル(&6)", &O::title},
    {"search.normal", "album", L"アルバム(&7)", &O::album},
    {"search.extra", "ypName", L"YP名(&A)", &O::ypName},
    {"search.extra", "ypUrl", L"YP URL(&B)", &O::ypUrl},
    {"search.extra", "contactUrl", L"コンタクトURL(&C)", &O::contactUrl},
    {"search.extra", "trackContactUrl", L"トラックコンタクトURL(&D)", &O::trackContactUrl},
    {"search.extra", "type", L"タイプ(&E)", &O::type},
    {"search.extra", "status", L"ステータス(&F)", &O::status},
    {"search.extra", "id", L"ID(&G)", &O::id},
    {"search.extra", "tip", L"TIP(H)", &O::tip},
    {"search.option", "ignore", L"無視チャンネルを含める(&I)", &O::ignore},
    {"search.option", "end", L"終了チャンネルを含める(&Q)", &O::end},
    {"search.option", "icase", L"大小文字を区別しない(&X)", &O::icase},
    {"search.option", "width", L"全半角を区別しない(&Y)", &O::width},
}};

}  // namespace

// Rows 15 to 18 say what to include and how to compare; they aren't fields, so their numbers give
// false.
bool SearchOptions::Field(int n) const {
  return n >= 0 && n < 15 && this->*kFields[n].member;
}

std::span<const SearchOptionField> SearchOptionFields() { return kFields; }
