/*
 * Holds two parallel name tables for sort targets, one for drop-downs and one for summaries, and
 * looks names up by target number.
 */
#include "recorder/dialogs/SortTargetNames.h"

#include <QComboBox>

#include <array>

#include "platform/ui/PlainText.h"

namespace {

// Entry 0 is target -1, so every field sits one place later than in kSummary; both tables must
// keep the same order.
constexpr std::array<const wchar_t*, 25> kCombo = {
    L"なし",   L"ﾁｬﾝﾈﾙ名", L"ID",   L"TIP",   L"ｺﾝﾀｸﾄURL", L"ｼﾞｬﾝﾙ", L"詳細",         L"ﾘｽﾅｰ",
    L"ﾘﾚｰ",   L"ﾋﾞｯﾄﾚｰﾄ", L"ﾀｲﾌﾟ", L"ｱｰﾃｨｽﾄ", L"ﾀｲﾄﾙ",     L"ｱﾙﾊﾞﾑ", L"ﾄﾗｯｸｺﾝﾀｸﾄURL", L"ｴﾝｺｰﾄﾞ済みﾁｬﾝﾈﾙ名",
    L"配信時間", L"ｽﾃｰﾀｽ", L"ｺﾒﾝﾄ", L"ﾀﾞｲﾚｸﾄの有無", L"YP名", L"YPURL", L"ﾌｨﾙﾀ", L"ｼﾞｬﾝﾙ>詳細",
    L"ｱｰﾃｨｽﾄ>ﾀｲﾄﾙ>ｱﾙﾊﾞﾑ"};

constexpr std::array<const wchar_t*, 24> kSummary = {
    L"チャンネル名", L"ID",       L"TIP",      L"コンタクトURL", L"ジャンル",     L"詳細",
    L"リスナー",     L"リレー",   L"ビットレート", L"タイプ",     L"アーティスト", L"タイトル",
    L"アルバム",     L"トラックコンタクトURL", L"エンコード済みチャンネル名", L"配信時間", L"ステータス",
    L"コメント",     L"ダイレクトの有無", L"YP名", L"YPURL", L"フィルタ", L"ジャンル>詳細",
    L"アーティスト>タイトル>アルバム"};

}  // namespace

std::span<const wchar_t* const> SortTargetComboTexts() { return kCombo; }

std::wstring SortTargetComboText(int target) {
  // Target -1 reads entry 0 and target 23 reads entry 24, the last.
  return target >= -1 && target < 24 ? kCombo[static_cast<size_t>(target + 1)] : L"";
}

std::wstring SortTargetSummaryText(int target) {
  return target >= 0 && target < 24 ? kSummary[static_cast<size_t>(target)] : L"";
}

void FillSortTargetCombo(QComboBox& combo) {
  // A filled combo is left alone, so repeated calls neither duplicate names nor disturb the
  // selection.
  if (combo.count() != 0) return;
  for (const wchar_t* text : kCombo) combo.addItem(qvl::ui::ToQString(text));
}
