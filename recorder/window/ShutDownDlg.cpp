/*
 * Runs a countdown that ends in either kRun or kCancelled. Showing the dialog starts it, each Tick
 * takes a second off, and the buttons or the end of the time close it through Finish. result_
 * leaves kCounting once the outcome is known, and the other steps check it before they count or
 * start the timer.
 */
#include "recorder/window/ShutDownDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cwchar>

#include "platform/ui/PlainText.h"

CShutDownDlg::CShutDownDlg(int operationType, int seconds, QWidget* parent)
    : QDialog(parent), type_(operationType), seconds_(seconds) {
  setWindowTitle(QStringLiteral("Quorvel"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLineEdit(this);
  text_->setReadOnly(true);
  text_->setObjectName(QStringLiteral("countdown"));
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  auto* run = new QPushButton(QStringLiteral("直ちに実行する"), this);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  buttons->addWidget(run);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(run, &QPushButton::clicked, this, [this] { Finish(kRun); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(kCancelled); });
  // Escape rejects the dialog without passing through Finish, so the outcome is recorded here. A
  // timer tick that still comes is ignored by Tick.
  connect(this, &QDialog::rejected, this, [this] {
    if (result_ == kCounting) result_ = kCancelled;
  });
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  text_->setText(qvl::ui::ToQString(CountdownText()));
}

std::wstring CShutDownDlg::CountdownText(int operationType, int seconds) {
  const wchar_t* format = L"シャットダウン [プログラム終了] 待機中 (%02d:%02d)";
  switch (operationType) {
    case 0: format = L"シャットダウン [スタンバイ] 待機中 (%02d:%02d)"; break;
    case 1: format = L"シャットダウン [休止状態] 待機中 (%02d:%02d)"; break;
    case 2: format = L"シャットダウン [電源オフ] 待機中 (%02d:%02d)"; break;
    default: break;
  }
  wchar_t text[96];
  // 125 seconds show as 02:05; minutes are not wrapped into hours, so 3600 show as 60:00.
  std::swprintf(text, 96, format, seconds / 60, seconds % 60);
  return text;
}

std::wstring CShutDownDlg::CountdownText() const { return CountdownText(type_, seconds_); }

void CShutDownDlg::StartCountdown() {
  // The first pass counts at once, so the time shown drops as the dialog opens.
  Tick();
  // A start value of 1 is used up by that first Tick, which has then already finished the dialog.
  if (result_ == kCounting) timer_->start();
}

void CShutDownDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A repeated show event must not beep again or take an extra second off.
  if (!timer_->isActive() && result_ == kCounting) {
    QApplication::beep();
    raise();
    activateWindow();
    StartCountdown();
  }
}

void CShutDownDlg::Tick() {
  if (result_ != kCounting) return;
  --seconds_;
  text_->setText(qvl::ui::ToQString(CountdownText()));
  // From 60, the first Tick leaves 59 at once and the action runs about 59 seconds later.
  if (seconds_ < 1) Finish(kRun);
}

void CShutDownDlg::Finish(int result) {
  result_ = result;
  timer_->stop();
  if (result == kRun) {
    accept();
  } else {
    reject();
  }
}
