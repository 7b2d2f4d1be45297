/*
 * Edits the yellow pages: the list on top shows each entry, and the controls below show the
 * selected one. Changes go straight into the page's own yellowPages, which CopyFrom fills from the
 * options and CopyTo writes back. ShowEntry and ShowNoEntry bring the controls into line with the
 * selection. The colours have a switch and a swatch each, plus a sample that falls back on the
 * list's default for a colour that is off. OnDestroy tidies names and URLs in the page's copy, so
 * CopyTo has to come after it to include that.
 */
#include "recorder/dialogs/ConfigYPDlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/lists/YPListCtrl.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"

using qvl::COLORREF;
using qvl::settings::OptionValues;
using qvl::settings::RecorderSettings;

namespace {

// The three edit boxes and the two tab check boxes, which are enabled and disabled together. The
// colour controls are left out, as each swatch also depends on its own switch.
constexpr int kEdits[] = {1026, 1027, 1383, 1029, 1391};

}  // namespace

CConfigYPDlg::CConfigYPDlg(QWidget* parent) : ConfigListPage(parent) {
  // Each row in its YP's own colours.
  auto* list = new CYPListCtrl(this);
  // The list view reads the page's own entries through this pointer, so a changed colour needs
  // only a repaint.
  list->yellowPages = &yellowPages;
  SetUpList(list, 1018, 7, 7, 349, 120,
            {{L"", 1}, {L"名前", 3}, {L"URL", 6}, {L"名前空間", 2}, {L"タブ", 2, CCustomListCtrl::kAlignCenter},
             {L"すべて", 2, CCustomListCtrl::kAlignCenter}});
  QPushButton* addDefault = AddButton(1433, L"デフォルト追加", 7, 131, 60);
  AddListButtons({1022, 1409, 1023, 1024, 1025}, 196, 131);
  AddGroup(L"YPの設定", 7, 150, 349, 94);
  AddStatic(L"名前", 14, 164, 40, 10);
  QLineEdit* name = AddEdit(1026, 56, 162, 110);
  AddStatic(L"名前空間", 176, 164, 40, 10);
  QLineEdit* nameSpace = AddEdit(1383, 220, 162, 130);
  AddStatic(L"URL", 14, 180, 40, 10);
  QLineEdit* url = AddEdit(1027, 56, 178, 294);
  QCheckBox* tab = AddCheck(1029, L"チャンネルリストにタブを表示する", 14, 196, 160);
  QCheckBox* all = AddCheck(1391, L"『「すべて」タブ』に表示する", 180, 196, 160);
  QCheckBox* textCheck = AddCheck(1180, L"文字色", 14, 214, 40);
  CColorButton* textSwatch = AddColorButton(1177, L"", 56, 212, 30);
  QCheckBox* bgCheck = AddCheck(1181, L"背景色", 96, 214, 40);
  CColorButton* bgSwatch = AddColorButton(1178, L"", 138, 212, 30);
  AddColorButton(1125, L"サンプル", 180, 212, 60);

  connect(name, &QLineEdit::textChanged, this, [=, this] { Store([&](int i) { yellowPages.SetName(i, Text(*name)); }); });
  connect(url, &QLineEdit::textChanged, this, [=, this] { Store([&](int i) { yellowPages.SetUrl(i, Text(*url)); }); });
  connect(nameSpace, &QLineEdit::textChanged, this,
          [=, this] { Store([&](int i) { yellowPages.SetNameSpace(i, Text(*nameSpace)); }); });
  // clicked comes only from the user; the setChecked calls in ShowEntry do not emit it and so
  // write nothing back.
  connect(tab, &QCheckBox::clicked, this, [=, this](bool on) { Store([&](int i) { yellowPages.SetTab(i, on); }); });
  // The entry keeps the opposite of this box: a tick for showing it in the all tab stores
  // NoAllList as false.
  connect(all, &QCheckBox::clicked, this,
          [=, this](bool on) { Store([&](int i) { yellowPages.SetNoAllList(i, !on); }); });
  connect(textCheck, &QCheckBox::clicked, this, [this](bool on) { OnColorCheck(true, on); });
  connect(bgCheck, &QCheckBox::clicked, this, [this](bool on) { OnColorCheck(false, on); });
  connect(textSwatch, &QPushButton::clicked, this, [this] { OnColor(true); });
  connect(bgSwatch, &QPushButton::clicked, this, [this] { OnColor(false); });
  connect(addDefault, &QPushButton::clicked, this, [this] { OnAddDefault(); });
}

void CConfigYPDlg::CopyFrom(const OptionValues& v) {
  yellowPages.CopyFrom(v.yellowPages);
}

void CConfigYPDlg::CopyTo(OptionValues& v) const { v.yellowPages.CopyFrom(yellowPages); }

int CConfigYPDlg::EntryCount() const { return yellowPages.GetCount(); }
bool CConfigYPDlg::EntryEnabled(int i) const { return yellowPages.GetEnabled(i); }
void CConfigYPDlg::SetEntryEnabled(int i, bool on) { yellowPages.SetEnabled(i, on); }

std::wstring CConfigYPDlg::CellText(int i, int column) const {
  std::wstring text;
  switch (column) {
    case 1: yellowPages.GetName(i, text); break;
    case 2: yellowPages.GetUrl(i, text); break;
    case 3: yellowPages.GetNameSpace(i, text); break;
    case 4: text = yellowPages.GetTab(i) ? L"○" : L"×"; break;
    // Inverted like the check box, so the circle means that the entry does appear in the all tab.
    case 5: text = yellowPages.GetNoAllList(i) ? L"×" : L"○"; break;
    default: break;
  }
  return text;
}

CColorButton* CConfigYPDlg::AddColorButton(int id, const wchar_t* text, int x, int y, int width) {
  auto* button = new CColorButton(qvl::ui::ToQString(text), this);
  // The object name is the control's id as text, by which the control can be found again.
  button->setObjectName(QString::number(id));
  button->setGeometry(Units().Rect(x, y, width, 14));
  button->setAutoDefault(false);
  return button;
}

void CConfigYPDlg::SetSwatches(COLORREF text, COLORREF bg) {
  for (auto [id, colour] : {std::pair{1177, text}, std::pair{1178, bg}}) {
    CColorButton& swatch = *Control<CColorButton>(id);
    swatch.fillColor = colour;
    swatch.update();
  }
}

void CConfigYPDlg::SetSample(COLORREF text, COLORREF bg) {
  CColorButton& sample = *Control<CColorButton>(1125);
  sample.textColor = text;
  // The sample is kept disabled, so it needs its disabled text colour set too, or the chosen
  // colour would not show.
  sample.disabledTextColor = text;
  sample.fillColor = bg;
  sample.update();
}

void CConfigYPDlg::OnInitDialog() {
  // The sample only displays colours and takes no clicks.
  Control<QPushButton>(1125)->setEnabled(false);
  SelectFirstOrNone();
}

void CConfigYPDlg::ShowEntry(int i) {
  std::wstring name, url, nameSpace;
  yellowPages.GetName(i, name);
  yellowPages.GetUrl(i, url);
  yellowPages.GetNameSpace(i, nameSpace);
  SetText(*Control<QLineEdit>(1026), name);
  SetText(*Control<QLineEdit>(1027), url);
  SetText(*Control<QLineEdit>(1383), nameSpace);
  Control<QCheckBox>(1029)->setChecked(yellowPages.GetTab(i));
  // Undoes the inversion of the stored flag; the click handler applies it again.
  Control<QCheckBox>(1391)->setChecked(!yellowPages.GetNoAllList(i));
  for (int id : kEdits) Control<QWidget>(id)->setEnabled(true);
  // The swatches show the stored colours even when they are switched off; only the sample and the
  // enabled state tell the difference.
  const COLORREF text = yellowPages.GetTextColor(i), bg = yellowPages.GetBgColor(i);
  SetSwatches(text, bg);
  Control<QPushButton>(1177)->setEnabled(true);
  Control<QPushButton>(1178)->setEnabled(true);
  const bool textOn = yellowPages.GetTextColorEnabled(i), bgOn = yellowPages.GetBgColorEnabled(i);
  Control<QCheckBox>(1180)->setChecked(textOn);
  Control<QCheckBox>(1181)->setChecked(bgOn);
  Control<QCheckBox>(1180)->setEnabled(true);
  Control<QCheckBox>(1181)->setEnabled(true);
  // The swatches were enabled above, so only those whose colour is off have to be disabled here.
  if (!textOn) Control<QPushButton>(1177)->setEnabled(false);
  if (!bgOn) Control<QPushButton>(1178)->setEnabled(false);
  ShowSample(i);
}

void CConfigYPDlg::ShowNoEntry() {
  for (int id : kEdits) Control<QWidget>(id)->setEnabled(false);
  // With no entry to read, the swatches and the sample return to the list's default colours,
  // leaving no trace of the last entry.
  SetSwatches(defaultText, defaultBg);
  Control<QPushButton>(1177)->setEnabled(false);
  Control<QPushButton>(1178)->setEnabled(false);
  SetSample(defaultText, defaultBg);
  for (int id : {1180, 1181}) {
    Control<QCheckBox>(id)->setChecked(false);
    Control<QCheckBox>(id)->setEnabled(false);
  }
}

void CConfigYPDlg::ShowSample(int i) {
  // Each colour falls back separately. With text 0x0000FF on and the background off, the sample
  // has text 0x0000FF over defaultBg.
  SetSample(yellowPages.GetTextColorEnabled(i) ? yellowPages.GetTextColor(i) : defaultText,
            yellowPages.GetBgColorEnabled(i) ? yellowPages.GetBgColor(i) : defaultBg);
}

void CConfigYPDlg::OnColorCheck(bool text, bool on) {
  const int i = Selected();
  // An empty list has no entry to change; the index read above is not used before this check.
  if (EntryCount() < 1) return;
  if (text)
    yellowPages.SetTextColorEnabled(i, on);
  else
    yellowPages.SetBgColorEnabled(i, on);
  // A swatch can be clicked only while its colour is on.
  Control<QPushButton>(text ? 1177 : 1178)->setEnabled(on);
  ShowSample(i);
  // The rows are drawn in the entries' colours, so the list has to be repainted to show the
  // change.
  ListView()->viewport()->update();
}

void CConfigYPDlg::OnColor(bool text) {
  const int i = Selected();
  // Without a colour chooser in the hooks, the click does nothing.
  if (EntryCount() < 1 || !hooks.chooseColor) return;
  const auto chosen = hooks.chooseColor(this, text ? yellowPages.GetTextColor(i) : yellowPages.GetBgColor(i));
  // No colour chosen leaves the entry, the swatches and the list as they were.
  if (!chosen) return;
  if (text) {
    yellowPages.SetTextColor(i, *chosen);
    // The setters take both colours, so the one that did not change is read back from the buttons.
    SetSwatches(*chosen, BgSwatch());
    // The chosen colour goes to the sample directly, without the fallback in ShowSample: the
    // swatch is enabled only while its colour is on.
    SetSample(*chosen, SampleBg());
  } else {
    yellowPages.SetBgColor(i, *chosen);
    SetSwatches(TextSwatch(), *chosen);
    SetSample(SampleText(), *chosen);
  }
  ListView()->viewport()->update();
}

void CConfigYPDlg::AppendNewEntry() {
  // The name is the same one that OnDestroy gives to an entry left without a name.
  yellowPages.Add(L"YP", L"http://", L"", true, true, false, 0x000000, 0xFFFFFF, false, false);
}

bool CConfigYPDlg::DuplicateEntry(int i) { return yellowPages.Duplicate(i); }

void CConfigYPDlg::RemoveEntry(int i) {
  // Removal takes two steps: the mark alone leaves the entry in the list, and RemoveMarked then
  // takes it out. Later entries move, so an index held from before must not be used afterwards.
  yellowPages.MarkForDelete(i);
  yellowPages.RemoveMarked();
}

bool CConfigYPDlg::MoveEntry(int i, bool up) { return up ? yellowPages.MoveUp(i) : yellowPages.MoveDown(i); }

void CConfigYPDlg::OnAddDefault() {
  RecorderSettings::AddDefaultYellowPages(yellowPages);
  // The count is updated before the selection, as the last row may be one that has just been
  // added. With five entries, row 4 is selected.
  SetCount();
  SelectEntry(EntryCount() - 1);
}

void CConfigYPDlg::OnDestroy() {
  for (int i = 0; i < yellowPages.GetCount(); ++i) {
    std::wstring name, url;
    yellowPages.GetName(i, name);
    // Only a wholly empty name is replaced; one made of spaces stays.
    if (name.empty()) yellowPages.SetName(i, L"YP");
    yellowPages.GetUrl(i, url);
    // Changes the string in place, so the result has to be written back to the entry below.
    AppendSlashAfterLastPart(url);
    yellowPages.SetUrl(i, url);
  }
}

// These four read the buttons, not the entry, so they also hold when no entry is selected and the
// defaults are shown.
COLORREF CConfigYPDlg::TextSwatch() const { return Control<CColorButton>(1177)->fillColor; }
COLORREF CConfigYPDlg::BgSwatch() const { return Control<CColorButton>(1178)->fillColor; }
COLORREF CConfigYPDlg::SampleText() const { return Control<CColorButton>(1125)->textColor; }
COLORREF CConfigYPDlg::SampleBg() const { return Control<CColorButton>(1125)->fillColor; }
