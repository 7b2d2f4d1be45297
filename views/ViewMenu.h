#pragma once

#include <string>
#include <vector>

#include "platform/ui/MenuTable.h"

// The context menu shared by the thread, extraction and popup views: its commands with the
// ids of both programs, and the sub-menus the views show.
class ViewMenu {
public:
  enum Command {
    kCopy, kCopyLink, kSelectAll, kExtractPage, kSearchGoogle, kExtractAnchor, kExtractId, kExtractRef, kCopyId,
    kSearchPage, kClose, kCopyUrl, kOpenPageWeb, kReplyAnchor, kReplyAnchorPane, kCopyAnchorUrl, kOpenAnchorWeb,
    kReplyRef, kReplyRefPane, kCopyRefUrl, kOpenRefWeb, kOpenPageBbs, kOpenAnchorBbs, kOpenRefBbs, kOpenLinkBbs,
    kOpenLinkWeb, kCopyAll, kCopyTitle, kCopyTitleUrl, kCommandCount
  };
  enum Sub { kDefault = 0, kExtract = 1, kPopup = 2, kAnchor = 3, kId = 4, kRef = 5 };

  // 0 when the program has no such item.
  static int Id(Command command, bool player);
  static bool FromId(int id, bool player, Command& command);
  static const wchar_t* Text(Command command);
  static std::vector<qvl::ui::MenuItemSpec> Items(Sub sub, bool player);

  // Commands the main window receives for the items that hand over a text.
  static int MainExtractCommand(bool player) { return player ? 33170 : 32880; }
  static int MainSearchCommand(bool player) { return player ? 33176 : 32876; }
  static int MainReplyCommand(bool player) { return player ? 33280 : 32828; }
  static int MainPostPaneCommand() { return 32940; }
  static int MainOpenBbsCommand(bool player) { return player ? 33282 : 32958; }
};
