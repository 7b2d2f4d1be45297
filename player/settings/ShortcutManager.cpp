/*
 * Holds the player's list of key and gesture bindings, looks entries up in it, and turns keys,
 * modifiers and commands into display text. The constructor fills the list with the defaults, one
 * row per bindable command, including those with no key. The command id links a row to its name,
 * so a new command needs a row in DefaultShortcuts and a name in kCommandNames or a range in
 * CommandName. The text functions don't touch the list.
 */
#include "player/settings/ShortcutManager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace utl {
namespace {

// Virtual-key codes of the default bindings.
constexpr std::uint32_t kTab = 0x09, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22, kLeft = 0x25, kUp = 0x26,
                        kRight = 0x27, kDown = 0x28, kNum2 = 0x62, kNum4 = 0x64, kNum5 = 0x65, kNum6 = 0x66,
                        kNum8 = 0x68, kNumPlus = 0x6B, kNumMinus = 0x6D;

// Virtual-key codes of digits and capital letters equal their ASCII codes, so only those may be
// passed. A small 'b' would be 0x62, the code of numpad 2.
constexpr std::uint32_t Key(char c) { return static_cast<std::uint32_t>(c); }

}  // namespace

ShortcutManager::ShortcutManager() : shortcuts(DefaultShortcuts()) {}

std::vector<ShortcutManager::Shortcut> ShortcutManager::DefaultShortcuts() {
  std::vector<Shortcut> list;
  // Key 0 means no key is bound. The gesture starts empty in every default row.
  auto add = [&](std::uint32_t id, std::uint32_t key = 0, std::uint32_t mod = 0) {
    list.push_back({id, key, mod, {}});
  };
  // Zoom, size and aspect slots: Ctrl/Shift + 1..9, 0 and Alt + 1..7.
  for (std::uint32_t base : {50000u, 50100u}) {
    // Ids from 50000 take Ctrl and ids from 50100 take Shift, so both lists can use the same digit
    // keys.
    const std::uint32_t mod = base == 50000u ? kCtrl : kShift;
    // The digits follow the keyboard row: slot 0 gets '1', slot 8 gets '9', and the tenth slot,
    // 50009 or 50109, gets '0'.
    for (std::uint32_t i = 0; i < 10; ++i) add(base + i, i < 9 ? Key('1') + i : Key('0'), mod);
  }
  add(32850, Key('1'), kAlt);
  add(32853, Key('2'), kAlt);
  // Alt+1 and Alt+2 are taken by the two fixed aspect commands above, so the slots 50200 to 50204
  // run from Alt+3 to Alt+7.
  for (std::uint32_t i = 0; i < 5; ++i) add(50200 + i, Key('3') + i, kAlt);

  add(32907, Key('T'));
  add(32902, Key('Z'));
  add(32903, Key('X'));
  add(32905, Key('B'));
  add(32904, Key('V'));
  add(32991, Key('C'));
  add(33041, kTab);
  // Numpad 5 shows the built-in browser, and 8, 2, 4 and 6 toggle it at the top, bottom, left and
  // right, matching where the keys lie on the pad. The four plain position commands in between get
  // no key.
  add(33166, kNum5);
  for (std::uint32_t id : {33185u, 33181u, 33183u, 33182u}) add(id);
  add(33253, kNum8);
  add(33255, kNum2);
  add(33257, kNum4);
  add(33259, kNum6);

  // Commands without a default key are still listed, because Find only returns rows that exist and
  // a command left out would have nothing to attach a key or gesture to.
  for (std::uint32_t id : {33251u, 32960u, 32961u, 32963u, 32962u, 33150u, 33148u, 32964u, 33145u, 33062u, 33060u,
                           32833u, 33069u, 32975u, 33071u, 32967u, 32944u, 32966u, 33066u, 33067u, 33068u, 32957u,
                           32965u})
    add(id);

  // Volume and seek share one scheme: the bare arrow is the normal step, Shift the small one and
  // Ctrl the large one. The window zoom on numpad plus and minus below does the same.
  add(32783, kUp);
  add(32785, kDown);
  add(32786, kUp, kShift);
  add(32788, kDown, kShift);
  add(32787, kUp, kCtrl);
  add(32789, kDown, kCtrl);
  add(32791, kRight);
  add(32793, kLeft);
  add(32794, kRight, kShift);
  add(32796, kLeft, kShift);
  add(32795, kRight, kCtrl);
  add(32797, kLeft, kCtrl);
  for (std::uint32_t id : {33121u, 33124u, 33122u, 33127u, 33123u, 33126u}) add(id);
  add(33239, kNumPlus);
  add(33241, kNumMinus);
  add(33243, kNumPlus, kShift);
  add(33247, kNumMinus, kShift);
  add(33245, kNumPlus, kCtrl);
  add(33249, kNumMinus, kCtrl);

  add(32799, Key('M'));
  add(32817);
  add(32812, kSpace);
  for (std::uint32_t id : {32818u, 33129u, 33130u, 33300u, 33045u, 32842u, 32844u, 32859u, 32861u, 32862u, 33003u,
                           33004u, 33005u, 33006u, 33007u, 33008u, 33009u, 32923u, 32920u, 32933u})
    add(id);
  // B, Z, X, V and C also have commands without a modifier, so the modifier is what tells these
  // rows apart. No key and modifier pair is used twice in the defaults.
  add(32775, Key('B'), kAlt);
  add(32779, Key('Z'), kAlt);
  add(32778, Key('R'), kCtrl);
  add(32917, Key('S'), kCtrl);
  add(32926);
  add(32929, Key('V'), kCtrl);
  add(32931, Key('C'), kCtrl);
  add(32870, kPageUp);
  add(32871, kPageDown);
  add(32885, kPageUp, kCtrl);
  add(32886, kPageDown, kCtrl);
  for (std::uint32_t id : {32874u, 32877u, 32879u, 32881u}) add(id);
  add(32809, Key('P'));
  add(32811, Key('O'));
  for (std::uint32_t id : {32889u, 32891u, 32893u, 32895u, 32897u, 32899u}) add(id);
  add(32938, Key('L'));
  add(32935);
  add(33023);
  add(32942, Key('X'), kAlt);
  add(32829);
  return list;
}

std::vector<ShortcutManager::Shortcut>::const_iterator ShortcutManager::FindByGesture(const Gesture& gesture) const {
  // Rows without a gesture hold an empty one, so an empty search would match the first of them
  // instead of finding nothing.
  if (gesture.empty()) return shortcuts.end();
  // The first match in list order wins; no match gives shortcuts.end(), which the caller has to
  // check before using the result.
  return std::find_if(shortcuts.begin(), shortcuts.end(), [&](const Shortcut& s) { return s.gesture == gesture; });
}

// Clears every row with this gesture, not just the first, so that FindByGesture no longer finds
// it. The rows keep their keys.
void ShortcutManager::ClearGesture(const Gesture& gesture) {
  if (gesture.empty()) return;
  for (auto& s : shortcuts)
    if (s.gesture == gesture) s.gesture.clear();
}

// Returns a pointer into the vector, or null for an id that has no row. The pointer lets the
// caller change the row in place, but it does not survive an insertion that reallocates the list
// or a replacement of the list.
ShortcutManager::Shortcut* ShortcutManager::Find(std::uint32_t id) {
  auto it = std::find_if(shortcuts.begin(), shortcuts.end(), [&](const Shortcut& s) { return s.id == id; });
  return it == shortcuts.end() ? nullptr : &*it;
}

}  // namespace utl

namespace utl {
namespace {

struct KeyEntry {
  std::uint32_t code;
  const wchar_t* name;
};

// Digits and letters are missing because KeyName handles them itself. Names are not unique: 0xDC
// and 0xE2 both read as a backslash, so a name can't be turned back into a code. The punctuation
// follows the Japanese keyboard layout.
constexpr KeyEntry kKeyNames[] = {
    {0x08, L"BackSpace"}, {0x09, L"Tab"}, {0x0C, L"Clear"}, {0x0D, L"Enter"}, {0x10, L"Shift"}, {0x11, L"Ctrl"},
    {0x12, L"Alt"}, {0x13, L"Pause"}, {0x14, L"CapsLock"}, {0x1B, L"Esc"}, {0x20, L"Space"}, {0x21, L"PageUp"},
    {0x22, L"PageDown"}, {0x23, L"End"}, {0x24, L"Home"}, {0x25, L"←"}, {0x26, L"↑"}, {0x27, L"→"}, {0x28, L"↓"},
    {0x2A, L"PrintScreen"}, {0x2D, L"Insert"}, {0x2E, L"Delete"}, {0x5B, L"Left Windows"}, {0x5C, L"Right Windows"},
    {0x60, L"Num 0"}, {0x61, L"Num 1"}, {0x62, L"Num 2"}, {0x63, L"Num 3"}, {0x64, L"Num 4"}, {0x65, L"Num 5"},
    {0x66, L"Num 6"}, {0x67, L"Num 7"}, {0x68, L"Num 8"}, {0x69, L"Num 9"}, {0x6A, L"Num *"}, {0x6B, L"Num +"},
    {0x6C, L"Num Enter"}, {0x6D, L"Num -"}, {0x6E, L"Num ."}, {0x6F, L"Num /"}, {0x70, L"F1"}, {0x71, L"F2"},
    {0x72, L"F3"}, {0x73, L"F4"}, {0x74, L"F5"}, {0x75, L"F6"}, {0x76, L"F7"}, {0x77, L"F8"}, {0x78, L"F9"},
    {0x79, L"F10"}, {0x7A, L"F11"}, {0x7B, L"F12"}, {0x7C, L"F13"}, {0x7D, L"F14"}, {0x7E, L"F15"}, {0x7F, L"F16"},
    {0x90, L"NumLock"}, {0x91, L"ScrollLock"}, {0xBA, L":"}, {0xBB, L";"}, {0xBC, L","}, {0xBD, L"-"}, {0xBE, L"."},
    {0xBF, L"/"}, {0xC0, L"@"}, {0xDB, L"["}, {0xDC, L"\\"}, {0xDD, L"]"}, {0xDE, L"^"}, {0xE2, L"\\"},
};
static_assert(std::size(kKeyNames) == 70);

struct CommandEntry {
  std::uint32_t id;
  const wchar_t* name;
};

// Rows are in ascending id order, but the lookup is a linear search and doesn't depend on it. The
// check after the table compares only counts, 116 names plus 25 slots, so a mistyped id still
// compiles and its command shows as "Unknown".
constexpr CommandEntry kCommandNames[] = {
    {32775, L"チャンネル再接続"},
    {32778, L"再生/再構築"},
    {32779, L"チャンネル切断"},
    {32783, L"音量を上げる"},
    {32785, L"音量を下げる"},
    {32786, L"音量を上げる(小)"},
    {32787, L"音量を上げる(大)"},
    {32788, L"音量を下げる(小)"},
    {32789, L"音量を下げる(大)"},
    {32791, L"進む方向にシーク"},
    {32793, L"戻る方向にシーク"},
    {32794, L"進む方向にシーク(小)"},
    {32795, L"進む方向にシーク(大)"},
    {32796, L"戻る方向にシーク(小)"},
    {32797, L"戻る方向にシーク(大)"},
    {32799, L"ミュート"},
    {32809, L"スナップショット保存"},
    {32811, L"スナップショット保存フォルダを開く..."},
    {32812, L"一時停止"},
    {32817, L"最小化ミュート"},
    {32818, L"最小化一時停止"},
    {32829, L"終了"},
    {32833, L"サイズ変更時に比率固定"},
    {32842, L"全画面化"},
    {32844, L"最大化"},
    {32850, L"アスペクト比:デフォルト"},
    {32853, L"アスペクト比:ウィンドウに合わせる"},
    {32859, L"音量バランス中央"},
    {32861, L"音量バランス左"},
    {32862, L"音量バランス右"},
    {32870, L"前のファイル"},
    {32871, L"次のファイル"},
    {32874, L"通常再生"},
    {32877, L"リピート再生"},
    {32879, L"フォルダ再生"},
    {32881, L"フォルダループ再生"},
    {32885, L"前のファイル(ループ)"},
    {32886, L"次のファイル(ループ)"},
    {32889, L"実行優先度：リアルタイム"},
    {32891, L"実行優先度：高"},
    {32893, L"実行優先度：通常以上"},
    {32895, L"実行優先度：通常"},
    {32897, L"実行優先度：通常以下"},
    {32899, L"実行優先度：低"},
    {32902, L"ウィンドウフレーム表示"},
    {32903, L"タイトルバー表示"},
    {32904, L"シークバー表示(オフライン)"},
    {32905, L"ステータスバー表示"},
    {32907, L"最前面表示"},
    {32917, L"停止"},
    {32920, L"コンタクトURLを開く"},
    {32923, L"BBSブラウザでコンタクトURLを開く"},
    {32926, L"ファイル/URLを開く..."},
    {32929, L"クリップボードからファイル/URLを開く"},
    {32931, L"ファイル/URLをクリップボードへコピー"},
    {32933, L"コンタクトURLをクリップボードへコピー"},
    {32935, L"バージョン情報..."},
    {32938, L"ログ表示..."},
    {32942, L"チャンネル切断して終了"},
    {32944, L"再生中モニター電源OFFとスタンバイ抑止"},
    {32957, L"最大化ボタンで全画面化"},
    {32960, L"タイトルバーに画面サイズ表示"},
    {32961, L"タイトルバーにソースサイズ表示"},
    {32962, L"ステータスバーに画面サイズ表示"},
    {32963, L"ステータスバーにfps表示(オフライン)"},
    {32964, L"シークバーにファイル名表示"},
    {32965, L"最大化時にタスクバー領域を隠さない"},
    {32966, L"全画面化時にバーを自動的に隠す"},
    {32967, L"起動時に倍率100%"},
    {32975, L"比率適用するとき高さを基準にする"},
    {32991, L"BBSバー表示(オンライン)"},
    {33003, L"チャンネル情報更新"},
    {33004, L"チャンネル情報表示：チャンネル名"},
    {33005, L"チャンネル情報表示：タイプ"},
    {33006, L"チャンネル情報表示：ジャンル/詳細"},
    {33007, L"チャンネル情報表示：コメント"},
    {33008, L"チャンネル情報表示：アーティスト/タイトル/アルバム"},
    {33009, L"チャンネル情報表示：リスナー/リレー"},
    {33023, L"オプション..."},
    {33041, L"BBSバーの書き込み欄表示"},
    {33045, L"sageで書き込む"},
    {33060, L"ウィンドウスナップ"},
    {33062, L"スクリーンスナップ"},
    {33066, L"全画面化時にバーを自動的に隠すときフローティング表示"},
    {33067, L"全画面化時に自動的にマウスカーソルを消す"},
    {33068, L"全画面化時に最前面表示"},
    {33069, L"再生開始時に自動的に比率適用"},
    {33071, L"比率適用するとき元のサイズ内に収める"},
    {33121, L"次へスレッドスクロール"},
    {33122, L"次へスレッドスクロール(小)"},
    {33123, L"次へスレッドスクロール(大)"},
    {33124, L"前へスレッドスクロール"},
    {33126, L"前へスレッドスクロール(大)"},
    {33127, L"前へスレッドスクロール(小)"},
    {33129, L"スレッドスクロールリセット"},
    {33130, L"スレッド自動更新"},
    {33145, L"BBSバーにスレッド自動更新カウンター表示"},
    {33148, L"ステータスバーで再生情報を優先表示"},
    {33150, L"ステータスバーの時間を可変表示(オンライン)"},
    {33166, L"内蔵BBSブラウザ表示"},
    {33181, L"内蔵BBSブラウザ表示位置：下"},
    {33182, L"内蔵BBSブラウザ表示位置：右"},
    {33183, L"内蔵BBSブラウザ表示位置：左"},
    {33185, L"内蔵BBSブラウザ表示位置：上"},
    {33239, L"ウィンドウ拡大"},
    {33241, L"ウィンドウ縮小"},
    {33243, L"ウィンドウ拡大(小)"},
    {33245, L"ウィンドウ拡大(大)"},
    {33247, L"ウィンドウ縮小(小)"},
    {33249, L"ウィンドウ縮小(大)"},
    {33251, L"タイトルバーにプレイヤー名表示"},
    {33253, L"内蔵BBSブラウザ表示位置(トグル)：上"},
    {33255, L"内蔵BBSブラウザ表示位置(トグル)：下"},
    {33257, L"内蔵BBSブラウザ表示位置(トグル)：左"},
    {33259, L"内蔵BBSブラウザ表示位置(トグル)：右"},
    {33300, L"スレッド手動更新"},
};
// With the 25 list slots, one name per binding.
static_assert(std::size(kCommandNames) + 25 == 141);

}  // namespace

std::wstring ShortcutManager::KeyName(std::uint32_t key) {
  // Tested first, as the hexadecimal fallback would otherwise show an unbound key as a code.
  if (key == 0) return L"なし";
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::wstring(1, static_cast<wchar_t>(key));
  for (const auto& e : kKeyNames)
    if (e.code == key) return e.name;
  // Room for the longest result: a 32-bit code gives at most 12 characters, as in "(0xFFFFFFFF)",
  // plus the terminator. A key outside the table, such as 0x87, becomes "(0x87)".
  wchar_t text[16];
  std::swprintf(text, std::size(text), L"(0x%02X)", key);
  return text;
}

// Bit 0 is Shift, bit 1 Ctrl and bit 2 Alt, joined in that order: 6 gives "Ctrl + Alt". 0 gives an
// empty string, and a value with any higher bit set is not broken down at all.
std::wstring ShortcutManager::ModifierName(std::uint32_t mod) {
  if (mod >= 8) return L"Unknown";
  static const wchar_t* const names[] = {L"Shift", L"Ctrl", L"Alt"};
  std::wstring out;
  for (int bit = 0; bit < 3; ++bit) {
    if (!(mod & (1u << bit))) continue;
    if (!out.empty()) out += L" + ";
    out += names[bit];
  }
  return out;
}

std::wstring ShortcutManager::CommandName(std::uint32_t id) {
  // The bindable slots of the zoom, size and aspect lists.
  if (id >= 50000 && id <= 50009) return L"ウィンドウ倍率" + std::to_wstring(id - 50000 + 1);
  if (id >= 50100 && id <= 50109) return L"ウィンドウサイズ" + std::to_wstring(id - 50100 + 1);
  if (id >= 50200 && id <= 50204) return L"アスペクト比" + std::to_wstring(id - 50200 + 1);
  for (const auto& e : kCommandNames)
    if (e.id == id) return e.name;
  return L"Unknown";
}

std::wstring ShortcutManager::BindingKeyText(const Shortcut& binding) {
  // An unbound row gives empty text here, whereas KeyName would return its word for "none".
  if (binding.key == 0) return L"";
  // Without this case the text of a plain key would start with a stray " + ". With a modifier, key
  // 0x26 and mod 1 give "Shift + ↑".
  if (binding.mod == 0) return KeyName(binding.key);
  return ModifierName(binding.mod) + L" + " + KeyName(binding.key);
}

}  // namespace utl
