/*
 * Builds the download tab in code and carries its values between OptionValues, the member fields
 * and the controls. CopyFrom fills the fields, OnInitDialog shows them, OnDestroy reads the
 * controls back and CopyTo writes the fields out, so ticks and numbers reach CopyTo only after
 * OnDestroy has run. The folder text and the file-name choice are stored in their fields as soon
 * as they change. Controls are found by numeric id, so an id given in the constructor must match
 * the one used in the other methods.
 */
#include "recorder/dialogs/ConfigDownloadDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/channels/FileNameTemplate.h"
#include "recorder/dialogs/FileNameDlg.h"
#include "recorder/dialogs/SettingLinks.h"

using qvl::settings::OptionValues;

namespace {

// A check box and the number edit it switches.
struct SwitchedNumber {
  int check;
  int edit;
};
// The constructor and OnInitDialog both loop over these pairs and look the controls up by id, so
// each pair must name controls that the constructor has already added.
constexpr SwitchedNumber kSwitched[] = {{1394, 1420}, {1424, 1425}, {1172, 1173}, {1197, 1198}};

}  // namespace

// Defined here because the header only forward-declares CFileNameDlg, and the unique_ptr needs the
// complete type to delete it.
CConfigDownloadDlg::~CConfigDownloadDlg() = default;

CConfigDownloadDlg::CConfigDownloadDlg(QWidget* parent) : ConfigPage(parent) {
  AddGroup(L"ダウンロードフォルダ", 7, 7, 349, 48);
  QLineEdit* folder = AddEdit(1200, 14, 20, 282);
  QPushButton* browse = AddButton(1038, L"参照", 300, 19, 50);
  AddCheck(1174, L"チャンネルごとにサブフォルダを作る", 14, 38, 300);
  AddGroup(L"ファイル名", 7, 60, 349, 32);
  QPushButton* name = AddButton(1236, L"チャンネル名_20090922_Wed_140451_024", 14, 72, 336);
  AddGroup(L"ダウンロード制限", 7, 97, 349, 72);
  AddCheck(1394, L"同時ダウンロード数", 14, 110, 90);
  AddNumber(1420, 106, 108, 50);  // spin 1421
  AddStatic(L"リトライ数", 170, 110, 60, 10);
  AddNumber(1422, 236, 108, 50);  // spin 1423
  AddStatic(L"リトライ間隔", 170, 126, 60, 10);
  AddNumber(1419, 236, 124, 50);  // spin 1418
  AddStatic(L"秒", 290, 126, 20, 10);
  AddCheck(1424, L"指定リトライ数毎にチャンネル切断", 14, 142, 150);
  AddNumber(1425, 170, 140, 50);  // spin 1426
  AddCheck(1272, L"リトライ終了時チャンネル切断", 236, 142, 116);
  AddGroup(L"ファイル分割", 7, 174, 349, 70);
  AddCheck(1172, L"サンプルタイムごとにファイルを分割する\n（指定時間毎に停止して再ダウンロードを行う）", 14, 186, 250, 20);
  AddNumber(1173, 270, 188, 50);  // spin 1397
  AddStatic(L"分", 324, 190, 20, 10);
  AddCheck(1197,
           L"サンプルサイズごとにファイルを分割する\n（終了時にシーク情報が書き込まれるため\n"
           L"指定サイズより大きくなる場合があります）",
           14, 210, 250, 30);
  AddNumber(1198, 270, 216, 50);  // spin 1398
  AddStatic(L"MB", 324, 218, 20, 10);
  // Keeps path equal to the text being typed, so the folder chooser opens on the current text; the
  // check for a usable folder waits until OnDestroy.
  connect(folder, &QLineEdit::textChanged, this, [this, folder] { path = Text(*folder); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
  connect(name, &QPushButton::clicked, this, [this] { OnFileName(); });
  // clicked is raised by the user's clicks but not by setChecked, so OnInitDialog has to set the
  // first enabled state of these edits itself.
  for (const auto& s : kSwitched) {
    connect(Control<QCheckBox>(s.check), &QCheckBox::clicked, this,
            [this, s](bool on) { Control<QSpinBox>(s.edit)->setEnabled(on); });
  }
}

namespace {

using S = OptionValues;
// One table serves both directions, so a pair added here is loaded and saved alike. Flags and
// numbers go in the first list, strings in the second.
const SettingLinks<CConfigDownloadDlg> kDownloadLinks{{{&CConfigDownloadDlg::subFolder, &S::downloadBaseSubFolder},
                                 {&CConfigDownloadDlg::underbar, &S::downloadFormatUnderbar},
                                 {&CConfigDownloadDlg::fullwidth, &S::downloadFormatFullwidth},
                                 {&CConfigDownloadDlg::limitEnable, &S::downloadLimitDownloadEnable},
                                 {&CConfigDownloadDlg::limitMax, &S::downloadLimitDownloadMax},
                                 {&CConfigDownloadDlg::retryMax, &S::downloadLimitRetryMax},
                                 {&CConfigDownloadDlg::retryInterval, &S::downloadLimitRetryInterval},
                                 {&CConfigDownloadDlg::retryEnableForeach, &S::downloadLimitRetryEnableForeach},
                                 {&CConfigDownloadDlg::retryForeach, &S::downloadLimitRetryForeach},
                                 {&CConfigDownloadDlg::retryStop, &S::downloadLimitRetryStop},
                                 {&CConfigDownloadDlg::divideEnableDuration, &S::downloadDivideEnableDuration},
                                 {&CConfigDownloadDlg::divideDuration, &S::downloadDivideDuration},
                                 {&CConfigDownloadDlg::divideEnableByteCount, &S::downloadDivideEnableByteCount},
                                 {&CConfigDownloadDlg::divideByteCount, &S::downloadDivideByteCount}},
                                {{&CConfigDownloadDlg::path, &S::downloadBasePath}, {&CConfigDownloadDlg::filename, &S::downloadFormatFilename}}};

}  // namespace

void CConfigDownloadDlg::CopyFrom(const OptionValues& v) {
  kDownloadLinks.CopyFrom(*this, v);
}

void CConfigDownloadDlg::CopyTo(OptionValues& v) const { kDownloadLinks.CopyTo(*this, v); }

// "/rec/tv" becomes "/rec/tv/" and passes; "rec" fails the leading-slash test and an empty text
// fails the size test, so both give programFolder. The size test must stay first, because front()
// and back() are undefined on an empty string.
std::wstring CConfigDownloadDlg::TidyFolder(std::wstring folder, const std::wstring& programFolder) {
  AppendSlashAfterLastPart(folder);
  // An absolute folder with its trailing separator; anything else (empty, relative) is not
  // a place to record into.
  if (folder.size() < 1 || folder.front() != L'/' || folder.back() != L'/') return programFolder;
  return folder;
}

// The button's caption is the preview, built from the template, both flags and the current time,
// so this has to run again whenever filename, underbar or fullwidth changes.
void CConfigDownloadDlg::ShowSample() {
  Control<QPushButton>(1236)->setText(
      qvl::ui::MenuText(CFileNameDlg::PreviewName(filename, fullwidth != 0, underbar != 0, FileNameTime::Now())));
}

void CConfigDownloadDlg::OnInitDialog() {
  SetText(*Control<QLineEdit>(1200), path);
  SetCheck(*Control<QCheckBox>(1174), subFolder);
  ShowSample();
  SetCheck(*Control<QCheckBox>(1394), limitEnable);
  SetNumber(*Control<QSpinBox>(1420), 0, limitMax);
  SetNumber(*Control<QSpinBox>(1422), 0, retryMax);
  SetNumber(*Control<QSpinBox>(1419), 0, retryInterval);
  SetCheck(*Control<QCheckBox>(1424), retryEnableForeach);
  SetNumber(*Control<QSpinBox>(1425), 1, retryForeach);
  SetCheck(*Control<QCheckBox>(1272), retryStop);
  SetCheck(*Control<QCheckBox>(1172), divideEnableDuration);
  SetNumber(*Control<QSpinBox>(1173), 1, divideDuration);
  SetCheck(*Control<QCheckBox>(1197), divideEnableByteCount);
  SetNumber(*Control<QSpinBox>(1198), 1, divideByteCount);
  // Has to follow the SetCheck calls above, since it reads the state of the boxes.
  for (const auto& s : kSwitched) Control<QSpinBox>(s.edit)->setEnabled(Control<QCheckBox>(s.check)->isChecked());
}

void CConfigDownloadDlg::OnBrowseFolder() {
  // Without the hook the button does nothing, and a cancelled choice leaves both the edit and path
  // as they were.
  if (!hooks.chooseFolder) return;
  auto chosen = hooks.chooseFolder(this, L"ダウンロードフォルダの選択", path);
  if (!chosen) return;
  std::wstring folder = *chosen;
  AppendSlashAfterLastPart(folder);
  SetText(*Control<QLineEdit>(1200), folder);
  path = folder;
}

void CConfigDownloadDlg::OnFileName() {
  if (hooks.editFileName) {
    // The hook works on a copy, and the fields are written only after it returns true, so a
    // cancelled edit leaves them and the preview unchanged.
    FileNameChoice choice{filename, underbar != 0, fullwidth != 0};
    if (!hooks.editFileName(this, choice)) return;
    filename = choice.filename;
    underbar = choice.underbar ? 1 : 0;
    fullwidth = choice.fullwidth ? 1 : 0;
  } else {
    // The editor is made at first use and kept for later calls, so its three fields must be loaded
    // again before each DoModal, or it would show what was left from the previous run.
    if (!fileNameDlg_) fileNameDlg_ = std::make_unique<CFileNameDlg>(this);
    fileNameDlg_->templ = filename;
    fileNameDlg_->underbar = underbar;
    fileNameDlg_->fullwidth = fullwidth;
    if (fileNameDlg_->DoModal() != qvl::ui::IDOK) return;
    filename = fileNameDlg_->templ;
    underbar = fileNameDlg_->underbar;
    fullwidth = fileNameDlg_->fullwidth;
  }
  ShowSample();
}

// Numbers are read even when their edit is disabled, so a limit that is switched off keeps its
// value: with box 1394 clear and 3 in edit 1420, limitMax is still 3. The file-name fields are not
// read here because OnFileName has already stored them.
void CConfigDownloadDlg::OnDestroy() {
  // Replaces the raw text that path has held so far. programFolder must be set by now: it stands
  // in for a folder that is not absolute, and left unset it would make path empty.
  path = TidyFolder(Text(*Control<QLineEdit>(1200)), programFolder);
  subFolder = IsChecked(*Control<QCheckBox>(1174));
  limitEnable = IsChecked(*Control<QCheckBox>(1394));
  limitMax = Control<QSpinBox>(1420)->value();
  retryMax = Control<QSpinBox>(1422)->value();
  retryInterval = Control<QSpinBox>(1419)->value();
  retryEnableForeach = IsChecked(*Control<QCheckBox>(1424));
  retryForeach = Control<QSpinBox>(1425)->value();
  retryStop = IsChecked(*Control<QCheckBox>(1272));
  divideEnableDuration = IsChecked(*Control<QCheckBox>(1172));
  divideDuration = Control<QSpinBox>(1173)->value();
  divideEnableByteCount = IsChecked(*Control<QCheckBox>(1197));
  divideByteCount = Control<QSpinBox>(1198)->value();
}
