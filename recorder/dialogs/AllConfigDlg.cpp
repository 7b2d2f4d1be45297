#include "recorder/dialogs/AllConfigDlg.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>

#include <algorithm>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DialogFit.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/DialogKeyRule.h"
#include "recorder/dialogs/TabbedDialogFit.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"

using qvl::settings::OptionValues;
using qvl::settings::RecorderSettings;

namespace {

const wchar_t* const kCaptions[] = {L"PeerCast", L"YP",         L"通信",         L"プレイヤー", L"ツール",
                                    L"ブラウザ", L"ダウンロード", L"ブロックリスト", L"通知",       L"シャットダウン"};

}  // namespace

CAllConfigDlg::CAllConfigDlg(RecorderSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setWindowTitle(QStringLiteral("全般の設定"));
  const auto units = qvl::ui::DialogUnits::ForJapaneseText(font());
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::number(kTabControlId));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("2"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  pageTable_ = {{{&peerCastPage, CConfigPeerCastDlg::kResourceId},
                 {&ypPage, CConfigYPDlg::kResourceId},
                 {&networkPage, CConfigNetworkDlg::kResourceId},
                 {&playerPage, CConfigPlayerDlg::kResourceId},
                 {&toolPage, CConfigToolDlg::kResourceId},
                 {&browserPage, CConfigBrowserDlg::kResourceId},
                 {&downloadPage, CConfigDownloadDlg::kResourceId},
                 {&denyPage, CConfigDenyDlg::kResourceId},
                 {&notifyPage, CConfigNotifyDlg::kResourceId},
                 {&shutDownPage, CConfigShutDownDlg::kResourceId}}};
  for (std::size_t k = 0; k < pageTable_.size(); ++k) tabs_->addTab(pageTable_[k].first, qvl::ui::ToQString(kCaptions[k]));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });

  // The frame is 382 x 279 units with the tab control at (7, 7) sized 368 x 248.
  std::vector<QWidget*> pages;
  for (auto& [page, id] : pageTable_) pages.push_back(page);
  fit_ = std::make_unique<TabbedDialogFit>(*this, units, TabbedDialogTemplate{QRect(7, 7, 368, 248)}, *tabs_, pages,
                                           *ok, *cancel);
  resize(fit_->NaturalSize());
  DialogKeyRule::Install(*this);
}

CAllConfigDlg::~CAllConfigDlg() {
  // The pages are members: take them out of the tab control before it goes.
  for (auto& [page, id] : pageTable_) page->setParent(nullptr);
}

void CAllConfigDlg::SetHooks(const ConfigHooks& hooks) {
  for (auto& [page, id] : pageTable_) page->hooks = hooks;
}

void CAllConfigDlg::CopyFromValues(const OptionValues& v) {
  ypPage.CopyFrom(v);
  networkPage.CopyFrom(v);
  downloadPage.CopyFrom(v);
  denyPage.CopyFrom(v);
  shutDownPage.CopyFrom(v);
  notifyPage.CopyFrom(v);
  peerCastPage.CopyFrom(v);
  playerPage.CopyFrom(v);
  toolPage.CopyFrom(v);
  browserPage.CopyFrom(v);
  // What the pages show but do not edit.
  ypPage.defaultText = settings_.listDefaultText;
  ypPage.defaultBg = settings_.listDefaultBg;
  for (ConfigListPage* page : {static_cast<ConfigListPage*>(&ypPage), static_cast<ConfigListPage*>(&playerPage),
                               static_cast<ConfigListPage*>(&toolPage), static_cast<ConfigListPage*>(&denyPage)})
    page->TakeListLook(settings_);
  downloadPage.programFolder = qvl::file::FromPath(settings_.Environment().folder);
  if (downloadPage.programFolder.empty() || downloadPage.programFolder.back() != L'/') downloadPage.programFolder += L'/';
}

void CAllConfigDlg::CopyToValues(OptionValues& v) const {
  ypPage.CopyTo(v);
  networkPage.CopyTo(v);
  downloadPage.CopyTo(v);
  denyPage.CopyTo(v);
  shutDownPage.CopyTo(v);
  notifyPage.CopyTo(v);
  peerCastPage.CopyTo(v);
  playerPage.CopyTo(v);
  toolPage.CopyTo(v);
  browserPage.CopyTo(v);
}

void CAllConfigDlg::setVisible(bool visible) {
  const bool showing = visible && !isVisible();
  if (showing) resize(fit_->Fit(qvl::ui::DialogFit::RoomOnScreen(*this), true));
  QDialog::setVisible(visible);
  if (showing) fit_->FocusTabRow();
}

bool CAllConfigDlg::focusNextPrevChild(bool next) { return fit_->Step(next); }

void CAllConfigDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fit_->Fit(event->size());
}

int CAllConfigDlg::CurrentTab() const { return tabs_->currentIndex(); }

void CAllConfigDlg::OnInitDialog() {
  running_ = true;
  for (auto& [page, id] : pageTable_) page->OnInitDialog();
  // A new tab control starts on its first tab; a remembered tab out of range leaves it there.
  {
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(0);
  }
  const int last = settings_.tabConfigLast;
  if (last >= 0 && last < tabs_->count()) tabs_->setCurrentIndex(last);
  settings_.tabConfigLast = tabs_->currentIndex();
}

void CAllConfigDlg::OnTabChanged(int index) {
  if (index >= 0) settings_.tabConfigLast = index;
}

int CAllConfigDlg::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? qvl::ui::IDOK : qvl::ui::IDCANCEL;
}

bool CAllConfigDlg::RunOptions(OptionValues& v) {
  CopyFromValues(v);
  if (DoModal() != qvl::ui::IDOK) return false;
  CopyToValues(v);
  return true;
}

void CAllConfigDlg::done(int result) {
  if (running_) {
    running_ = false;
    for (auto& [page, id] : pageTable_) page->OnDestroy();
  }
  QDialog::done(result);
}
