/*
 * Maps the context menu's commands to the numeric ids and labels of two programs, and builds each
 * view's menu from them. One table feeds both directions: Items asks it for ids and texts when a
 * menu is made, and FromId turns a chosen id back into a command. The same player flag has to be
 * used for both, since each program numbers the commands differently.
 */
#include "views/ViewMenu.h"

namespace {

// An id of 0 in either column means that program lacks the command.
struct Entry {
  ViewMenu::Command command;
  int player;
  int browser;
  const wchar_t* text;
};

// Rows stand in the order of ViewMenu::Command, because Id and Text use the command as an index. A
// row out of place would give its neighbour's id and label.
constexpr Entry kEntries[] = {
    {ViewMenu::kCopy, 33167, 32872, L"コピー"},
    {ViewMenu::kCopyLink, 33168, 32887, L"リンクをコピー"},
    {ViewMenu::kSelectAll, 33169, 32889, L"すべて選択"},
    {ViewMenu::kExtractPage, 33170, 32878, L"ページ内抽出"},
    {ViewMenu::kSearchGoogle, 33171, 32874, L"Googleで検索"},
    {ViewMenu::kExtractAnchor, 33172, 32897, L"アンカーで抽出"},
    {ViewMenu::kExtractId, 33173, 32891, L"IDで抽出"},
    {ViewMenu::kExtractRef, 33175, 32899, L"レスの参照元を抽出"},
    {ViewMenu::kCopyId, 33174, 32895, L"IDをコピー"},
    {ViewMenu::kSearchPage, 33176, 32893, L"ページ内検索"},
    {ViewMenu::kClose, 33230, 32913, L"閉じる"},
    {ViewMenu::kCopyUrl, 33264, 32926, L"URLをコピー"},
    {ViewMenu::kOpenPageWeb, 33266, 32924, L"ページをWebブラウザで開く"},
    {ViewMenu::kReplyAnchor, 33268, 32948, L"これにレス"},
    {ViewMenu::kReplyAnchorPane, 0, 32950, L"これにレス(書き込み欄)"},
    {ViewMenu::kCopyAnchorUrl, 33270, 32929, L"アンカーのURLをコピー"},
    {ViewMenu::kOpenAnchorWeb, 33272, 32931, L"アンカーをWebブラウザで開く"},
    {ViewMenu::kReplyRef, 33274, 32945, L"これにレス"},
    {ViewMenu::kReplyRefPane, 0, 32946, L"これにレス(書き込み欄)"},
    {ViewMenu::kCopyRefUrl, 33276, 32933, L"レスのURLをコピー"},
    {ViewMenu::kOpenRefWeb, 33278, 32935, L"レスをWebブラウザで開く"},
    {ViewMenu::kOpenPageBbs, 33282, 32952, L"ページをBBSブラウザで開く"},
    {ViewMenu::kOpenAnchorBbs, 33285, 32954, L"アンカーをBBSブラウザで開く"},
    {ViewMenu::kOpenRefBbs, 33287, 32956, L"レスをBBSブラウザで開く"},
    {ViewMenu::kOpenLinkBbs, 33302, 32965, L"リンクをBBSブラウザで開く"},
    {ViewMenu::kOpenLinkWeb, 33304, 32967, L"リンクをWebブラウザで開く"},
    {ViewMenu::kCopyAll, 33306, 32969, L"全文コピー"},
    {ViewMenu::kCopyTitle, 33307, 32971, L"タイトルをコピー"},
    {ViewMenu::kCopyTitleUrl, 33308, 32973, L"タイトルとURLをコピー"},
};
// Catches a missing or surplus row, but not two rows swapped.
static_assert(std::size(kEntries) == ViewMenu::kCommandCount);

}  // namespace

int ViewMenu::Id(Command command, bool player) {
  const auto& e = kEntries[command];
  return player ? e.player : e.browser;
}

bool ViewMenu::FromId(int id, bool player, Command& command) {
  // Without this test, 0 would match the first player row that has no id, kReplyAnchorPane.
  if (id == 0) return false;
  for (const auto& e : kEntries)
    if ((player ? e.player : e.browser) == id) {
      command = e.command;
      return true;
    }
  return false;
}

const wchar_t* ViewMenu::Text(Command command) { return kEntries[command].text; }

std::vector<qvl::ui::MenuItemSpec> ViewMenu::Items(Sub sub, bool player) {
  using qvl::ui::MenuItemSpec;
  auto item = [player](Command c) {
    MenuItemSpec spec;
    spec.id = Id(c, player);
    spec.text = Text(c);
    return spec;
  };
  std::vector<MenuItemSpec> out;
  auto add = [&](std::initializer_list<Command> list) {
    // Commands without an id are left out: kAnchor starts with two reply items in the browser but
    // one in the player.
    for (Command c : list)
      if (Id(c, player)) out.push_back(item(c));
  };
  auto separator = [&] { out.push_back(MenuItemSpec::Separator()); };
  auto pageItems = [&] {
    add({kSearchPage, kExtractPage});
    separator();
    MenuItemSpec copyPage;
    copyPage.text = L"ページをコピー";
    // These go in without the id test in add, so each needs an id in both programs.
    copyPage.children = {item(kCopyUrl), item(kCopyTitle), item(kCopyTitleUrl)};
    out.push_back(copyPage);
    add({kOpenPageBbs, kOpenPageWeb});
    separator();
    add({kCopyLink, kOpenLinkBbs, kOpenLinkWeb});
    separator();
    add({kSearchGoogle});
  };
  switch (sub) {
    case kDefault:
    case kExtract:
      add({kCopy, kSelectAll});
      separator();
      pageItems();
      break;
    case kPopup:
      add({kCopy, kCopyAll});
      separator();
      pageItems();
      separator();
      add({kClose});
      break;
    case kAnchor:
      add({kReplyAnchor, kReplyAnchorPane});
      separator();
      add({kExtractAnchor});
      separator();
      add({kCopyAnchorUrl, kOpenAnchorBbs, kOpenAnchorWeb});
      break;
    case kId:
      add({kExtractId});
      separator();
      add({kCopyId});
      break;
    case kRef:
      add({kReplyRef, kReplyRefPane});
      separator();
      add({kExtractRef});
      separator();
      add({kCopyRefUrl, kOpenRefBbs, kOpenRefWeb});
      break;
  }
  return out;
}
