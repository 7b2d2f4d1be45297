/*
 * Builds the player's popup menus as nested item tables and flattens such a table into its command
 * ids. Small helpers make one entry, a separator, a submenu or a run of entries, and one function
 * per popup nests their results. Popup picks that function by index and builds the table afresh on
 * each call, so callers get their own copy to change. CommandIds then walks a table depth first
 * and reports ids in the order they are listed.
 */
#include "player/window/MainMenus.h"

#include "player/settings/ShortcutManager.h"

namespace player_menu {
namespace {

using qvl::ui::MenuItemSpec;
using Items = std::vector<MenuItemSpec>;

// An entry with the command's own name, or the resource's text where it differs.
MenuItemSpec I(int id, const wchar_t* text = nullptr) {
  MenuItemSpec item;
  item.id = id;
  // The shortcut manager is asked only when text is null, so an entry with its own text does not
  // depend on the id having a name there.
  item.text = text ? std::wstring(text) : utl::ShortcutManager::CommandName(static_cast<std::uint32_t>(id));
  return item;
}
MenuItemSpec S() { return MenuItemSpec::Separator(); }
// The id is left at MenuItemSpec's default: Collect knows a submenu by its children, not by its
// id.
MenuItemSpec P(const wchar_t* text, Items children) {
  MenuItemSpec item;
  item.text = text;
  item.children = std::move(children);
  return item;
}

// Both ends are included: Range(33004, 33009) gives six entries. If first is greater than last the
// result is empty.
Items Range(int first, int last) {
  Items out;
  for (int id = first; id <= last; ++id) out.push_back(I(id));
  return out;
}

// Main and BBS both nest this submenu, so a change here shows in both popups.
MenuItemSpec BrowserSide() {
  return P(L"内蔵BBSブラウザ表示位置", {I(33185, L"上"), I(33181, L"下"), I(33183, L"左"), I(33182, L"右")});
}

Items Main() {
  // Put together before the table because an initializer list cannot splice in the entries Range
  // returns.
  Items channel = {I(33003), S()};
  for (const auto& e : Range(33004, 33009)) channel.push_back(e);
  return {
      P(L"倍率", {I(kZoomPlaceholder, L"DUMMY")}),
      P(L"サイズ", {I(kSizePlaceholder, L"DUMMY")}),
      P(L"アスペクト比", {I(32850, L"デフォルト"), I(32853, L"ウィンドウに合わせる"), I(kAspectPlaceholder, L"DUMMY")}),
      P(L"表示", {I(32907), S(), I(32902, L"フレーム表示"), I(32903), I(32905), I(32904), I(32991), S(), I(33041), S(),
                  I(33166), BrowserSide(), S(), I(33251), I(32960), I(32961), S(), I(32963), I(32962), I(33150),
                  I(33148), S(), I(32964), S(), I(33145)}),
      P(L"ウィンドウ", {I(33062), I(33060), S(), I(32833), I(33069), I(32975), I(33071), S(), I(32967), I(32944), S(),
                        I(32966), I(33066), I(33067), I(33068), S(), I(32957), I(32965)}),
      P(L"音量", {I(32783), I(32785), S(), I(32799), S(), I(32859, L"バランス中央"), I(32861, L"バランス左"),
                  I(32862, L"バランス右")}),
      S(),
      P(L"チャンネル情報表示", channel),
      I(32923),
      I(32920),
      I(32933, L"コンタクトURLをコピー"),
      S(),
      I(32775),
      I(32779),
      S(),
      I(32778),
      I(32917),
      S(),
      P(L"フィルタグラフ", {I(kFilterPlaceholder, L"DUMMY")}),
      P(L"ファイル/URL", {I(32926, L"開く..."), I(32929, L"クリップボードから開く"), S(), I(32931, L"コピー")}),
      P(L"オフライン再生", {I(32870), I(32871), S(), I(32874), I(32877), I(32879), I(32881)}),
      P(L"スナップショット", {I(32809), I(32811, L"スナップショット保存フォルダを開く")}),
      P(L"実行優先度", {I(32889, L"リアルタイム"), I(32891, L"高"), I(32893, L"通常以上"), I(32895, L"通常"),
                        I(32897, L"通常以下"), I(32899, L"低")}),
      P(L"その他", {I(32938), I(32935)}),
      I(33023),
      S(),
      I(32942),
      I(32829),
  };
}

Items Sub() {
  Items wheel;
  // Written out one by one because the ids have gaps and are not ascending (32795 stands before
  // 32793). CommandIds keeps this order.
  for (int id : {32786, 32787, 32788, 32789, 32791, 32794, 32795, 32793, 32796, 32797, 33121, 33122, 33123, 33239,
                 33243, 33245, 33241, 33247, 33249, 33124, 33127, 33126})
    wheel.push_back(I(id));
  Items middle;
  for (int id : {32817, 32812, 32818, 33129, 33130}) middle.push_back(I(id));
  return {P(L"ホイール", wheel), P(L"ミドルクリック", middle), I(32842), I(32844), I(32885), I(32886),
          I(32940, L"倍率100%"),
          P(L"内蔵BBSブラウザ表示位置(トグル)", {I(33253), I(33255), I(33257), I(33259)})};
}

Items BBS() {
  return {I(kLinkPlaceholder, L"DUMMY"), I(33041, L"書き込み欄表示"), S(), I(33166, L"内蔵BBSブラウザ表示"),
          BrowserSide(), S(), I(33145, L"自動更新カウンター表示"), I(33130, L"自動更新"), I(33300, L"手動更新"), S(),
          I(33045, L"sageで書き込む")};
}

Items Callback() {
  return {I(33015, L"レス更新終了"),       I(33187, L"スクロール更新終了"), I(33088, L"スレッド一覧更新開始"),
          I(33014, L"スレッド一覧更新終了"), I(33034, L"書き込み成功"),       I(33036, L"書き込み失敗"),
          I(33164, L"抽出完了"),           I(33056, L"すべて更新"),         I(33162, L"カウンター更新"),
          I(33057, L"タイトル更新"),       I(33058, L"ステータス更新"),     I(33059, L"ポスト更新"),
          I(33154, L"タイトル遅延消去"),   I(33157, L"ステータス遅延消去"), I(33158, L"ポスト遅延消去"),
          I(33189, L"ブラウザ更新"),       I(33010, L"チャンネル情報更新開始"), I(33011, L"チャンネル情報更新終了"),
          I(33160, L"タイトルバー更新")};
}

Items Command() {
  return {I(32995, L"スレッド選択..."), I(33040, L"BBSメニュー"), I(33028, L"キーフォーカスをBBSバーエディットに移動する")};
}

// An item with children adds only what lies below it, even if it had an id itself; a childless
// item with id 0 adds nothing. BrowserSide's submenu thus yields 33185, 33181, 33183, 33182 and no
// entry for its heading.
void Collect(const Items& table, std::vector<int>& out) {
  for (const auto& item : table) {
    if (!item.children.empty()) {
      Collect(item.children, out);
    } else if (item.id != 0) {
      out.push_back(item.id);
    }
  }
}

}  // namespace

std::vector<MenuItemSpec> Popup(int index) {
  switch (index) {
    case kMain: return Main();
    case kSub: return Sub();
    case kBBS: return BBS();
    case kCallback: return Callback();
    case kCommand: return Command();
    // An unknown index gives an empty table, for which CommandIds returns an empty list.
    default: return {};
  }
}

// Repeated ids are kept, and placeholder ids, not being 0, are listed like any command.
std::vector<int> CommandIds(const std::vector<MenuItemSpec>& table) {
  std::vector<int> out;
  Collect(table, out);
  return out;
}

}  // namespace player_menu
