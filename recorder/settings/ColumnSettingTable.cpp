/*
 * Holds the built-in columns of the download list and the filter list, and appends columns to a
 * table. A row's position in either array is its kind, since the row carries no kind of its own.
 * The arrays are handed out as spans, and Add stores a column under the kind its caller names.
 */
#include "recorder/settings/ColumnSettingTable.h"

#include <array>

namespace {

using D = ColumnSettingTable::Default;

// Row order fixes the kinds: retry is the third row and so kind 2, shown, centred and 50 wide. A
// row inserted in the middle renumbers those after it, and an array size above the number of rows
// would leave null texts at the end.
constexpr std::array<D, 20> kDownload = {{
    {"name", L"チャンネル名", true, 0, 100},
    {"status", L"ダウンロードステータス", true, 0, 150},
    {"retry", L"リトライ", true, 2, 50},
    {"startTime", L"開始時刻", false, 2, 50},
    {"endTime", L"終了時刻", false, 2, 50},
    {"filePath", L"ファイルパス", false, 0, 200},
    {"type", L"タイプ", false, 2, 50},
    {"sampleTime", L"サンプルタイム", false, 2, 60},
    {"sampleSize", L"サンプルサイズ", false, 1, 80},
    {"bitrateCurrent", L"現在のビットレート", false, 1, 50},
    {"bitrateAverage", L"平均ビットレート", false, 1, 50},
    {"bitrate", L"ビットレート", false, 1, 50},
    {"bitrateYp", L"ビットレート(YPの表示)", false, 1, 50},
    {"detail", L"チャンネル詳細", false, 0, 200},
    {"listenerRelay", L"リスナー/リレー", false, 2, 60},
    {"deliverTime", L"配信時間", false, 2, 50},
    {"yp", L"YP", false, 0, 30},
    {"filter", L"フィルタ", false, 0, 60},
    {"id", L"ID", false, 0, 250},
    {"tip", L"TIP", false, 0, 120},
}};

constexpr std::array<D, 17> kFilter = {{
    {"check", L"", true, 0, 30},
    {"name", L"フィルタ名", true, 0, 100},
    {"search", L"基本検索", true, 0, 200},
    {"andSearch", L"AND検索", true, 0, 100},
    {"notSearch", L"NOT検索", true, 0, 100},
    {"common", L"共通", false, 0, 50},
    {"favorite", L"お気に入り", false, 0, 100},
    {"download", L"ダウンロード", false, 0, 100},
    {"ignore", L"無視", false, 0, 50},
    {"notify", L"通知", false, 0, 50},
    {"alarm", L"音声", false, 0, 100},
    {"bitrate", L"ビットレート", false, 0, 100},
    {"listener", L"リスナー", false, 0, 100},
    {"relay", L"リレー", false, 0, 100},
    {"deliverTime", L"配信時間", false, 0, 100},
    {"new", L"新着", false, 0, 100},
    {"play", L"再生", false, 0, 100},
}};

}  // namespace

// The spans point into arrays with static storage, so they stay valid for the whole run.
std::span<const ColumnSettingTable::Default> ColumnSettingTable::DownloadDefaults() { return kDownload; }
std::span<const ColumnSettingTable::Default> ColumnSettingTable::FilterDefaults() { return kFilter; }

// Appends without checking the kind or looking for duplicates, so the order of the calls is the
// order of the table.
void ColumnSettingTable::Add(bool shown, const std::wstring& caption, int kind, int align, int width) {
  entries_.push_back({shown ? 1 : 0, caption, kind, align, width});
}
