/*
 * Builds the browser page and moves its four settings between option values, members and controls.
 * CopyFrom fills the members and OnInitDialog shows them; OnDestroy reads the controls back before
 * CopyTo hands the members on. Calling CopyTo without OnDestroy would therefore pass on the values
 * from before the user's edits. Controls are found again by the numeric ids given in the
 * constructor.
 */
#include "recorder/dialogs/ConfigBrowserDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "recorder/dialogs/SettingLinks.h"

using qvl::settings::OptionValues;

CConfigBrowserDlg::CConfigBrowserDlg(QWidget* parent) : ConfigPage(parent) {
  AddGroup(L"URLを開くWebブラウザ", 7, 7, 349, 50);
  QLineEdit* browser = AddEdit(1195, 14, 20, 282);
  QPushButton* browse = AddButton(1196, L"参照", 300, 19, 50);
  QCheckBox* useDefaultCheck = AddCheck(1191, L"既定のブラウザを使う", 14, 38, 200);
  AddGroup(L"BBSブラウザ", 7, 62, 349, 80);
  QLineEdit* board = AddEdit(1041, 14, 75, 282);
  QPushButton* browseBoard = AddButton(1042, L"参照", 300, 74, 50);
  AddStatic(L"BBSブラウザで開くURL（正規表現）", 14, 93, 300, 10);
  QLineEdit* url = AddEdit(1235, 14, 105, 306);
  QPushButton* pattern = AddButton(1170, L"...", 324, 104, 26);
  AddStatic(L"（該当しないURLはWebブラウザで開きます）", 14, 122, 300, 10);
  connect(useDefaultCheck, &QCheckBox::clicked, this, [this] { EnableBrowserPath(); });
  connect(browse, &QPushButton::clicked, this,
          [this, browser] { BrowseFile(*browser, L"ブラウザ (*.exe)|*.exe|すべてのファイル (*.*)|*.*||"); });
  connect(browseBoard, &QPushButton::clicked, this,
          [this, board] { BrowseFile(*board, L"2chブラウザ (*.exe)|*.exe|すべてのファイル (*.*)|*.*||"); });
  connect(pattern, &QPushButton::clicked, this, [this, url] { EditPattern(*url); });
}

namespace {

// One table drives both directions, so a setting linked here is copied in and out alike. A new
// setting also needs its control handled in OnInitDialog and OnDestroy.
const SettingLinks<CConfigBrowserDlg> kBrowserLinks{{{&CConfigBrowserDlg::useDefault, &OptionValues::browserBaseDefault}},
                                {{&CConfigBrowserDlg::path, &OptionValues::browserBasePath},
                                 {&CConfigBrowserDlg::otherPath, &OptionValues::browserOtherPath},
                                 {&CConfigBrowserDlg::otherUrl, &OptionValues::browserOtherUrl}}};

}  // namespace

void CConfigBrowserDlg::CopyFrom(const OptionValues& v) { kBrowserLinks.CopyFrom(*this, v); }

void CConfigBrowserDlg::CopyTo(OptionValues& v) const { kBrowserLinks.CopyTo(*this, v); }

// The path and its browse button are usable only while the default browser is not chosen; the
// board browser's fields are unaffected.
void CConfigBrowserDlg::EnableBrowserPath() {
  const bool own = !Control<QCheckBox>(1191)->isChecked();
  Control<QLineEdit>(1195)->setEnabled(own);
  Control<QPushButton>(1196)->setEnabled(own);
}

void CConfigBrowserDlg::OnInitDialog() {
  SetCheck(*Control<QCheckBox>(1191), useDefault);
  SetText(*Control<QLineEdit>(1195), path);
  SetText(*Control<QLineEdit>(1041), otherPath);
  SetText(*Control<QLineEdit>(1235), otherUrl);
  // The clicked signal answers the user's clicks, not a state set from code, so the initial
  // enabling has to be done here.
  EnableBrowserPath();
}

void CConfigBrowserDlg::OnDestroy() {
  useDefault = IsChecked(*Control<QCheckBox>(1191));
  // Read even when the edit is disabled, so a path typed earlier is kept while the default browser
  // is in use.
  path = Text(*Control<QLineEdit>(1195));
  otherPath = Text(*Control<QLineEdit>(1041));
  otherUrl = Text(*Control<QLineEdit>(1235));
}
