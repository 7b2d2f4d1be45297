/*
 * Edits whether a new arrival is announced and which sound file goes with it. The values pass from
 * filter to fields to controls and back, while the browse and play buttons work directly on the
 * path in the edit box. The controls form a chain: notification enables the sound switch, and both
 * together enable the path and its buttons.
 */
#include "recorder/dialogs/ConfigTabDetail4.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/file/PathText.h"
#include "platform/system/SoundPlayer.h"
#include "platform/text/Utf8.h"
#include "platform/ui/PlainText.h"

CConfigTabDetail4::CConfigTabDetail4(QWidget* parent) : CConfigReservePage(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeCheck(kIdNotify, L"新着時に通知する"));
  layout->addWidget(MakeCheck(kIdEnableAlarm, L"通知時に音声を再生する"));
  auto* row = new QHBoxLayout;
  row->addWidget(Register(kIdAlarm, new QLineEdit(this)), 1);
  auto* browse = Register(kIdBrowse, new QPushButton(QStringLiteral("…"), this));
  auto* play = Register(kIdPlay, new QPushButton(QStringLiteral("♪"), this));
  browse->setAutoDefault(false);
  play->setAutoDefault(false);
  row->addWidget(browse);
  row->addWidget(play);
  layout->addLayout(row);
  layout->addStretch(1);
  // Both switches govern other controls, so a click on either one recomputes the whole page.
  for (int id : {kIdNotify, kIdEnableAlarm})
    connect(ControlAs<QCheckBox>(id), &QCheckBox::clicked, this, [this] { EnableControls(true); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseAlarm(); });
  connect(play, &QPushButton::clicked, this, [this] { OnPlayAlarm(); });
}

// Defined here, where SoundPlayer is a complete type; the header only forward-declares it.
CConfigTabDetail4::~CConfigTabDetail4() = default;

void CConfigTabDetail4::Load(const CReserveList::CItem& f) {
  notify = f.notify;
  enableAlarm = f.enableAlarm;
  alarm = f.alarm;
}

void CConfigTabDetail4::Store(CReserveList::CItem& f) const {
  f.notify = notify;
  f.enableAlarm = enableAlarm;
  f.alarm = alarm;
}

void CConfigTabDetail4::OnInitPage() {
  SetChecked(kIdNotify, notify);
  SetChecked(kIdEnableAlarm, enableAlarm);
  SetEditText(kIdAlarm, alarm);
  EnableControls(true);
}

void CConfigTabDetail4::OnDestroyPage() {
  notify = Checked(kIdNotify);
  enableAlarm = Checked(kIdEnableAlarm);
  alarm = EditText(kIdAlarm);
}

void CConfigTabDetail4::EnableControls(bool on) {
  Enable(kIdNotify, on);
  Enable(kIdEnableAlarm, on && Checked(kIdNotify));
  // Both boxes are tested because a disabled box keeps its check mark. With notification off and
  // the sound box still checked, the path, browse and play controls are disabled.
  const bool path = on && Checked(kIdNotify) && Checked(kIdEnableAlarm);
  for (int id : {kIdAlarm, kIdBrowse, kIdPlay}) Enable(id, path);
}

void CConfigTabDetail4::OnBrowseAlarm() {
  std::wstring path;
  bool chosen = false;
  if (chooseAlarmFile) {
    chosen = chooseAlarmFile(path);
  } else {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("WAVEファイル (*.wav)"),
                                                      nullptr, QFileDialog::ReadOnly);
    // The file dialog returns an empty string when cancelled, and the edit box then keeps its
    // path.
    chosen = !file.isEmpty();
    path = qvl::ui::FromQString(file);
  }
  if (chosen) SetEditText(kIdAlarm, path);
}

void CConfigTabDetail4::OnPlayAlarm() {
  // Plays what the edit box holds now, so a path can be tried before the editor is closed.
  const std::wstring path = EditText(kIdAlarm);
  // Asked before the test for an empty path, so the hook receives empty paths too.
  if (playAlarm) {
    playAlarm(path);
    return;
  }
  if (path.empty()) return;
  // Created on the first play and kept as a member for later ones.
  if (!sound_) sound_ = std::make_unique<qvl::system::SoundPlayer>();
  // A file that cannot be played plays nothing, without a message.
  sound_->Play(qvl::file::ToPath(path));
}
