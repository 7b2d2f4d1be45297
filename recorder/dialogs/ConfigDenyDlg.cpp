/*
 * Edits a private copy of the block list, one selected entry at a time. CopyFrom loads the copy,
 * ShowEntry puts an entry into the controls, and their signals write each change straight into
 * blockList through Store. CopyTo therefore needs no reading back of controls, and the option
 * values stay untouched until it is called. The flag boxes are table-driven, so showing and
 * storing use the same pairing of box and flag.
 */
#include "recorder/dialogs/ConfigDenyDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/OptionValues.h"

using qvl::settings::OptionValues;

namespace {

// The flag check boxes: id, the flag's getter and setter.
struct FlagBox {
  int id;
  bool (BlockList::*get)(int) const;
  void (BlockList::*set)(int, bool);
};
// Each id must belong to a check box created in the constructor, which looks it up here to connect
// it.
constexpr FlagBox kFlagBoxes[] = {
    {1115, &BlockList::IsCaseInsensitive, &BlockList::SetCaseInsensitive},
    {1116, &BlockList::IsWidthInsensitive, &BlockList::SetWidthInsensitive},
    {1064, &BlockList::IsDownload, &BlockList::SetDownload},
    {1388, &BlockList::IsAutoDownload, &BlockList::SetAutoDownload},
    {1164, &BlockList::IsPlayer, &BlockList::SetPlayer},
    {1390, &BlockList::IsAutoPlayer, &BlockList::SetAutoPlayer},
};
// The two edits, their pattern buttons and the six flag boxes. A control that depends on a
// selected entry must be listed here to be enabled and disabled with the rest.
constexpr int kEntryControls[] = {1073, 1035, 1115, 1116, 1170, 1171, 1064, 1388, 1164, 1390};

}  // namespace

CConfigDenyDlg::CConfigDenyDlg(QWidget* parent) : ConfigListPage(parent) {
  SetUpList(new CCustomListCtrl(this), 1186, 7, 7, 349, 96, {{L"", 1}, {L"チャンネル名", 7}, {L"ホスト名", 7}});
  AddListButtons({1055, 1074, 1057, 1058, 1059}, 196, 107);
  AddGroup(L"ブロック設定", 7, 124, 349, 120);
  AddStatic(L"チャンネル名(正規表現)", 14, 136, 100, 10);
  QLineEdit* name = AddEdit(1073, 116, 134, 204);
  QPushButton* namePattern = AddButton(1170, L"...", 324, 133, 26);
  AddStatic(L"ホスト名(正規表現)", 14, 152, 100, 10);
  QLineEdit* host = AddEdit(1035, 116, 150, 204);
  QPushButton* hostPattern = AddButton(1171, L"...", 324, 149, 26);
  AddCheck(1115, L"大小文字を区別しない", 14, 166, 120);
  AddCheck(1116, L"全半角を区別しない", 140, 166, 120);
  AddStatic(L"ブロックする操作", 14, 180, 100, 10);
  AddCheck(1064, L"手動ダウンロード", 14, 192, 80);
  AddCheck(1388, L"自動ダウンロード", 96, 192, 80);
  AddCheck(1164, L"手動プレイヤー", 178, 192, 80);
  AddCheck(1390, L"自動プレイヤー", 260, 192, 80);
  AddStatic(L"ダウンロード開始時、プレイヤー起動時にチャンネルのIPアドレスからホスト名を取得します\n"
            L"リストに一致したチャンネルの操作をブロックします\n"
            L"ホスト名はチャンネル名が一致した場合のみ取得します\n"
            L"一度取得したホスト名は終了するか設定変更するまでキャッシュされます",
            14, 206, 336, 36);
  // textChanged also reports text set from code, not just typing. The inner lambda refers to the
  // handler's own state, so it is valid only while Store is running.
  connect(name, &QLineEdit::textChanged, this, [=, this] { Store([&](int i) { blockList.SetName(i, Text(*name)); }); });
  connect(host, &QLineEdit::textChanged, this, [=, this] { Store([&](int i) { blockList.SetHost(i, Text(*host)); }); });
  for (const FlagBox& box : kFlagBoxes) {
    // Capturing by value copies the FlagBox itself, not the loop's reference. setChecked does not
    // raise clicked, so showing an entry does not store its flags again.
    connect(Control<QCheckBox>(box.id), &QCheckBox::clicked, this,
            [=, this](bool on) { Store([&](int i) { (blockList.*box.set)(i, on); }); });
  }
  connect(namePattern, &QPushButton::clicked, this, [this, name] { EditPattern(*name); });
  connect(hostPattern, &QPushButton::clicked, this, [this, host] { EditPattern(*host); });
}

void CConfigDenyDlg::CopyFrom(const OptionValues& v) {
  blockList.ReplaceItems(v.blockList);
}

void CConfigDenyDlg::CopyTo(OptionValues& v) const { v.blockList = blockList.GetItems(); }

// Column 0 has no text of its own; the channel name and host name start at column 1.
std::wstring CConfigDenyDlg::CellText(int i, int column) const {
  if (column == 1) return blockList.GetName(i);
  if (column == 2) return blockList.GetHost(i);
  return {};
}

void CConfigDenyDlg::OnInitDialog() { SelectFirstOrNone(); }

void CConfigDenyDlg::ShowEntry(int i) {
  SetText(*Control<QLineEdit>(1073), blockList.GetName(i));
  SetText(*Control<QLineEdit>(1035), blockList.GetHost(i));
  for (const FlagBox& box : kFlagBoxes) Control<QCheckBox>(box.id)->setChecked((blockList.*box.get)(i));
  for (int id : kEntryControls) Control<QWidget>(id)->setEnabled(true);
}

// Only disables the controls: texts and checks shown last stay visible in grey until ShowEntry
// replaces them.
void CConfigDenyDlg::ShowNoEntry() {
  for (int id : kEntryControls) Control<QWidget>(id)->setEnabled(false);
}

void CConfigDenyDlg::AppendNewEntry() { blockList.Add(127, L"", L""); }
