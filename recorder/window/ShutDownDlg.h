#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QTimer;

// The cancellable countdown before the end action: "直ちに実行する" runs it at once,
// "キャンセル" (or Escape) goes back to normal running.
class CShutDownDlg : public QDialog {
public:
  enum Result { kCounting = 0, kRun = 1, kCancelled = 2 };

  CShutDownDlg(int operationType, int seconds, QWidget* parent = nullptr);

  // One second of the countdown (a timer calls it; tests call it themselves).
  void Tick();
  int Seconds() const { return seconds_; }
  int ResultCode() const { return result_; }
  std::wstring CountdownText() const;
  static std::wstring CountdownText(int operationType, int seconds);

  // Starts the one-second timer; exec() calls it through showEvent.
  void StartCountdown();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Finish(int result);

  int type_;
  int seconds_;
  int result_ = kCounting;
  QLineEdit* text_ = nullptr;
  QTimer* timer_ = nullptr;
};
